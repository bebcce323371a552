#pragma once

// MvkString: the crowd core's byte string, its storage from a MemoryAllocator.

#include <mvkCore/Export.h>
#include <mvkCore/MemoryAllocator.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace mvk {

// Byte string whose storage comes from the allocator it was made with. A null allocator means
// the default one. Null text is taken as empty text.
class MVK_CORE_API MvkString {
  public:
    explicit MvkString(MemoryAllocator* allocator);
    MvkString(const char* text, MemoryAllocator* allocator);
    MvkString(const std::string& text, MemoryAllocator* allocator);
    // A copy uses the allocator of the original.
    MvkString(const MvkString& other);
    MvkString(MvkString&& other) noexcept;
    ~MvkString();

    // Assignment replaces the text and keeps this string's own allocator.
    MvkString& operator=(const MvkString& other);
    MvkString& operator=(MvkString&& other);
    MvkString& operator=(const char* text);
    MvkString& operator+=(const char* text);
    MvkString& operator+=(const MvkString& other);

    // NUL-terminated; valid while the string is unchanged. Never null.
    const char* c_str() const { return data_ != nullptr ? data_ : ""; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    MemoryAllocator* allocator() const { return allocator_; }

  private:
    void assign(const char* text, size_t length);
    void append(const char* text, size_t length);

    MemoryAllocator* allocator_;
    char* data_;
    size_t size_;
};

// Order of unsigned bytes, a shorter prefix first. Inline: map lookups compare short names
// many times over, where a call into the library and one into memcmp cost more than the bytes.
inline bool operator<(const MvkString& left, const MvkString& right) {
    const size_t shorter = left.size() < right.size() ? left.size() : right.size();
    const unsigned char* a = reinterpret_cast<const unsigned char*>(left.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(right.c_str());
    // Names usually differ early; a long common prefix goes to memcmp.
    const size_t head = shorter < 16 ? shorter : 16;
    for (size_t i = 0; i < head; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i];
        }
    }
    if (shorter > head) {
        const int order = std::memcmp(a + head, b + head, shorter - head);
        if (order != 0) {
            return order < 0;
        }
    }
    return left.size() < right.size();
}

inline bool operator==(const MvkString& left, const MvkString& right) {
    return left.size() == right.size() &&
           std::memcmp(left.c_str(), right.c_str(), left.size()) == 0;
}

inline bool operator!=(const MvkString& left, const MvkString& right) {
    return !(left == right);
}

}  // namespace mvk
