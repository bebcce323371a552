#include <mvkCore/MemoryAllocator.h>

#include <cstdlib>
#include <new>

namespace mvk {

MemoryAllocator::MemoryAllocator(const char* name) : name_(name != nullptr ? name : "") {}

MemoryAllocator::~MemoryAllocator() = default;

void* MemoryAllocator::allocate(size_t bytes) {
    void* pointer = std::malloc(bytes != 0 ? bytes : 1);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    given_.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

void MemoryAllocator::deallocate(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    std::free(pointer);
    taken_.fetch_add(1, std::memory_order_release);
}

uint64_t MemoryAllocator::liveAllocations() const {
    // Taken first, and given back with release: whatever block the first load counts as taken
    // is then counted as given too, so the difference never goes below zero.
    const uint64_t taken = taken_.load(std::memory_order_acquire);
    return given_.load(std::memory_order_acquire) - taken;
}

uint64_t MemoryAllocator::totalAllocations() const {
    return given_.load(std::memory_order_relaxed);
}

// Never destroyed: strings in other libraries' static objects may still be released after this
// library's own statics are gone.
MemoryAllocator* getDefaultAllocator() {
    static MemoryAllocator* allocator = new MemoryAllocator("default");
    return allocator;
}

MemoryAllocator* getStringAllocator() {
    static MemoryAllocator* allocator = new MemoryAllocator("string");
    return allocator;
}

}  // namespace mvk
