/*
 * Checks the event bus: typed posts reach listeners in the order they subscribed, and a
 * Subscription owns its listener, so resetting, overwriting or dropping it ends the listening.
 * Tests mostly let listeners write into the shared calls list and compare it after a post. Others
 * cover the separate game-play channel, changes made while a post is running, and what happens
 * when the bus itself is destroyed or created twice.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "shell/EventDispatcher.h"

using game::EventDispatcher;
using game::EventID;
using game::Subscription;

struct EventsTest : ShellFixture {
    EventDispatcher* bus = nullptr;
    std::vector<std::string> calls;
    void SetUp() override {
        ShellFixture::SetUp();
        scene->Begin();
        // Instance creates the bus on demand, so the scene has to be running first.
        bus = EventDispatcher::Instance();
    }
    template <EventID E>
    Subscription Recorder(std::string name) {
        // The result must be kept, since dropping it ends the listening at once. The name is
        // captured by value because the parameter is gone by the time of a post.
        return EventDispatcher::Subscribe<E>([this, name] { calls.push_back(name); });
    }
};

// A component that listens for as long as it lives.
struct CoinListener : engine::Behaviour {
    int heard = 0;
    // The listener captures this, so its subscription must not outlive the component; as a member
    // it ends with it.
    Subscription onCoin;
    void Awake() override {
        onCoin = EventDispatcher::Subscribe<EventID::Coin>([this] { ++heard; });
    }
};

TEST_F(EventsTest, InstanceIsCreatedOnceWithItsName) {
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->gameObject().name(), "Singleton - EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), bus);
    EXPECT_TRUE(EventDispatcher::HasInstance());
}

TEST_F(EventsTest, PostBeforeAnySubscriptionCreatesNoEntry) {
    EventDispatcher::Post<EventID::Coin>();
    // A post looks the event up without adding it, so an event nobody listens to leaves no empty
    // entry.
    EXPECT_FALSE(bus->HasEntry(EventID::Coin));
}

TEST_F(EventsTest, ListenersRunInSubscriptionOrderWithTheTypedPayload) {
    // Starts at a value other than the posted one, so the check below proves that the payload
    // arrived.
    game::TypeBullet seen = game::TypeBullet::None;
    Subscription a = EventDispatcher::Subscribe<EventID::Bullet>([&](game::TypeBullet) { calls.push_back("A"); });
    Subscription b = EventDispatcher::Subscribe<EventID::Bullet>([&](game::TypeBullet t) {
        calls.push_back("B");
        seen = t;
    });
    EventDispatcher::Post<EventID::Bullet>(game::TypeBullet::BulletLaser);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(seen, game::TypeBullet::BulletLaser);
}

TEST_F(EventsTest, EndingASubscriptionRemovesOnlyItsListener) {
    Subscription a = Recorder<EventID::Coin>("A");
    Subscription b = Recorder<EventID::Coin>("B");
    a.Reset();
    EXPECT_FALSE(a);
    a.Reset();  // twice is harmless
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    EXPECT_EQ(bus->ListenerCount(EventID::Coin), 1);
    {
        // Going out of scope ends it too; a moved-from subscription owns nothing.
        Subscription moved = std::move(b);
        EXPECT_FALSE(b);
        // Moving hands the listener over: it is neither removed nor registered twice.
        EXPECT_EQ(bus->ListenerCount(EventID::Coin), 1);
    }
    EXPECT_EQ(bus->ListenerCount(EventID::Coin), 0);
    // Assigning over a live subscription ends the old one.
    Subscription c = Recorder<EventID::Coin>("C");
    // The right side subscribes D first; the assignment then ends C.
    c = Recorder<EventID::Coin>("D");
    calls.clear();
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(calls, (std::vector<std::string>{"D"}));
}

TEST_F(EventsTest, ASubscriptionEndsWithTheComponentThatHoldsIt) {
    engine::GameObject* go = scene->CreateObject("listener");
    auto* listener = go->AddComponent<CoinListener>();
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(listener->heard, 1);
    engine::Destroy(go);
    // Destroy takes effect during the step; listener must not be read after it.
    scene->Step(1 / 60.f);
    EXPECT_EQ(bus->ListenerCount(EventID::Coin), 0);
    EventDispatcher::Post<EventID::Coin>();  // nothing left to call
}

TEST_F(EventsTest, ASubscriptionOutlivingItsBusLeavesTheNextBusAlone) {
    Subscription old = Recorder<EventID::Coin>("old");
    engine::Destroy(&bus->gameObject());
    scene->Step(1 / 60.f);
    EXPECT_FALSE(EventDispatcher::HasInstance());
    // The old bus is gone, so this subscription brings up a new one. The fixture's bus pointer is
    // stale from here on and is not used again.
    Subscription fresh = Recorder<EventID::Coin>("fresh");
    // Ending a subscription of the dead bus must not remove a listener of the new one, which would
    // leave calls empty.
    old.Reset();
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
}

TEST_F(EventsTest, EmptiedEntryStaysUntilThePostThatDeletesIt) {
    // Subscribed and ended in one statement, which leaves an entry with no listeners in it.
    Recorder<EventID::Disable>("A").Reset();
    EXPECT_TRUE(bus->HasEntry(EventID::Disable));
    EventDispatcher::Post<EventID::Disable>();
    EXPECT_FALSE(bus->HasEntry(EventID::Disable));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, FailingListenerAbortsThePostAndReachesThePoster) {
    // Disable listeners deactivate their object; the one after the failure keeps its state.
    engine::GameObject* before = scene->CreateObject("before");
    engine::GameObject* after = scene->CreateObject("after");
    Subscription a = EventDispatcher::Subscribe<EventID::Disable>([&] { before->SetActive(false); });
    Subscription b = EventDispatcher::Subscribe<EventID::Disable>([] { throw std::runtime_error("boom"); });
    Subscription c = EventDispatcher::Subscribe<EventID::Disable>([&] { after->SetActive(false); });
    EXPECT_THROW(EventDispatcher::Post<EventID::Disable>(), std::runtime_error);
    EXPECT_FALSE(before->activeSelf());
    EXPECT_TRUE(after->activeSelf());
    // The failure skips the listeners after it but unsubscribes none, not even the one that threw.
    EXPECT_EQ(bus->ListenerCount(EventID::Disable), 3);
}

TEST_F(EventsTest, SubscriptionDuringAPostCountsFromTheNextPost) {
    Subscription late;
    Subscription first = EventDispatcher::Subscribe<EventID::Coin>([&] {
        calls.push_back("first");
        // Subscribes once, in the first post. That post does not reach the new listener, the
        // second does: one call, then two more.
        if (!late) late = Recorder<EventID::Coin>("late");
    });
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EventDispatcher::Post<EventID::Coin>();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(EventsTest, GamePlayChannelRunsInOrderAndRejectsChangesDuringTheWalk) {
    std::vector<int> order;
    bus->RegisterGamePlay([&] { order.push_back(1); });
    bus->RegisterGamePlay([&] { order.push_back(2); });
    bus->PostEventGamePlay();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Listeners 1 and 2 run again here; the third then tries to register during the walk, which is
    // refused with an exception.
    bus->RegisterGamePlay([&] { bus->RegisterGamePlay([] {}); });
    EXPECT_THROW(bus->PostEventGamePlay(), std::logic_error);
}

TEST_F(EventsTest, ClearAllListenerLeavesTheGamePlayChannel) {
    int exits = 0;
    Subscription a = Recorder<EventID::Coin>("A");
    bus->RegisterGamePlay([&] { ++exits; });
    // The subscription is still held here and goes out of scope later, so ending one whose
    // listener was already cleared has to be harmless.
    bus->ClearAllListener();
    EventDispatcher::Post<EventID::Coin>();
    bus->PostEventGamePlay();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(exits, 1);
}

TEST_F(EventsTest, LaterDispatcherDestroysItsOwnObject) {
    // The Ref reads as false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> second(scene->CreateObject("second"));
    second->AddComponent<EventDispatcher>();
    scene->Step(1 / 60.f);
    EXPECT_FALSE(second);
    EXPECT_EQ(EventDispatcher::Instance(), bus);
}
