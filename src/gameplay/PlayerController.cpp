/*
 * Flies, arms, shields and destroys the player's ship. Update feeds touches and DesktopControls
 * feeds keys into the same Press and Release pair, which switches between full speed and slow
 * motion with the buttons on offer. SetBullet2 arms one of three firing modes, and FireBullet
 * checks at each tick whether a shot is allowed. OnHit starts PlayerDie, which ends in the SAVEME
 * state with the ship inactive; OnInit undoes that, and activation starts a new shield. The isDie
 * flag and GamePlayManager::state gate nearly all of these steps.
 */
#include "gameplay/PlayerController.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "gameplay/BulletPatterns.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/ScreenShake.h"
#include "shell/Extensions.h"

namespace game {

float PlayerController::FireInterval(TypeBullet type) { return BulletPatterns::FireInterval(type); }

void PlayerController::Awake() {
    s_instance = this;
    if (!collider) collider = gameObject().GetComponent<engine::PolygonCollider2D>();
    if (!spriteRender) spriteRender = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!spaceImage) spaceImage = spriteRender;
    if (collider) collider->SetEnabled(true);
    if (spriteRender) spriteRender->SetEnabled(true);
    isMaxBullet = false;
}

void PlayerController::OnDestroy() {
    // Clears the instance only if it is still this ship, so destroying an old ship does not remove
    // a newer one.
    if (s_instance.get() == this) s_instance.reset();
}

void PlayerController::OnEnable() {
    if (spaceImage && !spaceSprite.empty()) {
        // A stored id beyond the list falls back to the last picture: with 4 sprites, id 7 becomes
        // 3. The empty check above is needed because clamp requires an upper bound not below the
        // lower one.
        const int id = std::clamp(links::IdSpace(), 0, static_cast<int>(spaceSprite.size()) - 1);
        spaceImage->sprite = spaceSprite[static_cast<size_t>(id)];
    }
    // Deactivation ended the earlier routine, so each activation begins a full shield period.
    StartRoutine(SetSafe());
    links::HideBanner();
}

void PlayerController::Start() {
    // The order matters: OnInit enters PLAY, which SetButtonRocket requires, and
    // SetButtonRocket(false) hides the pause button too, so that button is shown last.
    OnInit();
    isDie = true;  // released when the level is built
    SetButtonRocket(false);
    if (btnPause) btnPause->gameObject().SetActive(true);
}

bool PlayerController::shieldActive() const { return goSafe && goSafe->activeSelf(); }

// Shields the ship for at least 5 s: one second, then however long the loading cover stays, then
// four more. If the cover lasts 3 s, the shield lasts about 7 s. Meanwhile the collider is a
// trigger, so items arrive by the trigger path and enemies cause no solid collision.
engine::Routine PlayerController::SetSafe() {
    isDie = false;
    if (goSafe) goSafe->SetActive(true);
    if (collider) collider->SetIsTrigger(true);
    co_await engine::WaitForSeconds{1.f};
    co_await engine::WaitUntil{[] {
        GamePlay* gp = GamePlay::Instance();
        return !(gp && gp->LoadingShown());
    }};
    co_await engine::WaitForSeconds{4.f};
    if (goSafe) goSafe->SetActive(false);
    if (collider) collider->SetIsTrigger(false);
}

void PlayerController::PlaceAt(glm::vec3 p) { transform().SetPosition(p); }

// Brings the ship into play for a first or a further life, switching back on what PlayerDie
// switched off. PLAY is set first because FireBullet, called through SetBullet2, refuses to shoot
// in other states.
void PlayerController::OnInit() {
    if (auto* gpm = GamePlayManager::Instance())
        gpm->ChangeState(StateGame::PLAY);
    else
        GamePlayManager::state = StateGame::PLAY;

    if (collider) collider->SetEnabled(true);
    if (spriteRender) spriteRender->SetEnabled(true);
    if (goFlame) goFlame->SetActive(true);
    for (auto* e : eff)
        if (e) e->Play();
    if (effDie) effDie->gameObject().SetActive(false);
    gameObject().SetActive(true);

    // An unfinished fly-in would keep pulling the ship from its new start. The tween below is tied
    // to this object so that this call and the one in Press can find it.
    engine::Tweens::Kill(&gameObject());
    PlaceAt({0.f, dyInit, 0.f});
    engine::Tweens::MoveY(transform(), kFlyInY, kFlyInSeconds).SetTarget(&gameObject());
    SetBullet2();
    // A new life starts with the ship not held: the way to pause is there (the touch that
    // killed the ship may have been lifted while the continue offer was up).
    bool held = false;
    // One touch that has not ended is enough to count as holding the ship.
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::TouchPhase ph = engine::Input::GetTouch(i).phase;
        held = held || ph != engine::TouchPhase::Ended;
    }
    if (btnPause && !held) {
        auto* gpm = GamePlayManager::Instance();
        btnPause->gameObject().SetActive(!(gpm && gpm->victoryRunning()));
    }
}

void PlayerController::SetBullet() {
    if (isMaxBullet) {
        // A pickup during the boost: the boost lasts 5 s from now and a volley keeps its
        // cadence, but a switch to or from the laser or the stream changes how the ship fires.
        CancelInvoke("CancelMaxBullet");
        Invoke("CancelMaxBullet", kBoostSeconds, [this] { CancelMaxBullet(); });
        // Going from Bullet1 to Bullet3 stays in Volley mode, so the running timer is kept; going
        // from Bullet1 to the laser falls through and arms afresh.
        if (ModeOf(CurrentType()) == armedMode_) return;
    }
    CancelInvoke("FireBullet");
    SetBullet2();
}

// Types other than the laser and Bullet5 count as volleys, None included.
PlayerController::FireMode PlayerController::ModeOf(TypeBullet type) {
    switch (type) {
        case TypeBullet::BulletLaser: return FireMode::Laser;
        case TypeBullet::Bullet5: return FireMode::Stream;
        default: return FireMode::Volley;
    }
}

TypeBullet PlayerController::CurrentType() {
    auto* gpm = GamePlayManager::Instance();
    return gpm ? gpm->typeBullet : TypeBullet::Bullet1;
}

// Switches the laser, the stream and the volley timer so that one of them is in use. Cancelling
// first means that a repeated call leaves no second timer behind, and armedMode_ records the
// choice for SetBullet to compare.
void PlayerController::SetBullet2() {
    CancelInvoke("FireBullet");
    const TypeBullet type = CurrentType();
    armedMode_ = ModeOf(type);
    if (type == TypeBullet::BulletLaser) {
        if (laser) laser->SetActive(true);
        if (bullet5) bullet5->SetActive(false);
        return;
    }
    if (laser) laser->SetActive(false);
    if (type == TypeBullet::Bullet5) {
        if (bullet5) bullet5->SetActive(true);
        return;
    }
    if (bullet5) bullet5->SetActive(false);
    const float interval = FireInterval(type);
    // The repeating call first fires after a full interval, so this shot makes the weapon answer
    // at once: with 0.2 s, shots come at 0, 0.2 and 0.4.
    FireBullet();
    InvokeRepeating("FireBullet", interval, interval, [this] { FireBullet(); });
}

void PlayerController::CancelMaxBullet() { isMaxBullet = false; }

void PlayerController::FireBullet() {
    // The timer keeps ticking through pauses and death; the shot is dropped here, and firing
    // resumes without arming again.
    if (links::TutNotMoveTut() || isDie || GamePlayManager::state != StateGame::PLAY) return;
    links::FireVolley();
}

void PlayerController::ClickRocket() {
    auto* gpm = GamePlayManager::Instance();
    if (!gpm || gpm->rocket <= 0) return;
    gpm->SetRocket(-1);
    InstanceRocket();
    // In the walk-through this press ends the halt set by ShowTut: time runs at full speed again
    // and steering and firing are released.
    if (links::TutIsRunning()) {
        links::TutPointAt(btnRocket ? &btnRocket->gameObject() : nullptr);
        engine::Time::timeScale = 1.f;
        links::SetTutNotMoveTut(false);
    }
}

bool PlayerController::InstanceRocket() {
    // The template is looked up on first need and then kept for later launches.
    if (!goRocket && engine::Resources::HasPrefab(kRocketTemplate)) goRocket = *engine::Resources::GetPrefab(kRocketTemplate);
    if (!goRocket) {
        spdlog::warn("ship: no rocket template (\"{}\")", kRocketTemplate);
        return false;
    }
    return links::LaunchRocket(goRocket, trContent, transform().position());
}

void PlayerController::SetButtonRocket(bool isShow) {
    // Outside PLAY the buttons keep their present state, so callers must enter PLAY first.
    if (GamePlayManager::state != StateGame::PLAY) return;
    if (btnRocket) {
        // A dead ship gets no rocket button even when the caller asks for it.
        btnRocket->gameObject().SetActive(isShow && !isDie);
        RefreshRocketButton();
        if (trRocket) btnRocket->transform().SetPosition(trRocket->position());
    }
    // No pause once the level is won: the victory sequence runs to its panel.
    auto* gpm = GamePlayManager::Instance();
    if (btnPause) btnPause->gameObject().SetActive(isShow && !(gpm && gpm->victoryRunning()));
}

void PlayerController::RefreshRocketButton() {
    auto* gpm = GamePlayManager::Instance();
    // With no rockets left the button stays visible but cannot be pressed, and the count shows 0.
    if (btnRocket) btnRocket->SetInteractable(gpm && gpm->rocket > 0);
    if (txtRocketCount) txtRocketCount->SetText(std::to_string(gpm ? gpm->rocket : 0));
}

bool PlayerController::NearButton(glm::vec3 p) const {
    auto near = [&](const engine::Transform* t) {
        if (!t) return false;
        const glm::vec3 b = t->position();
        const float dx = b.x - p.x, dy = b.y - p.y;
        // Both sides are squared, which avoids a root; a point exactly on the guard radius still
        // counts as near.
        return dx * dx + dy * dy <= kButtonGuard * kButtonGuard;
    };
    return near(trRocket) || (btnPause && near(&btnPause->transform()));
}

// Returns the shift that keeps the picture inside the side edges and below the HUD. With a field
// half width of 3 and a picture half width of 0.5, a centre at x = 2.8 is shifted by -0.3.
// Vertically the shift is zero or downward. The max with 0 centres a picture wider than the field
// and keeps the clamp's bounds in order.
glm::vec2 PlayerController::ArtOffset(glm::vec2 centre, glm::vec2 halfSize) {
    const float maxX = std::max(kFieldHalfWidth - halfSize.x, 0.f);
    return {std::clamp(centre.x, -maxX, maxX) - centre.x, std::min(centre.y, kHudBottom - halfSize.y) - centre.y};
}

void PlayerController::AddArt(engine::Transform* part) {
    // The current local position becomes the part's home, so parts must be added while no offset
    // is applied.
    if (part) art_.push_back({part, part->localPosition()});
}

// Runs after Update has moved the ship. Only the art and the collider shift; the ship's own
// position stays as steered.
void PlayerController::LateUpdate() {
    const glm::vec3 p = transform().position();
    glm::vec2 half{0.5f, 0.55f};
    if (spriteRender) {
        const glm::vec3 sc = spriteRender->transform().lossyScale();
        // The absolute scale keeps the half size positive for a mirrored picture.
        half = spriteRender->LocalSize() * glm::abs(glm::vec2(sc.x, sc.y)) * 0.5f;
    }
    const glm::vec2 off = ArtOffset({p.x, p.y}, half);
    // Away from the edges the offset is exactly zero, so this test skips the writes on most frames
    // there.
    if (off == artOffset_) return;
    artOffset_ = off;
    // Offsets are added to the stored home, not to the present position, so they do not build up
    // from frame to frame.
    for (const ArtPart& a : art_) a.t->SetLocalPosition(a.home + glm::vec3(off, 0.f));
    // The collider follows the picture, so hits match what is seen.
    if (collider) collider->SetOffset(off);
}

void PlayerController::DesktopControls() {
    using engine::Input;
    using engine::KeyCode;
    // In play the direction keys steer the ship; in every other state they move the UI focus.
    struct NavFollowsState {
        engine::UiNavigator* nav;
        // Being a destructor, this runs on each return path and sees the state after ButtonPause
        // may have changed it.
        ~NavFollowsState() {
            if (nav) nav->suspended = GamePlayManager::state == StateGame::PLAY;
        }
    } navFollows{gameObject().scene().GetSystem<engine::UiNavigator>()};
    const bool play = GamePlayManager::state == StateGame::PLAY;
    auto* gpm = GamePlayManager::Instance();
    // Not during the walk-through's fight: its overlay would leave the pause panel nothing to press.
    if (play && gpm && !gpm->victoryRunning() && !links::TutIsRunning() &&
        (Input::appDeactivated() || Input::GetKeyDown(KeyCode::Pause))) {
        gpm->ButtonPause();  // as the pause button does
        keySteering_ = false;
        return;
    }
    if (!play || links::TutNotMoveTut() || isDie) {
        // Forgets the held key without calling Release, so no slow motion starts here, and a
        // direction still held later counts as a new grab.
        keySteering_ = false;
        return;
    }
    if (Input::GetKeyDown(KeyCode::Fire)) ClickRocket();
    const glm::vec2 v = Input::steer();
    const bool steering = v.x != 0.f || v.y != 0.f;
    // Holding a direction holds the ship, as a finger does; letting go of all of them lifts it.
    if (steering && !keySteering_)
        Press();
    else if (!steering && keySteering_ && Input::touchCount() == 0)
        Release();
    keySteering_ = steering;
    if (!steering) return;
    engine::Time::timeScale = 1.f;  // also when a finger was lifted meanwhile: the keys still hold
    const glm::vec3 p = transform().position();
    // Unscaled time keeps the key speed independent of slow motion.
    const float step = kKeySteerSpeed * engine::Time::unscaledDeltaTime;
    PlaceAt({std::clamp(p.x + v.x * step, dMinX, dMaxX), std::clamp(p.y + v.y * step, dMinY, dMaxY), 0.f});
}

void PlayerController::OnDisable() {
    // A key held across the ship's absence must count as a fresh press, so that Press runs again.
    keySteering_ = false;
    // Out of play (the gameplay world hidden, the ship wrecked) the keys go back to the menus.
    if (auto* nav = gameObject().scene().GetSystem<engine::UiNavigator>()) nav->suspended = false;
}

void PlayerController::Update() {
    using engine::Input;
    // Keys come first because they may pause the game, and the state test below must see that.
    DesktopControls();
    if (links::TutNotMoveTut() || GamePlayManager::state != StateGame::PLAY || Input::touchCount() == 0) return;
    const engine::Touch touch = Input::GetTouch(0);
    const glm::vec3 p{touch.worldPosition.x, touch.worldPosition.y, 0.f};
    switch (touch.phase) {
        case engine::TouchPhase::Began: {
            const glm::vec3 ship = transform().position();
            // Keeps the gap between finger and ship so that the ship does not jump to the touch.
            // With the ship at (1, -2) and the finger at (0, -4) the gap is (1, 2); moving the
            // finger to (0.5, -4) puts the ship at (1.5, -2), within the limits.
            deltaPos = {ship.x - p.x, ship.y - p.y, 0.f};
            // The first test finds the button under the finger, the second adds a margin around
            // the rocket and pause positions for touches that just miss.
            if (!PressOnButton(touch.position) && !NearButton(p)) Press();
            break;
        }
        case engine::TouchPhase::Moved: {
            const float x = std::clamp(deltaPos.x + p.x, dMinX, dMaxX);
            const float y = std::clamp(deltaPos.y + p.y, dMinY, dMaxY);
            PlaceAt({x, y, 0.f});
            break;
        }
        case engine::TouchPhase::Ended:
            Release();
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

// The grab: wherever the steering touch began (not on a button), the game runs at full speed.
void PlayerController::Press() {
    engine::Tweens::Kill(&gameObject());  // a grab cuts the fly-in short
    isMove = true;
    engine::Time::timeScale = 1.f;
    // In the walk-through the buttons stay as its steps have set them.
    if (!links::TutIsRunning()) SetButtonRocket(false);
}

// Slow motion while the finger is lifted, with the rocket and pause buttons on offer.
void PlayerController::Release() {
    isMove = false;
    // A wrecked ship no longer slows time or offers its buttons.
    if (GamePlayManager::state != StateGame::PLAY || isDie) return;
    engine::Time::timeScale = kSlowMotion;
    if (!links::TutIsRunning()) SetButtonRocket(true);
}

bool PlayerController::PressOnButton(glm::vec2 canvasPoint) const {
    auto* events = gameObject().scene().GetSystem<engine::EventSystem>();
    engine::GameObject* target = events ? events->PressTargetAt(canvasPoint) : nullptr;
    // Only a target that itself carries a Button blocks the grab; other UI elements under the
    // finger do not.
    return target && target->GetComponent<engine::Button>();
}

// Steering touches do the pressing and releasing (see Update), wherever they are on the screen.
void PlayerController::OnPointerDown(const engine::PointerEvent&) {
    if (GamePlayManager::state != StateGame::PLAY)
        spdlog::debug("ship pressed in state {}", ToString(GamePlayManager::state));
}

void PlayerController::OnPointerUp(const engine::PointerEvent&) {}

// Solid contact happens only while the shield is down, since the shield makes the collider a
// trigger. The enemy's parent takes the ram damage, and the ship is hit even if there is no
// parent.
void PlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Enemy")) return;
    if (engine::Transform* parent = other->transform().parent())
        parent->gameObject().SendMessage(engine::Msg::OnHit, kRamDamage);
    OnHit();
}

void PlayerController::OnMessage(engine::Msg name, const engine::MsgArg&) {
    // Items report their hits this way, and they meet the same checks in OnHit as a ram.
    if (name == engine::Msg::OnHit) OnHit();
}

void PlayerController::OnHit() {
    if (links::TutIsRunning() || isDie || shieldActive() || GamePlayManager::state != StateGame::PLAY) return;
    // A hit can land during slow motion, and the wreck should play at full speed.
    engine::Time::timeScale = 1.f;
    // Remembers the column of the hit, because the ship may still be moved before PlayerDie parks
    // it there.
    dxDie = transform().position().x;
    if (btnRocket) btnRocket->gameObject().SetActive(false);
    // Set before the routine starts, so a second contact in the same step is turned away.
    isDie = true;
    StartRoutine(PlayerDie());
}

// Plays the wreck for one second while the state is still PLAY; isDie and the disabled collider
// keep the ship out of the fight. Only then does SAVEME begin.
engine::Routine PlayerController::PlayerDie() {
    links::PlayPlayerSound(0);
    isDie = true;
    isMove = false;
    if (laser) laser->SetActive(false);
    if (collider) collider->SetEnabled(false);
    if (spriteRender) spriteRender->SetEnabled(false);
    if (goFlame) goFlame->SetActive(false);
    for (auto* e : eff)
        if (e) e->Stop();
    if (effDie) {
        effDie->gameObject().SetActive(true);
        effDie->Play();
    }
    Extensions::PlayAudio(sfxDie, 0.9f);
    if (shake) shake->Kick(kDieShake, 0.45f);
    co_await engine::WaitForSeconds{1.f};
    if (auto* gpm = GamePlayManager::Instance())
        gpm->ChangeState(StateGame::SAVEME);
    else
        GamePlayManager::state = StateGame::SAVEME;
    // Waits below the field for the continue or restart; placed before the object goes
    // inactive because that ends this routine.
    engine::Tweens::Kill(&gameObject());
    PlaceAt({dxDie, dyInit, 0.f});
    gameObject().SetActive(false);
}

// Stops the ship at the end point of its fly-in and waits for the rocket button. The flag set here
// blocks steering and firing until ClickRocket clears it, and a second call meanwhile does
// nothing.
void PlayerController::ShowTut() {
    if (links::TutNotMoveTut()) return;
    PlaceAt({0.f, kFlyInY, 0.f});
    // The button is shown before the pointer is aimed at it.
    SetButtonRocket(true);
    links::SetTutNotMoveTut(true);
    links::TutPointAt(btnRocket ? &btnRocket->gameObject() : nullptr);
    isMove = false;
}

}  // namespace game
