#pragma once

// MemoryAllocator: the crowd core's counting heap front with pooled small blocks.

#include <mvkCore/Export.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mvk {

// Heap front that counts what it hands out and takes back, so that tests can prove every string
// or buffer made through it was released. allocate() never returns null: it throws std::bad_alloc.
// Blocks are aligned to 8 bytes. Small blocks come from pools kept for reuse by the allocator;
// once none of them is in use, all but the last pool go back to the heap.
class MVK_CORE_API MemoryAllocator {
  public:
    explicit MemoryAllocator(const char* name);
    virtual ~MemoryAllocator();
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;

    virtual void* allocate(size_t bytes);
    // Null is accepted and ignored.
    virtual void deallocate(void* pointer);

    // Blocks handed out and not yet taken back.
    uint64_t liveAllocations() const;
    // Blocks handed out since the process started.
    uint64_t totalAllocations() const;
    const char* name() const { return name_; }

  private:
    struct Pools;

    const char* name_;
    Pools* pools_;
    // One counter per direction, so each call pays for a single atomic step; live is their
    // difference.
    std::atomic<uint64_t> given_{0};
    std::atomic<uint64_t> taken_{0};
};

// Process-wide allocators; callers pass them on and never release them.
MVK_CORE_API MemoryAllocator* getDefaultAllocator();
MVK_CORE_API MemoryAllocator* getStringAllocator();

}  // namespace mvk
