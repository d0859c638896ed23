/*
 * Drives small scenes through Begin and Step and checks the order of behaviour callbacks and the
 * arithmetic of transforms. Probe callbacks write lines such as "a:Awake" through the global g_log
 * into the running fixture's log, and the tests compare that log whole, count lines in it or
 * compare their positions. SetUp points g_log at the log and TearDown clears it; a test's Scene is
 * a local of the test body, so it is gone before TearDown runs. The transform tests need no log:
 * they recompute poses from local values and compare, in places bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Borrowed from the running fixture, never owned. Outside SetUp to TearDown it is null and Rec
// drops what it is given, so a callback can't write into a log that no longer exists.
std::vector<std::string>* g_log = nullptr;

// Entries are built from the object's name and not from tag, so two probes on one object, or on
// two objects of the same name, can't be told apart in the log.
struct Probe : Behaviour {
    std::string tag;
    void Rec(const char* what) {
        if (g_log) g_log->push_back(gameObject().name() + ":" + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override {
        // Time is static and outlives a test, so it is put back before each one. The log needs no
        // clearing here because gtest builds a new fixture for every test.
        Time::Reset();
        g_log = &log;
    }
    void TearDown() override { g_log = nullptr; }
    // Before Begin this logs nothing; on a running scene the probe is woken while the component is
    // added, so tag is still empty during that Awake. Rec uses the object's name, which is already
    // set by then.
    Probe* Make(Scene& s, const char* name, Transform* parent = nullptr) {
        auto* go = s.CreateObject(name, parent);
        auto* p = go->AddComponent<Probe>();
        p->tag = name;
        return p;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    // Gives the first occurrence. An absent entry gives -1, which is smaller than every real
    // index, so it also compares as "earlier than" anything that is in the log.
    int IndexOf(const std::string& entry) const {
        auto it = std::find(log.begin(), log.end(), entry);
        return it == log.end() ? -1 : static_cast<int>(it - log.begin());
    }
};
}  // namespace

TEST_F(LifecycleTest, SceneStartWakesEverythingBeforeAnyStart) {
    Scene s;
    Make(s, "a");
    Make(s, "b");
    s.Begin();
    // The exact comparison also shows two things that must not happen: Begin finishes one object
    // (Awake, then OnEnable) before it turns to the next, and it calls no Start, which waits for
    // the first Step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    s.Step(1 / 60.f);
    EXPECT_LT(IndexOf("b:OnEnable"), IndexOf("a:Start"));
    // All pending Starts run before the first Update, so even the object created first may rely on
    // the last one having started.
    EXPECT_LT(IndexOf("b:Start"), IndexOf("a:Update"));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationEvenIfDisabled) {
    Scene s;
    Probe* p = Make(s, "p");
    // Both switches are turned off before Begin, so that Begin finds nothing to wake and the log
    // stays empty.
    p->gameObject().SetActive(false);
    p->SetEnabled(false);
    s.Begin();
    EXPECT_TRUE(log.empty());
    p->gameObject().SetActive(true);
    // Awake depends on the object being active, while OnEnable also needs the behaviour itself to
    // be enabled. Hence exactly one entry here.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake"}));
    s.Step(1 / 60.f);
    EXPECT_EQ(Count("p:Start"), 0);  // disabled: never starts
    // Enabling brings the OnEnable and Start that were held back. Awake has already run and must
    // not run a second time, which the last count checks.
    p->SetEnabled(true);
    s.Step(1 / 60.f);
    EXPECT_EQ(Count("p:OnEnable"), 1);
    EXPECT_EQ(Count("p:Start"), 1);
    EXPECT_EQ(Count("p:Awake"), 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesWholeSubtree) {
    Scene s;
    Probe* root = Make(s, "root");
    Probe* child = Make(s, "child", &root->transform());
    Probe* grand = Make(s, "grand", &child->transform());
    s.Begin();
    s.Step(1 / 60.f);
    // Drops the entries from Begin and the first Step, so the next comparison sees only what the
    // deactivation causes.
    log.clear();
    root->gameObject().SetActive(false);
    // The callbacks run inside SetActive, with no Step between, and go from the parent downwards.
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnDisable", "child:OnDisable", "grand:OnDisable"}));
    EXPECT_FALSE(grand->gameObject().activeInHierarchy());
    // activeSelf is the object's own flag, which nobody changed; activeInHierarchy also takes in
    // the ancestors. Keeping them apart is what lets the subtree come back when only the root is
    // switched on again.
    EXPECT_TRUE(grand->gameObject().activeSelf());
    log.clear();
    s.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());  // no Update while inactive
    root->gameObject().SetActive(true);
    EXPECT_EQ(Count("grand:OnEnable"), 1);
    // Coming back is an OnEnable only: Awake happens once in an object's life.
    EXPECT_EQ(Count("grand:Awake"), 0);
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    struct Spawner : Behaviour {
        LifecycleTest* t = nullptr;
        bool done = false;
        void Update() override {
            // The second Step calls this again; without the flag it would create another object
            // named "late" and mix its entries with those of the first.
            if (done) return;
            done = true;
            t->Make(gameObject().scene(), "late");
        }
    };
    Scene s;
    auto* sp = s.CreateObject("spawner")->AddComponent<Spawner>();
    sp->t = this;
    s.Begin();
    s.Step(1 / 60.f);
    EXPECT_EQ(Count("late:Awake"), 1);  // woken at creation
    // The object appears while the update pass is already running. It has had no Start yet, so
    // that pass must not update it; the next Step gives it Start and then Update.
    EXPECT_EQ(Count("late:Update"), 0);
    s.Step(1 / 60.f);
    EXPECT_LT(IndexOf("late:Start"), IndexOf("late:Update"));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsReadNull) {
    Scene s;
    Probe* p = Make(s, "p");
    Probe* c = Make(s, "c", &p->transform());
    s.Begin();
    Ref<Probe> ref(p);
    // Only the parent is destroyed below. This reference shows that the child goes with it,
    // although nobody named the child.
    Ref<GameObject> childRef(&c->gameObject());
    Destroy(&p->gameObject());
    EXPECT_TRUE(ref);  // still there until the end of the frame
    s.Step(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Count("c:OnDestroy"), 1);
    // A live, enabled behaviour is disabled on its way out, so teardown includes an OnDisable as
    // well as the OnDestroy.
    EXPECT_EQ(Count("p:OnDisable"), 1);
    EXPECT_EQ(s.objectCount(), 0);
}

TEST_F(LifecycleTest, DestroyWithDelayUsesScaledTime) {
    Scene s;
    Probe* p = Make(s, "p");
    s.Begin();
    Ref<Probe> ref(p);
    Destroy(&p->gameObject(), 0.5f);
    Time::timeScale = 0.f;
    // One second of real frames, twice the delay, but at scale 0 none of it counts towards the 0.5
    // seconds.
    for (int i = 0; i < 60; ++i) s.Step(1 / 60.f);
    EXPECT_TRUE(ref);
    Time::timeScale = 1.f;
    // 30 frames of 1/60 come to 0.5 seconds give or take rounding; the 31st takes the total to
    // about 0.517, clearly past the delay.
    for (int i = 0; i < 31; ++i) s.Step(1 / 60.f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateNamesCloneAndWakesTreeAtOnce) {
    struct Finder : Behaviour {
        bool sawSibling = false;
        // The prefab adds this component before it creates "Child". Seeing one child here
        // therefore proves that waking waits until the builder has finished the whole tree, unlike
        // a plain CreateObject on a running scene, where AddComponent wakes at once.
        void Awake() override { sawSibling = gameObject().transform().childCount() == 1; }
    };
    Prefab prefab{"Mask", [](Scene& s, Transform* parent) {
                      auto* go = s.CreateObject("Mask", parent);
                      go->AddComponent<Finder>();
                      s.CreateObject("Child", &go->transform());
                      return go;
                  }};
    Scene s;
    s.Begin();
    GameObject* go = s.Instantiate(prefab);
    EXPECT_EQ(go->name(), "Mask(Clone)");
    EXPECT_TRUE(go->GetComponent<Finder>()->sawSibling);
}

TEST_F(LifecycleTest, SiblingMovesKeepOrder) {
    Scene s;
    auto* parent = s.CreateObject("parent");
    // Keeps the creation order throughout, so kids[2] is always "c" wherever it stands among its
    // siblings.
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d"}) kids.push_back(s.CreateObject(n, &parent->transform()));
    auto names = [&] {
        std::string r;
        for (int i = 0; i < parent->transform().childCount(); ++i) r += parent->transform().GetChild(i)->gameObject().name();
        return r;
    };
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(names(), "cabd");
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(names(), "abdc");
    // The index counts after the object is taken out: "abdc" without "a" is "bdc", and putting "a"
    // at 2 gives "bdac".
    kids[0]->transform().SetSiblingIndex(2);
    EXPECT_EQ(names(), "bdac");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 2);
    // Making "b" a root closes the gap it leaves, and the others keep their order.
    kids[1]->transform().SetParent(nullptr);
    EXPECT_EQ(names(), "dac");
}

TEST_F(LifecycleTest, MessagesReachEnabledBehavioursOfActiveObjectsOnly) {
    struct Hit : Behaviour {
        int total = 0;
        void OnMessage(Msg m, const MsgArg& a) override {
            // The message is matched before the argument is read, because the argument's type goes
            // with the message: OnHit carries an int here, while Init is sent with none.
            if (m == Msg::OnHit) total += std::get<int>(a);
        }
    };
    Scene s;
    auto* go = s.CreateObject("enemy");
    auto* h1 = go->AddComponent<Hit>();
    auto* h2 = go->AddComponent<Hit>();
    s.Begin();
    h2->SetEnabled(false);
    // Both behaviours sit on the same object, so the difference between 3 and 0 comes from the
    // enabled flag alone.
    go->SendMessage(Msg::OnHit, 3);
    go->SendMessage(Msg::Init);  // ignored by a behaviour without that message
    EXPECT_EQ(h1->total, 3);
    EXPECT_EQ(h2->total, 0);
    // h1 is still enabled itself, but an inactive object passes nothing on, so its total stays at
    // 3 and does not become 6.
    go->SetActive(false);
    go->SendMessage(Msg::OnHit, 3);
    EXPECT_EQ(h1->total, 3);
}

TEST_F(LifecycleTest, WorldTransformsComposeThroughParents) {
    Scene s;
    auto* p = s.CreateObject("p");
    auto* c = s.CreateObject("c", &p->transform());
    p->transform().SetLocalPosition({1, 2, 0});
    p->transform().SetLocalScale({2, 2, 1});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    c->transform().SetLocalPosition({1, 0, 0});
    // Scale comes first, then the turn, then the offset: (1, 0, 0) becomes (2, 0, 0), turned by 90
    // degrees about z it is (0, 2, 0), and adding (1, 2, 0) gives (1, 4, 0).
    glm::vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1.f, 1e-5);
    EXPECT_NEAR(w.y, 4.f, 1e-5);
    // SetPosition takes a world position, so the parent has to be undone to find the local one:
    // (0, 0, 0) less the offset is (-1, -2, 0), turned back it is (-2, 1, 0), and halved it is
    // (-1, 0.5, 0).
    c->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0.f, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 0.f, 1e-5);
    // Euler angles read back as they were set.
    for (glm::vec3 e : {glm::vec3(0, 0, 45), glm::vec3(0, 120, 0), glm::vec3(30, 40, 50)}) {
        // More than one set of angles describes the same turn, so 120 degrees about y could come
        // back as another triple. Callers get the one they set.
        c->transform().SetLocalEulerAngles(e);
        glm::vec3 r = c->transform().localEulerAngles();
        EXPECT_NEAR(r.x, e.x, 1e-3);
        EXPECT_NEAR(r.y, e.y, 1e-3);
        EXPECT_NEAR(r.z, e.z, 1e-3);
    }
}

namespace {
// Deactivates another subtree from its own OnDisable, as a screen does when it closes its popups.
struct HidesOnDisable : Behaviour {
    // May be null, and is not owned. The target is a separate root, so its deactivation starts a
    // second walk while the walk over the hider's own tree is still under way.
    GameObject* other = nullptr;
    void OnDisable() override {
        if (other) other->SetActive(false);
    }
};
}  // namespace

TEST_F(LifecycleTest, DestroyingATreeSurvivesCallbacksThatDeactivateOtherTrees) {
    for (int depth = 1; depth <= 4; ++depth) {
        Scene s;
        GameObject* root = s.CreateObject("root");
        Transform* parent = &root->transform();
        // A chain of hiders, each deactivating a fresh subtree, so the nesting goes deeper than before.
        for (int i = 0; i < depth; ++i) {
            // Created without a parent, so the side trees are not destroyed with root; they are
            // only switched off by the hiders. At depth 2 the destroyed chain is root, hider0,
            // hider1 and then the tails.
            GameObject* side = s.CreateObject("side" + std::to_string(i));
            for (int k = 0; k < 8; ++k) s.CreateObject("leaf" + std::to_string(k), &side->transform());
            auto* h = s.CreateObject("hider" + std::to_string(i), parent)->AddComponent<HidesOnDisable>();
            h->other = side;
            parent = &h->transform();
        }
        // The tails hang below the last hider, so the walk still has them ahead of it when the
        // nested deactivations return. Losing its place there would show as a missing or doubled
        // OnDestroy.
        for (int k = 0; k < 8; ++k) Make(s, ("tail" + std::to_string(k)).c_str(), parent);
        s.Begin();
        s.Destroy(root);
        s.Step(1 / 60.f);
        EXPECT_EQ(Count("tail0:OnDestroy"), 1) << "depth " << depth;
        log.clear();
    }
}

TEST_F(LifecycleTest, UpdatePassesReachBehavioursWokenOnTheWayAndIdleOnesWhenTheyReturn) {
    // More than one word of the passes' skip bits, with "waker" in the middle: during its Update it
    // wakes a probe behind it and one ahead of it, as a plain pass over every slot would see them.
    struct Waker : Behaviour {
        GameObject* behind = nullptr;
        GameObject* ahead = nullptr;
        bool wake = false;
        void Update() override {
            if (!wake) return;
            wake = false;
            behind->SetActive(true);
            ahead->SetActive(true);
        }
    };
    Scene s;
    std::vector<Probe*> probes;
    Waker* waker = nullptr;
    for (int i = 0; i < 150; ++i) {
        // Created just before p70, so p0 to p69 come before it in the pass and p70 to p149 after
        // it.
        if (i == 70) waker = s.CreateObject("waker")->AddComponent<Waker>();
        probes.push_back(Make(s, ("p" + std::to_string(i)).c_str()));
    }
    waker->behind = &probes[10]->gameObject();
    waker->ahead = &probes[149]->gameObject();
    s.Begin();
    // Lets everyone start while active, so the later counts measure only the update passes.
    s.Step(1 / 60.f);
    probes[10]->gameObject().SetActive(false);
    probes[149]->gameObject().SetActive(false);
    probes[100]->SetEnabled(false);
    s.Step(1 / 60.f);  // the idle ones are passed over here
    log.clear();
    waker->wake = true;
    probes[100]->SetEnabled(true);
    s.Step(1 / 60.f);
    EXPECT_EQ(Count("p100:Update"), 1);
    EXPECT_EQ(Count("p149:Update"), 1);  // woken ahead of the pass: this very frame
    EXPECT_EQ(Count("p10:Update"), 0);   // behind it: from the next frame on
    s.Step(1 / 60.f);
    EXPECT_EQ(Count("p10:Update"), 1);
    EXPECT_EQ(Count("p149:Update"), 2);
    // Active the whole time, p0 is the yardstick: two Steps since the log was cleared, two
    // updates.
    EXPECT_EQ(Count("p0:Update"), 2);
}

TEST_F(LifecycleTest, WorldPoseReadAgainFollowsEveryAncestorsChange) {
    Scene s;
    auto* a = s.CreateObject("a");
    auto* b = s.CreateObject("b", &a->transform());
    auto* c = s.CreateObject("c", &b->transform());
    auto* d = s.CreateObject("d");
    c->transform().SetLocalPosition({1, 0, 0});
    // c stays a child of b throughout, so t.parent() is never null in the checks below; only the
    // ancestors above b change.
    Transform& t = c->transform();
    auto expectFresh = [&](const char* after) {
        SCOPED_TRACE(after);
        const glm::vec3 p = t.position();  // read twice: the second comes from what the first kept
        // Recomputed from the local position through the parent, so a kept world position that
        // missed an ancestor's change would differ. The comparison is exact: both ways must do the
        // same arithmetic.
        const glm::vec3 fresh = t.parent()->TransformPoint(t.localPosition());
        EXPECT_EQ(t.position(), fresh);
        EXPECT_EQ(p, fresh);
        const glm::quat q = t.parent()->parent() ? t.parent()->parent()->rotation() * t.parent()->localRotation() * t.localRotation()
                                                 : t.parent()->localRotation() * t.localRotation();
        // The dot product of two equal unit quaternions is 1. The opposite sign would describe the
        // same turn but give -1, so the sign must agree as well.
        EXPECT_NEAR(glm::dot(t.rotation(), q), 1.f, 1e-6f);
        std::vector<const Transform*> chain;
        // Inserting at the front puts the root first; the scales are then multiplied from the root
        // down, since another order could round differently and fail the exact comparison.
        for (const Transform* u = &t; u; u = u->parent()) chain.insert(chain.begin(), u);
        glm::vec3 scale = chain.front()->localScale();
        for (std::size_t i = 1; i < chain.size(); ++i) scale = scale * chain[i]->localScale();
        EXPECT_EQ(t.lossyScale(), scale);
    };
    expectFresh("start");
    a->transform().SetLocalPosition({2, 3, 0});
    expectFresh("grandparent moved");
    a->transform().SetLocalEulerAngles({0, 0, 90});
    expectFresh("grandparent turned");
    b->transform().SetLocalScale({2, 2, 1});
    expectFresh("parent scaled");
    b->transform().SetParent(&d->transform());
    d->transform().SetPosition({-1, 5, 0});
    expectFresh("parent moved under another");
    t.SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    expectFresh("itself turned");
    d->transform().SetLocalEulerAngles({0, 0, 30});
    expectFresh("new grandparent turned");
    // Two changes before one check: the world position just set has to be dropped again when the
    // parent's scale changes right after it.
    t.SetPosition({4, 4, 0});
    b->transform().SetLocalScale({1, 3, 1});
    expectFresh("itself moved, parent scaled again");
    b->transform().SetParent(&a->transform(), false);
    expectFresh("parent taken back under a turned one, keeping its local pose");
    b->transform().SetParent(nullptr, false);
    expectFresh("parent made a root");
}

// A parent that neither turns nor scales is passed through without rotating by it: the result must
// keep the full product's bits, signed zeros and infinities included (replays depend on them).
TEST_F(LifecycleTest, UnturnedParentsKeepTheFullProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 points[] = {{1.5f, -2.25f, 0.f}, {-0.f, 0.f, -0.f}, {0.f, -0.f, 3.f}, {inf, -1.f, 0.f}, {1e-30f, -1e30f, -0.f}};
    // Adding zero is not always harmless to the bits: -0 + 0 is +0, while -0 + -0 stays -0. An
    // offset of either sign must therefore still be added.
    const glm::vec3 offsets[] = {{0.f, 0.f, 0.f}, {-0.f, -0.f, -0.f}, {0.f, -0.f, 0.f}, {0.25f, -7.f, 0.f}};
    // Both compare equal to the identity, but their zero parts differ in sign, which can carry
    // through a product into the sign of a zero result.
    const glm::quat turns[] = {{1.f, 0.f, 0.f, 0.f}, {1.f, -0.f, -0.f, -0.f}};
    auto sameBits = [](const glm::vec3& a, const glm::vec3& b) {
        // Bits and not ==, because == calls 0 and -0 equal and calls a NaN unequal to itself.
        return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
               std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
               std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
    };
    Scene s;
    Transform& t = s.CreateObject("parent")->transform();
    for (const glm::quat& q : turns)
        for (const glm::vec3& o : offsets)
            for (const glm::vec3& p : points) {
                SCOPED_TRACE(testing::Message() << "q.x " << q.x << " offset " << o.x << "," << o.y << "," << o.z << " point "
                                                << p.x << "," << p.y << "," << p.z);
                t.SetLocalRotation(q);
                t.SetLocalPosition(o);
                // The multiplication by one stands for the parent's scale, which this test leaves
                // unset, and the order is that of the full product: scale, turn, offset.
                const glm::vec3 forward = q * (glm::vec3(1.f) * p) + o;
                EXPECT_TRUE(sameBits(t.TransformPoint(p), forward));
                const glm::vec3 back = glm::inverse(q) * (p - o);
                EXPECT_TRUE(sameBits(t.InverseTransformPoint(p), back));
            }
}

// Points in and out of chains as deep as a world ever makes them, and deeper, agree with the
// chain's matrices.
TEST_F(LifecycleTest, PointsThroughDeepChainsMatchTheMatrices) {
    for (int depth : {1, 2, 16, 17, 40}) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        Scene s;
        Transform* t = nullptr;
        for (int i = 0; i < depth; ++i) {
            // t is null in the first round, which makes the first link a root; each later link
            // becomes the child of the one before.
            Transform& next = s.CreateObject("link", t)->transform();
            next.SetLocalPosition({0.1f * static_cast<float>(i % 3), i % 2 ? 0.f : -0.2f, 0.f});
            if (i % 4 == 1) next.SetLocalEulerAngles({0, 0, 7.f * static_cast<float>(i)});
            // Uneven scales with turned links further down produce shear, which no single
            // position, rotation and scale can hold, so the chain can't be folded into one such
            // pose.
            if (i % 5 == 2) next.SetLocalScale({1.01f, 0.99f, 1.f});
            t = &next;
        }
        const glm::vec3 p{0.5f, -1.25f, 0.f};
        const glm::vec3 out = t->TransformPoint(p);
        const glm::vec4 expectedOut = t->localToWorldMatrix() * glm::vec4(p, 1.f);
        const glm::vec3 back = t->InverseTransformPoint(p);
        const glm::vec4 expectedBack = t->worldToLocalMatrix() * glm::vec4(p, 1.f);
        // Only x and y are compared: the links move and turn within the plane and p has z = 0, so
        // z carries nothing.
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(out[k], expectedOut[k], 1e-4f);
            EXPECT_NEAR(back[k], expectedBack[k], 1e-4f);
        }
    }
}

// Passes skip a behaviour whose kind has no such step; when the list closes up over destroyed
// behaviours, the ones moved into their slots still get every step they have.
TEST_F(LifecycleTest, StepsAKindLacksAreSkippedAndSlotsThatMoveKeepTheirSteps) {
    struct Late : Behaviour {
        int late = 0, fixed = 0;
        void LateUpdate() override { ++late; }
        void FixedUpdate() override { ++fixed; }
    };
    Scene s;
    auto* plain = s.CreateObject("plain")->AddComponent<Probe>();  // Update only
    auto* late = s.CreateObject("late")->AddComponent<Late>();
    s.Begin();
    for (int i = 0; i < 3; ++i) s.Step(0.025f);
    EXPECT_EQ(Count("plain:Update"), 3);
    EXPECT_EQ(late->late, 3);
    // Fixed steps need not pair one to one with frames, so they get a lower bound while LateUpdate
    // is counted exactly.
    EXPECT_GE(late->fixed, 2);
    s.Destroy(&plain->gameObject());
    s.Step(0.025f);  // the destroyed one's slot is closed up at the end of this frame
    // Added after the list has closed up, so it shows that a newcomer and the behaviour that moved
    // both keep their own steps.
    auto* second = s.CreateObject("second")->AddComponent<Late>();
    const int fixedBefore = late->fixed;
    for (int i = 0; i < 10; ++i) s.Step(0.025f);
    // 3 frames before the destruction, 1 during it and 10 after: none is lost in the move.
    EXPECT_EQ(late->late, 14);
    EXPECT_GE(late->fixed - fixedBefore, 10);
    EXPECT_EQ(second->late, 10);
    EXPECT_GE(second->fixed, 9);
}
