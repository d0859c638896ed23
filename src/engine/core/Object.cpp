#include "engine/core/Object.h"

#include <cstddef>
#include <mutex>
#include <new>

namespace engine {

namespace {
int g_nextId = 1;

// Every object's liveness token lives in one shared block (control block and handle). Objects are
// made and destroyed by the hundred as waves spawn and die, so the blocks are kept on a free list
// and carved from chunks, instead of one heap allocation per object.
class HandleBlocks {
public:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kPerChunk = 256;

    void* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) Grow();
        Node* n = free_;
        free_ = n->next;
        return n;
    }
    void Give(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        Push(p);
    }

private:
    struct Node {
        Node* next;
    };
    struct alignas(std::max_align_t) Chunk {
        Chunk* next;
        alignas(std::max_align_t) std::byte blocks[kBlock * kPerChunk];
    };
    void Grow() {
        auto* c = new Chunk;
        c->next = chunks_;
        chunks_ = c;
        for (std::size_t i = kPerChunk; i-- > 0;) Push(c->blocks + i * kBlock);
    }
    void Push(void* p) {
        auto* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
    }
    std::mutex mutex_;
    Node* free_ = nullptr;
    Chunk* chunks_ = nullptr;  // kept for the life of the process, like the blocks carved from them
};

HandleBlocks& Blocks() {
    // Never destroyed: objects of static scenes may release their tokens after static teardown.
    static HandleBlocks* blocks = new HandleBlocks;
    return *blocks;
}

template <class T>
struct HandleAllocator {
    using value_type = T;
    HandleAllocator() = default;
    template <class U>
    HandleAllocator(const HandleAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n == 1 && sizeof(T) <= HandleBlocks::kBlock && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(Blocks().Take());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1 && sizeof(T) <= HandleBlocks::kBlock && alignof(T) <= alignof(std::max_align_t))
            Blocks().Give(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const HandleAllocator<U>&) const {
        return true;
    }
};

}  // namespace

Object::Object() : handle_(std::allocate_shared<ObjectHandle>(HandleAllocator<ObjectHandle>())), id_(g_nextId++) {
    handle_->ptr = this;
}

Object::~Object() { handle_->ptr = nullptr; }

}  // namespace engine
