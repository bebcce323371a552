// MemoryAllocator's size-class pools, counts and the heap fallback.

#include <mvkCore/MemoryAllocator.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define MVK_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MVK_PLAIN_HEAP 1
#endif
#endif

namespace mvk {

namespace {

// Under the address sanitizer every block goes to the heap on its own, so that the sanitizer
// sees each one.
#if defined(MVK_PLAIN_HEAP)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Every block starts with a header word: the block's size class, or 0 for a block that came
// from the heap on its own. The caller's bytes follow it.
constexpr size_t kHeader = sizeof(uint64_t);
// Size classes are multiples of kGrain bytes, header included, up to kClasses * kGrain.
constexpr size_t kGrain = 8;
constexpr size_t kClasses = 32;
constexpr size_t kRegionBytes = 64 * 1024;
// A region starts with the link to the region before it, padded to one grain.
constexpr size_t kRegionLink = kGrain;

uint64_t& headerOf(void* pointer) {
    return *reinterpret_cast<uint64_t*>(static_cast<char*>(pointer) - kHeader);
}

void*& nextFree(void* pointer) {
    return *static_cast<void**>(pointer);
}

}  // namespace

// Small blocks, carved from regions of kRegionBytes and kept on one free list per size class.
// A spin lock guards them: the critical sections are a few instructions long.
struct MemoryAllocator::Pools {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    void* freeLists[kClasses + 1] = {};
    char* next = nullptr;
    char* end = nullptr;
    // The newest region; each one links to the one before.
    char* regions = nullptr;
    uint64_t inUse = 0;

    void lock() {
        while (busy.test_and_set(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
    void unlock() { busy.clear(std::memory_order_release); }

    // Under the lock. Throws std::bad_alloc when the heap refuses a new region.
    void* take(size_t sizeClass) {
        void* pointer = freeLists[sizeClass];
        if (pointer != nullptr) {
            freeLists[sizeClass] = nextFree(pointer);
        } else {
            const size_t bytes = sizeClass * kGrain;
            if (static_cast<size_t>(end - next) < bytes) {
                addRegion();
            }
            pointer = next + kHeader;
            next += bytes;
            headerOf(pointer) = sizeClass;
        }
        ++inUse;
        return pointer;
    }

    // Under the lock.
    void give(void* pointer, size_t sizeClass) {
        nextFree(pointer) = freeLists[sizeClass];
        freeLists[sizeClass] = pointer;
        if (--inUse == 0) {
            keepOnlyNewestRegion();
        }
    }

    void addRegion() {
        char* region = static_cast<char*>(std::malloc(kRegionBytes));
        if (region == nullptr) {
            throw std::bad_alloc();
        }
        *reinterpret_cast<char**>(region) = regions;
        regions = region;
        next = region + kRegionLink;
        end = region + kRegionBytes;
    }

    // Nothing is in use: the memory goes back to the heap, but for one region so that a string
    // made and dropped over and over does not fetch and free a region each time.
    void keepOnlyNewestRegion() {
        if (regions == nullptr) {
            return;
        }
        char* older = *reinterpret_cast<char**>(regions);
        while (older != nullptr) {
            char* before = *reinterpret_cast<char**>(older);
            std::free(older);
            older = before;
        }
        *reinterpret_cast<char**>(regions) = nullptr;
        next = regions + kRegionLink;
        end = regions + kRegionBytes;
        std::memset(freeLists, 0, sizeof(freeLists));
    }

    ~Pools() {
        while (regions != nullptr) {
            char* before = *reinterpret_cast<char**>(regions);
            std::free(regions);
            regions = before;
        }
    }
};

MemoryAllocator::MemoryAllocator(const char* name)
    : name_(name != nullptr ? name : ""), pools_(kPooled ? new Pools() : nullptr) {}

MemoryAllocator::~MemoryAllocator() {
    delete pools_;
}

void* MemoryAllocator::allocate(size_t bytes) {
    if (bytes == 0) {
        bytes = 1;
    }
    if (pools_ == nullptr) {
        void* pointer = std::malloc(bytes);
        if (pointer == nullptr) {
            throw std::bad_alloc();
        }
        given_.fetch_add(1, std::memory_order_relaxed);
        return pointer;
    }
    if (bytes > kClasses * kGrain - kHeader) {
        if (bytes > static_cast<size_t>(-1) - kHeader) {
            throw std::bad_alloc();
        }
        char* block = static_cast<char*>(std::malloc(bytes + kHeader));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        void* pointer = block + kHeader;
        headerOf(pointer) = 0;
        pools_->lock();
        given_.store(given_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        pools_->unlock();
        return pointer;
    }
    const size_t sizeClass = (bytes + kHeader + kGrain - 1) / kGrain;
    pools_->lock();
    void* pointer;
    try {
        pointer = pools_->take(sizeClass);
    } catch (...) {
        pools_->unlock();
        throw;
    }
    // Counted under the lock, so a plain add is enough.
    given_.store(given_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    pools_->unlock();
    return pointer;
}

void MemoryAllocator::deallocate(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    if (pools_ == nullptr) {
        std::free(pointer);
        taken_.fetch_add(1, std::memory_order_release);
        return;
    }
    const uint64_t sizeClass = headerOf(pointer);
    if (sizeClass == 0) {
        std::free(static_cast<char*>(pointer) - kHeader);
    }
    pools_->lock();
    if (sizeClass != 0) {
        pools_->give(pointer, static_cast<size_t>(sizeClass));
    }
    taken_.store(taken_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    pools_->unlock();
}

uint64_t MemoryAllocator::liveAllocations() const {
    if (pools_ == nullptr) {
        // Taken first, and given back with release: whatever block the first load counts as
        // taken is then counted as given too, so the difference never goes below zero.
        const uint64_t taken = taken_.load(std::memory_order_acquire);
        return given_.load(std::memory_order_acquire) - taken;
    }
    pools_->lock();
    const uint64_t live =
        given_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_relaxed);
    pools_->unlock();
    return live;
}

uint64_t MemoryAllocator::totalAllocations() const {
    if (pools_ == nullptr) {
        return given_.load(std::memory_order_relaxed);
    }
    pools_->lock();
    const uint64_t total = given_.load(std::memory_order_relaxed);
    pools_->unlock();
    return total;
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
