#pragma once

// PODArray: a growable array of plain values that can cross a C boundary.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace mvk {

// Growable array of plain values: count, capacity, storage from malloc. Whoever owns it releases
// the storage with free (or release()); there is no destructor, so it can be shared across a C
// boundary.
template <class T>
struct PODArray {
    uint64_t count = 0;
    uint64_t capacity = 0;
    T* storage = nullptr;

    T& operator[](uint64_t i) { return storage[i]; }
    const T& operator[](uint64_t i) const { return storage[i]; }

    // Grows to 2 x capacity + 8 when full. False (and nothing changed) when storage cannot be had.
    bool append(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "elements are moved with memcpy");
        if (count == capacity && !grow()) {
            return false;
        }
        storage[count++] = value;
        return true;
    }

    void release() {
        std::free(storage);
        storage = nullptr;
        count = 0;
        capacity = 0;
    }

  private:
    bool grow() {
        const uint64_t newCapacity = 2 * capacity + 8;
        if (newCapacity > UINT64_MAX / sizeof(T) || newCapacity * sizeof(T) > SIZE_MAX) {
            return false;
        }
        T* grown = static_cast<T*>(std::malloc(static_cast<size_t>(newCapacity * sizeof(T))));
        if (grown == nullptr) {
            return false;
        }
        if (storage != nullptr) {
            std::memcpy(static_cast<void*>(grown), storage, static_cast<size_t>(count * sizeof(T)));
            std::free(storage);
        }
        storage = grown;
        capacity = newCapacity;
        return true;
    }
};

}  // namespace mvk
