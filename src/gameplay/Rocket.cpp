/*
 * Runs a weapon that flies to the origin and clears the field on arrival. Init starts a tween
 * whose completion calls Detonate, which plays the effects, collects the colliders in the field,
 * posts the shot signal and then deals with each collider in turn. Detonate can also be called
 * directly, and detonated_ makes a second call do nothing. The object outlives its blast for a
 * while so that its effects can play out.
 */
#include "gameplay/Rocket.h"

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/Item.h"
#include "shell/Comfort.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"

namespace game {

namespace {
// The Item types the blast removes by itself; other Items go only if links::RocketDestroysShot
// accepts them.
constexpr std::array<TypeItem, 4> kEnemyShots = {TypeItem::BulletEnemy9, TypeItem::BulletSpace, TypeItem::Shit,
                                                 TypeItem::Trung};

void PlayClip(engine::AudioSource* source, const char* path, float volume) {
    if (!source) return;
    source->SetClip(engine::AudioClip::FromAssets(path));
    Extensions::PlayAudio(source, volume);
}
}  // namespace

void Rocket::Init() {
    PlayClip(audio, "Sounds/rocket_launch", 0.8f);
    // Real time: the flight takes 0.3 s also in slow motion.
    engine::Tweens::Move(transform(), glm::vec3(0.f), kFlightSeconds)
        .SetUpdate(true)
        .SetTarget(this)
        .OnComplete([this] { Detonate(); });
}

// Kills the flight tween, which has this rocket as its target, so that its completion cannot call
// Detonate on a destroyed object.
void Rocket::OnDestroy() { engine::Tweens::Kill(this); }

void Rocket::Detonate() {
    if (detonated_) return;
    detonated_ = true;
    if (goEff) {
        goEff->gameObject().SetActive(true);
        goEff->Play();
    }
    if (goEff1) goEff1->Stop();
    if (sprite) sprite->SetEnabled(false);
    // The flash fills the screen: the comfort setting dims it or leaves it out.
    const float brightness = comfort::Scale(comfort::Effects());
    if (flash && brightness > 0.f) {
        flash->gameObject().SetActive(true);
        flash->transform().SetLocalScale(glm::vec3(1.f));
        flash->color.a = brightness;
        engine::SpriteRenderer* f = flash;
        engine::Tweens::Scale(flash->transform(), 9.f, 0.45f).SetUpdate(true);
        engine::Tweens::To([f] { return f->color.a; }, [f](float a) { f->color.a = a; }, 0.f, 0.6f)
            .SetUpdate(true)
            .SetTarget(flash);
    }
    PlayClip(audio, "Sounds/rocket_blast", 1.f);
    // The destruction is delayed, so the rocket's scene and members remain usable in the loop
    // below.
    engine::Destroy(&gameObject(), kLifeAfterBlast);

    // The field is taken before the shots hear the signal, so that every shot it removes still
    // gets its blast below. The hits may spawn objects that query physics again: work on a copy.
    engine::Physics2D::OverlapBoxAll({0.f, 0.f}, {kFieldWidth, kFieldHeight}, 0.f, s_found);
    const std::vector<engine::Collider2D*> found = s_found;

    EventDispatcher::Post<EventID::BulletEnemy>();
    for (engine::Collider2D* c : found) {
        if (!c) continue;
        engine::GameObject& go = c->gameObject();
        if (go.CompareTag("Enemy") && !go.CompareTag("Player")) {
            // The damage goes to the collider's parent object; a tagged collider without a parent
            // takes none and gets no blast here.
            if (engine::Transform* parent = go.transform().parent()) {
                Blast(parent->position());
                parent->gameObject().SendMessage(engine::Msg::OnHit, kDamage);
            }
        }
        if (Item* item = go.GetComponent<Item>(); item && item->checkTypes(kEnemyShots)) {
            Blast(go.transform().position());
            Extensions::HideObject(&go.transform());
        }
        if (links::RocketDestroysShot(go)) {
            Blast(go.transform().position());
            Extensions::HideObject(&go.transform());
        }
    }
}

// The blast has no parent, so it stands apart from the rocket and has its own lifetime. Without a
// prefab only the effect is left out: hits and removals still happen.
void Rocket::Blast(const glm::vec3& at) {
    if (!goEff3) return;
    engine::GameObject* blast = gameObject().scene().Instantiate(goEff3, nullptr);
    if (!blast) return;
    blast->transform().SetPosition(at);
    engine::Destroy(blast, kBlastLife);
}

}  // namespace game
