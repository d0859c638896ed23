#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/BlockPool.h"

using namespace engine;

namespace {

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

// Blocks of one size, each filled with its own byte: none overlaps another or loses its bytes.
void TakeFillCheck(std::size_t size, int count) {
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i) {
        void* p = BlockPool::Take(size);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p)) << size;
        std::memset(p, i & 0xff, size);
        blocks.push_back(p);
    }
    for (int i = 0; i < count; ++i) {
        const auto* b = static_cast<const unsigned char*>(blocks[static_cast<std::size_t>(i)]);
        for (std::size_t k = 0; k < size; ++k) ASSERT_EQ(b[k], i & 0xff) << "size " << size << " block " << i;
    }
    for (void* p : blocks) BlockPool::Give(p, size);
}

}  // namespace

TEST(BlockPool, BlocksOfEverySizeAreApartAlignedAndWhole) {
    // Small, class edges, the largest pooled, just above it and well above it (from the heap);
    // more blocks than one chunk holds.
    for (std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{17}, std::size_t{200},
                             BlockPool::kLargest, BlockPool::kLargest + 1, std::size_t{5000}})
        TakeFillCheck(size, 300);
    BlockPool::Give(nullptr, 32);  // a null block is ignored, as delete ignores it
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(BlockPool, AGivenBlockIsTakenAgainBySizesOfItsClass) {
    void* p = BlockPool::Take(40);
    BlockPool::Give(p, 40);
    void* q = BlockPool::Take(33);  // same 16-byte class
    EXPECT_EQ(q, p);
    BlockPool::Give(q, 33);
}
#endif

TEST(BlockPool, ThreadsTakeAndGiveAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int round = 0; round < 50; ++round) TakeFillCheck(static_cast<std::size_t>(24 + 8 * t), 40);
        });
    for (auto& th : threads) th.join();
}
