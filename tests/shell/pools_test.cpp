/*
 * Tests a pool that has no list of its own: the children of a container are the pool, and an
 * inactive child is a free one. Hiding an object moves it to the front, and a request takes the
 * first free child of the wanted template, wakes it and moves it to the back. When none fits, a
 * new child is created. Sibling order therefore decides which object is reused next.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "shell/Extensions.h"
#include "ShellFixture.h"

using game::Extensions;

namespace {
// The builder captures the pointer, not a copy of the text, so the name must outlive the prefab;
// string literals do.
engine::Prefab Template(const char* name) {
    return engine::Prefab{name, [name](engine::Scene& s, engine::Transform* parent) { return s.CreateObject(name, parent); }};
}
}  // namespace

struct PoolsTest : ShellFixture {
    engine::Transform* container = nullptr;
    engine::Prefab a = Template("A");
    engine::Prefab b = Template("B");
    void SetUp() override {
        ShellFixture::SetUp();
        container = &scene->CreateObject("Container")->transform();
        scene->Begin();
    }
};

TEST_F(PoolsTest, FirstRequestCreatesAndAHiddenObjectIsReused) {
    engine::GameObject* first = Extensions::InstanceObject(container, a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "A");
    EXPECT_TRUE(first->activeSelf());
    // Leaves a rotation behind, to show that reuse hands the object out with its angles reset.
    first->transform().SetLocalEulerAngles({0.f, 0.f, 45.f});
    Extensions::HideObject(&first->transform());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(container->GetChild(0), &first->transform());
    engine::GameObject* again = Extensions::InstanceObject(container, a);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_NEAR(again->transform().localEulerAngles().z, 0.f, 1e-3f);
    EXPECT_EQ(container->childCount(), 1);
}

TEST_F(PoolsTest, FreeObjectOfAnotherTemplateIsSkipped) {
    engine::GameObject* freeA = Extensions::InstanceObject(container, a);
    Extensions::HideObject(&freeA->transform());
    engine::GameObject* newB = Extensions::InstanceObject(container, b);
    EXPECT_NE(newB, freeA);
    EXPECT_EQ(newB->name(), "B");
    // The free A stays hidden and in the pool, which is why the container then holds two children.
    EXPECT_FALSE(freeA->activeSelf());
    EXPECT_EQ(container->childCount(), 2);
}

TEST_F(PoolsTest, BusyPoolGrowsAndTakenObjectsGoLast) {
    engine::GameObject* x = Extensions::InstanceObject(container, a);
    engine::GameObject* y = Extensions::InstanceObject(container, a);
    EXPECT_NE(x, y);
    EXPECT_EQ(container->childCount(), 2);
    Extensions::HideObject(&y->transform());  // y first, x last
    Extensions::HideObject(&x->transform());  // x first, y second
    // Both are free and x stands first, so x is taken and moves to index 1, behind y.
    EXPECT_EQ(Extensions::InstanceObject(container, a), x);
    EXPECT_EQ(container->GetChild(1), &x->transform());
    EXPECT_EQ(container->childCount(), 2);
}

TEST_F(PoolsTest, HidingAnInactiveObjectMovesItToTheFront) {
    engine::GameObject* x = Extensions::InstanceObject(container, a);
    engine::GameObject* y = Extensions::InstanceObject(container, a);
    // Switched off directly, so the order is unchanged and HideObject still has to move it.
    y->SetActive(false);
    Extensions::HideObject(&y->transform());
    EXPECT_EQ(container->GetChild(0), &y->transform());
    EXPECT_FALSE(y->activeSelf());
    EXPECT_TRUE(x->activeSelf());
}
