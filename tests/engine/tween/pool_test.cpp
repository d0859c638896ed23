/*
 * Proves that tweens stop touching the heap once the pool is warm. The global allocation operators
 * are replaced for the whole program, but they count only while g_counting is set. The test runs
 * the same workload twice and counts the second round alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "TweenFixture.h"

// Counts heap allocations while a test asks for it.
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which callers would take for a failed allocation, so a zero size
    // asks for one byte.
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;

namespace {

using PoolTest = TweenFixture;

TEST_F(PoolTest, NoAllocationPerTweenAfterWarmUp) {
    std::vector<GameObject*> objs;
    for (int i = 0; i < 32; ++i) objs.push_back(scene->CreateObject("o"));
    int done = 0;
    float value = 0.f;
    auto round = [&] {
        for (GameObject* go : objs) {
            Tweens::LocalMove(go->transform(), {1, 2, 0}, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([&done] { ++done; });
            Tweens::LocalRotate(go->transform(), {0, 0, 90}, 0.1f).SetEase(Ease::OutBack);
        }
        Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.f, 0.3f).SetDelay(0.1f);
        // The longest tweens take 0.4 s (two 0.2 s legs, or 0.1 s delay plus 0.3 s), so the round
        // ends with all of them finished and their slots free for the next.
        Run(0.5f);
    };
    round();
    const std::size_t pool = tweens().poolSize();
    g_allocations = 0;
    g_counting = true;
    round();
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    // 32 moves per round over two rounds; a yoyo completes once, not once per leg.
    EXPECT_EQ(done, 64);
    EXPECT_EQ(tweens().poolSize(), pool);
}

}  // namespace
