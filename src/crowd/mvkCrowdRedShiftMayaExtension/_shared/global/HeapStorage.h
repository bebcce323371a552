#pragma once

// Element storage on the C runtime heap, shared by the growable arrays of the extension. Growing
// copies every element before any original goes, so running out of memory halfway leaves the
// array exactly as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace mvk::redshiftplugin {

// Raw storage for n elements; std::bad_alloc when it cannot be had.
template <class T>
T* allocateElements(uint64_t n) {
    if (n > (std::numeric_limits<size_t>::max)() / sizeof(T)) {
        throw std::bad_alloc();
    }
    auto* storage = static_cast<T*>(std::malloc(static_cast<size_t>(n) * sizeof(T)));
    if (storage == nullptr) {
        throw std::bad_alloc();
    }
    return storage;
}

// Destroys count elements in index order and releases the storage.
template <class T>
void destroyAndFree(T* storage, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        storage[i].~T();
    }
    std::free(storage);
}

// New storage for capacity elements holding copies of the first count of `from`, which stay as
// they are. On a throw nothing is left behind.
template <class T>
T* copyToNewStorage(const T* from, uint64_t count, uint64_t capacity) {
    T* fresh = allocateElements<T>(capacity);
    uint64_t built = 0;
    try {
        for (; built < count; ++built) {
            new (&fresh[built]) T(from[built]);
        }
    } catch (...) {
        destroyAndFree(fresh, built);
        throw;
    }
    return fresh;
}

}  // namespace mvk::redshiftplugin
