#include "engine/core/BlockPool.h"

#include <array>
#include <mutex>
#include <new>

namespace engine::BlockPool {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer blocks come straight from the heap, so a block used after it was freed
// is reported instead of hidden by the pool.
void* Take(std::size_t size) { return ::operator new(size); }
void Give(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {

constexpr std::size_t kClass = alignof(std::max_align_t);  // every block keeps the heap's alignment
constexpr std::size_t kClasses = kLargest / kClass;
static_assert(kClasses > 0 && kLargest % kClass == 0, "the largest block is a whole number of classes");
constexpr std::size_t kChunkBytes = 16 * 1024;  // at least 4 blocks of the largest class

struct Node {
    Node* next;
};

struct Pools {
    std::mutex mutex;
    std::array<Node*, kClasses> free{};
    // Chunks live as long as the process, like the blocks carved from them: each starts with a
    // link to the one made before, so all stay reachable.
    void* chunks = nullptr;

    void Grow(std::size_t c) {
        const std::size_t block = (c + 1) * kClass;
        const std::size_t count = (kChunkBytes - kClass) / block;
        auto* chunk = static_cast<std::byte*>(::operator new(kClass + count * block));
        *reinterpret_cast<void**>(chunk) = chunks;
        chunks = chunk;
        // Linked lowest address first, so blocks are handed out in address order.
        for (std::size_t i = count; i-- > 0;) {
            auto* n = reinterpret_cast<Node*>(chunk + kClass + i * block);
            n->next = free[c];
            free[c] = n;
        }
    }
};

Pools& P() {
    // Never destroyed: objects of static scenes may give their blocks back after static teardown.
    static auto* pools = new Pools;
    return *pools;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kClass; }

}  // namespace

void* Take(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Pools& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.free[c]) p.Grow(c);
    Node* n = p.free[c];
    p.free[c] = n->next;
    return n;
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Pools& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* n = static_cast<Node*>(block);
    n->next = p.free[c];
    p.free[c] = n;
}
#endif

}  // namespace engine::BlockPool
