#pragma once

// Crowd core
#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/MvkString.h>

#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <utility>

namespace mvk::redshiftplugin {

// Orders keys with the crowd core's own string order, so iteration matches what the procedural
// expects when the entries are copied into the parameter record.
struct MvkStringLess {
    bool operator()(const mvk::MvkString& a, const mvk::MvkString& b) const { return a < b; }
};

// Each entry of the map is allocated on its own from the crowd core's string allocator, as its
// strings are: a crowd of thousands of proxies makes and frees millions of entries, which that
// allocator's pools serve for a fraction of what the C heap asks. One process-wide allocator, so
// an entry made in one module may go in another.
template <class T>
struct ShadingEngineEntryAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 8, "the crowd core's blocks are aligned to 8 bytes");

    ShadingEngineEntryAllocator() noexcept = default;
    template <class U>
    ShadingEngineEntryAllocator(const ShadingEngineEntryAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(mvk::getStringAllocator()->allocate(n * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t) noexcept {
        mvk::getStringAllocator()->deallocate(pointer);
    }

    template <class U>
    bool operator==(const ShadingEngineEntryAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const ShadingEngineEntryAllocator<U>&) const noexcept {
        return false;
    }
};

// Shading engine node name -> unique shading engine name. Both sides are made with the crowd
// core's string allocator (see makeShadingEngineString).
using ShadingEngineMap =
    std::map<mvk::MvkString, mvk::MvkString, MvkStringLess,
             ShadingEngineEntryAllocator<std::pair<const mvk::MvkString, mvk::MvkString>>>;

// A key or value for ShadingEngineMap, bound to the allocator the crowd core wants for them.
inline mvk::MvkString makeShadingEngineString(const char* text) {
    return mvk::MvkString(text, mvk::getStringAllocator());
}
inline mvk::MvkString makeShadingEngineString(const std::string& text) {
    return mvk::MvkString(text, mvk::getStringAllocator());
}

}  // namespace mvk::redshiftplugin
