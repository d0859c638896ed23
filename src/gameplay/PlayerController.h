#pragma once
#include "engine/ui/PointerHandler.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "common/GameTypes.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class ParticleSystem;
class PolygonCollider2D;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ScreenShake;

// The player's ship, reused for every attempt: follows the finger with the offset it had when
// the touch began, fires by itself at its weapon's cadence, launches rockets, slows the game
// while the finger is lifted and is destroyed by the first hit outside its shield.
class PlayerController : public engine::Behaviour, public engine::PointerHandler {
public:
    static PlayerController* Instance() { return s_instance.get(); }
    // True while the ship is destroyed or not yet released for play.
    static inline bool isDie = false;

    static constexpr float kSlowMotion = 0.4f;
    static constexpr float kFlyInY = -4.f;
    static constexpr float kDieShake = 0.12f;  // world units, at the blast
    static constexpr float kFlyInSeconds = 2.f;
    static constexpr float kButtonGuard = 0.5f;  // presses this close to a button are not grabs
    static constexpr float kBoostSeconds = 5.f;
    static constexpr float kRamDamage = 50.f;
    static constexpr float kKeySteerSpeed = 7.f;  // world units per real second, keys or stick

    // Seconds between volleys of a weapon type.
    static float FireInterval(TypeBullet type);

    bool isMove = false;
    float dMinX = -3.5f, dMaxX = 3.5f;
    float dMinY = -5.f, dMaxY = 5.5f;
    // The clamp is of the centre; near its limits the art (and its collider) is drawn inward
    // so the whole ship shows: within the field's sides and below the HUD bar.
    static constexpr float kFieldHalfWidth = 3.6f;
    static constexpr float kHudBottom = 6.4f - 1.1f;  // the HUD bar's bottom edge
    // How far art of that half size drawn at `centre` moves to show whole.
    static glm::vec2 ArtOffset(glm::vec2 centre, glm::vec2 halfSize);
    // Parts drawn with the art (hull, flame, shield, gun, trail), each from its built place.
    void AddArt(engine::Transform* part);
    float dxDie = 0.f;
    float dyInit = -8.f;
    glm::vec3 deltaPos{0.f};
    bool isMaxBullet = false;

    // Scene references.
    std::vector<engine::Transform*> arrGun1;  // [0] the muzzle every volley starts from
    engine::Ref<engine::GameObject> bullet5;  // the particle stream, active while it is the weapon
    engine::Ref<engine::GameObject> laser;    // the laser beam, active while it is the weapon
    engine::SpriteRenderer* spriteRender = nullptr;
    engine::SpriteRenderer* spaceImage = nullptr;
    std::vector<engine::SpritePtr> spaceSprite;  // hull per ship model
    engine::Button* btnRocket = nullptr;
    engine::Button* btnPause = nullptr;
    engine::Text* txtRocketCount = nullptr;  // the stock, shown on the rocket button
    engine::GameObject* goSafe = nullptr;
    engine::GameObject* goFlame = nullptr;  // engine flame sprite, hidden while destroyed
    engine::PolygonCollider2D* collider = nullptr;
    // The rocket template; when left empty, the one registered as kRocketTemplate.
    engine::Prefab goRocket;
    static constexpr const char* kRocketTemplate = "Gameplay/Rocket";
    engine::Transform* trContent = nullptr;
    engine::Transform* trRocket = nullptr;
    std::vector<engine::ParticleSystem*> eff;
    engine::ParticleSystem* effDie = nullptr;
    engine::AudioSource* sfxDie = nullptr;  // the heavy blast laid over the explosion sound
    ScreenShake* shake = nullptr;
    engine::ParticleSystem* effBullet = nullptr;

    void OnInit();
    void SetBullet();
    void SetBullet2();
    void CancelMaxBullet();
    void FireBullet();
    void ClickRocket();
    bool InstanceRocket();
    void SetButtonRocket(bool isShow);
    // The rocket button is clickable only with rockets in stock.
    void RefreshRocketButton();
    void OnHit();
    void ShowTut();

    bool shieldActive() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    // How the ship fires: volleys on a cadence, or the laser or the stream held on.
    enum class FireMode { Volley, Laser, Stream };
    static FireMode ModeOf(TypeBullet type);
    static TypeBullet CurrentType();
    FireMode armedMode_ = FireMode::Volley;  // what SetBullet2 last switched on
    struct ArtPart {
        engine::Transform* t;
        glm::vec3 home;
    };
    std::vector<ArtPart> art_;
    glm::vec2 artOffset_{0.f, 0.f};
    engine::Routine SetSafe();
    engine::Routine PlayerDie();
    void PlaceAt(glm::vec3 p);
    bool NearButton(glm::vec3 p) const;
    bool PressOnButton(glm::vec2 canvasPoint) const;
    void Press();
    void Release();
    // Keyboard and game controller: steering, rocket, pause; leaving the window pauses play.
    void DesktopControls();
    bool keySteering_ = false;  // the ship is held by keys or the stick

    static inline engine::Ref<PlayerController> s_instance;
};

}  // namespace game
