#pragma once

#include <mvkCore/Export.h>
#include <mvkCore/MemoryAllocator.h>

#include <cstddef>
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
    const char* c_str() const;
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

// Order of unsigned bytes, a shorter prefix first.
MVK_CORE_API bool operator<(const MvkString& left, const MvkString& right);
MVK_CORE_API bool operator==(const MvkString& left, const MvkString& right);
inline bool operator!=(const MvkString& left, const MvkString& right) {
    return !(left == right);
}

}  // namespace mvk
