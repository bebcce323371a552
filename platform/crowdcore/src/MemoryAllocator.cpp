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
    live_.fetch_add(1, std::memory_order_relaxed);
    total_.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

void MemoryAllocator::deallocate(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    std::free(pointer);
    live_.fetch_sub(1, std::memory_order_relaxed);
}

uint64_t MemoryAllocator::liveAllocations() const {
    return live_.load(std::memory_order_relaxed);
}

uint64_t MemoryAllocator::totalAllocations() const {
    return total_.load(std::memory_order_relaxed);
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
