/*
 * Checks that tweens and spawned objects stop using the heap once a first pass has filled the
 * engine's pools. The global allocation operators are replaced for the whole test program and add
 * to a counter while a flag is on. Both tests run a workload once uncounted, then run the same
 * lambda again through AllocationsOf and expect zero. The uncounted pass must come first, since
 * the second can only reuse what it left behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "TweenFixture.h"

// Counts heap allocations while a test asks for it.
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The other replaced forms of new end up here, so a request counts once whichever form made it.
// malloc(0) may return null, which would read as a failure, so an empty request asks for 1 byte.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
// Memory now comes from malloc, so each form of delete has to hand it to free. Releases are not
// counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;

namespace {

template <class F>
long AllocationsOf(F&& run) {
    g_allocations = 0;
    g_counting = true;
    run();
    g_counting = false;
    return g_allocations;
}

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
        // The two 0.2 s loops end at 0.4 s, and so does the delayed tween (0.1 + 0.3), so 0.5 s
        // finishes them all before the next round.
        Run(0.5f);
    };
    round();
    const std::size_t pool = tweens().poolSize();
    EXPECT_EQ(AllocationsOf(round), 0);
    // 32 objects over two rounds give 64: a tween with two loops completes once, not once per
    // loop.
    EXPECT_EQ(done, 64);
    EXPECT_EQ(tweens().poolSize(), pool);
}

struct Mover : Behaviour {};

// A wave as enemies make it: objects with children and components, a sequence with a callback
// flying each in, all destroyed before the next; the second wave finds all its memory pooled.
TEST_F(PoolTest, NoAllocationPerSpawnedObjectAfterTheFirstWave) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer pooled blocks come from the heap";
#endif
    int arrived = 0;
    std::vector<GameObject*> spawned;
    spawned.reserve(16);
    auto wave = [&] {
        spawned.clear();
        for (int i = 0; i < 16; ++i) {
            GameObject* go = scene->CreateObject("enemy", &tr());
            go->AddComponent<Mover>();
            for (int k = 0; k < 3; ++k) scene->CreateObject("part", &go->transform())->AddComponent<Mover>();
            Tween& seq = Tweens::Sequence();
            seq.Append(Tweens::LocalMove(go->transform(), {1, 0, 0}, 0.1f));
            seq.Append(Tweens::LocalMove(go->transform(), {1, 1, 0}, 0.1f));
            seq.AppendCallback([&arrived] { ++arrived; });
            seq.SetTarget(go);
            spawned.push_back(go);
        }
        // The two 0.1 s moves end at 0.2 s, so the callback has run before the objects are
        // destroyed.
        Run(0.3f);
        for (GameObject* go : spawned) scene->Destroy(go);
        Run(0.1f);
    };
    wave();
    EXPECT_EQ(AllocationsOf(wave), 0);
    EXPECT_EQ(arrived, 32);
    EXPECT_EQ(tr().childCount(), 0);
}

}  // namespace
