#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Small blocks for things a running game makes and destroys by the hundred (game objects, their
// components, liveness tokens): freed blocks go on a free list of their size class and new ones
// are carved from chunks, so a wave of spawns after warm-up reaches the heap rarely or never.
// Blocks above kLargest bytes come straight from the heap. Safe to use from any thread.
namespace BlockPool {
constexpr std::size_t kLargest = 4096;
void* Take(std::size_t size);
// size: the size the block was taken with.
void Give(void* p, std::size_t size) noexcept;
}  // namespace BlockPool

// The pool as a standard allocator, for containers and allocate_shared.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// A vector whose storage comes from the pool (up to kLargest bytes).
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace engine
