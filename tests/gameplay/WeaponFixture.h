#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/EngineServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Layers.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "shell/EventDispatcher.h"

namespace weapon_test {

// Counts the "OnHit" messages an object receives and the damage they carry.
struct HitCounter : engine::Behaviour {
    int hits = 0;
    float damage = 0.f;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override {
        if (name != engine::Msg::OnHit) return;
        ++hits;
        if (const float* f = std::get_if<float>(&arg)) damage += *f;
    }
};

// The event bus, a gameplay manager in PLAY, the bullet pools and the playfield bounds; no ship
// unless a test adds a stand-in. Stepped in 1/60 s frames.
struct WeaponFixture : ::testing::Test {
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Scene> scene;
    game::GamePlayManager* gpm = nullptr;
    game::BulletManager* bm = nullptr;
    engine::GameObject* world = nullptr;

    void SetUp() override {
        engine::Time::Reset();
        engine::Random::Seed(1234);
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        renderer = engine::Renderer::CreateOffscreen();
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        game::GamePlayManager::state = game::StateGame::PLAY;
        game::PlayerController::isDie = false;

        scene = std::make_unique<engine::Scene>("Game");
        engine::services::PrepareScene(*scene);
        scene->CreateObject("EventDispatcher")->AddComponent<game::EventDispatcher>();
        gpm = scene->CreateObject("HUD")->AddComponent<game::GamePlayManager>();
        world = scene->CreateObject("gamePlay");
        bm = game::BuildPlayerWeapons(*scene, &world->transform());
        scene->Begin();
        game::GamePlayManager::state = game::StateGame::PLAY;
    }

    void TearDown() override {
        scene.reset();
        renderer.reset();
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(1 / 60.f);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    // An enemy as the levels build them: the entity with a HitCounter, its collider on a child
    // tagged "Enemy".
    HitCounter* AddEnemy(glm::vec2 at, glm::vec2 size = {0.7f, 0.7f}) {
        engine::GameObject* e = scene->CreateObject("Enemy", &world->transform());
        e->transform().SetPosition({at.x, at.y, 0.f});
        auto* counter = e->AddComponent<HitCounter>();
        engine::GameObject* body = scene->CreateObject("Collider", &e->transform());
        body->SetTag("Enemy");
        body->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return counter;
    }

    // Active children of a container that carry T.
    template <class T>
    std::vector<T*> Active(engine::Transform& container) {
        std::vector<T*> out;
        for (engine::Transform* c : container.children())
            if (c->gameObject().activeSelf())
                if (T* t = c->gameObject().GetComponent<T>()) out.push_back(t);
        return out;
    }
};

}  // namespace weapon_test
