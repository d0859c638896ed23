#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "shell/EventDispatcher.h"
#include "common/GameTypes.h"
#include "ShellFixture.h"

using game::EventCallback;
using game::EventDispatcher;
using game::EventID;

struct EventsTest : ShellFixture {
    EventDispatcher* bus = nullptr;
    std::vector<std::string> calls;
    void SetUp() override {
        ShellFixture::SetUp();
        scene->Begin();
        bus = EventDispatcher::Instance();
    }
    EventCallback Recorder(std::string name) {
        return EventCallback([this, name](const game::EventParam&) { calls.push_back(name); });
    }
};

TEST_F(EventsTest, InstanceIsCreatedOnceWithItsName) {
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->gameObject().name(), "Singleton - EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), bus);
    EXPECT_TRUE(EventDispatcher::HasInstance());
}

TEST_F(EventsTest, PostBeforeAnyRegistrationCreatesNoEntry) {
    bus->PostEvent(EventID::Coin);
    EXPECT_FALSE(bus->HasEntry(EventID::Coin));
}

TEST_F(EventsTest, ListenersRunInRegistrationOrderWithTheParameter) {
    int seen = -1;
    bus->RegisterListener(EventID::Bullet, Recorder("A"));
    bus->RegisterListener(EventID::Bullet, EventCallback([&](const game::EventParam& p) {
                              calls.push_back("B");
                              seen = static_cast<int>(std::any_cast<game::TypeBullet>(p));
                          }));
    bus->PostEvent(EventID::Bullet, game::TypeBullet::BulletLaser);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(seen, 5);
}

TEST_F(EventsTest, DuplicatesRunTwiceAndRemoveTakesOneOccurrence) {
    EventCallback a = Recorder("A");
    bus->RegisterListener(EventID::Coin, a);
    bus->RegisterListener(EventID::Coin, a);
    bus->PostEvent(EventID::Coin);
    EXPECT_EQ(calls.size(), 2u);
    calls.clear();
    bus->RemoveListener(EventID::Coin, a);
    bus->PostEvent(EventID::Coin);
    EXPECT_EQ(calls.size(), 1u);
    // A callback made separately is not the same callback, even with the same body.
    bus->RemoveListener(EventID::Coin, Recorder("A"));
    EXPECT_EQ(bus->ListenerCount(EventID::Coin), 1);
}

TEST_F(EventsTest, EmptiedEntryStaysUntilThePostThatDeletesIt) {
    EventCallback a = Recorder("A");
    bus->RegisterListener(EventID::Disable, a);
    bus->RemoveListener(EventID::Disable, a);
    EXPECT_TRUE(bus->HasEntry(EventID::Disable));
    bus->PostEvent(EventID::Disable);
    EXPECT_FALSE(bus->HasEntry(EventID::Disable));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, FailingListenerAbortsThePostAndReachesThePoster) {
    // Disable listeners deactivate their object; the one after the failure keeps its state.
    engine::GameObject* before = scene->CreateObject("before");
    engine::GameObject* after = scene->CreateObject("after");
    bus->RegisterListener(EventID::Disable, EventCallback([&](const game::EventParam&) { before->SetActive(false); }));
    bus->RegisterListener(EventID::Disable, EventCallback([](const game::EventParam&) { throw std::runtime_error("boom"); }));
    bus->RegisterListener(EventID::Disable, EventCallback([&](const game::EventParam&) { after->SetActive(false); }));
    EXPECT_THROW(bus->PostEvent(EventID::Disable), std::runtime_error);
    EXPECT_FALSE(before->activeSelf());
    EXPECT_TRUE(after->activeSelf());
    EXPECT_EQ(bus->ListenerCount(EventID::Disable), 3);
}

TEST_F(EventsTest, RegistrationDuringAPostCountsFromTheNextPost) {
    EventCallback late = Recorder("late");
    bus->RegisterListener(EventID::Coin, EventCallback([&](const game::EventParam&) {
                              calls.push_back("first");
                              bus->RegisterListener(EventID::Coin, late);
                          }));
    bus->PostEvent(EventID::Coin);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventsTest, GamePlayChannelRunsInOrderAndRejectsChangesDuringTheWalk) {
    std::vector<int> order;
    bus->RegisterGamePlay([&] { order.push_back(1); });
    bus->RegisterGamePlay([&] { order.push_back(2); });
    bus->PostEventGamePlay();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    bus->RegisterGamePlay([&] { bus->RegisterGamePlay([] {}); });
    EXPECT_THROW(bus->PostEventGamePlay(), std::logic_error);
}

TEST_F(EventsTest, ClearAllListenerLeavesTheGamePlayChannel) {
    int exits = 0;
    bus->RegisterListener(EventID::Coin, Recorder("A"));
    bus->RegisterGamePlay([&] { ++exits; });
    bus->ClearAllListener();
    bus->PostEvent(EventID::Coin);
    bus->PostEventGamePlay();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(exits, 1);
}

TEST_F(EventsTest, LaterDispatcherDestroysItsOwnObject) {
    engine::Ref<engine::GameObject> second(scene->CreateObject("second"));
    second->AddComponent<EventDispatcher>();
    scene->Step(1 / 60.f);
    EXPECT_FALSE(second);
    EXPECT_EQ(EventDispatcher::Instance(), bus);
}
