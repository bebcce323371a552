// MvkString's storage and text operations.

#include <mvkCore/MvkString.h>

#include <cstring>
#include <new>
#include <utility>

namespace mvk {

namespace {

MemoryAllocator* orDefault(MemoryAllocator* allocator) {
    return allocator != nullptr ? allocator : getDefaultAllocator();
}

}  // namespace

MvkString::MvkString(MemoryAllocator* allocator)
    : allocator_(orDefault(allocator)), data_(nullptr), size_(0) {}

MvkString::MvkString(const char* text, MemoryAllocator* allocator) : MvkString(allocator) {
    if (text != nullptr) {
        assign(text, std::strlen(text));
    }
}

MvkString::MvkString(const std::string& text, MemoryAllocator* allocator) : MvkString(allocator) {
    assign(text.data(), text.size());
}

MvkString::MvkString(const MvkString& other) : MvkString(other.allocator_) {
    assign(other.c_str(), other.size_);
}

MvkString::MvkString(MvkString&& other) noexcept
    : allocator_(other.allocator_), data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

MvkString::~MvkString() {
    allocator_->deallocate(data_);
}

MvkString& MvkString::operator=(const MvkString& other) {
    if (this != &other) {
        assign(other.c_str(), other.size_);
    }
    return *this;
}

MvkString& MvkString::operator=(MvkString&& other) {
    if (this == &other) {
        return *this;
    }
    if (allocator_ != other.allocator_) {
        assign(other.c_str(), other.size_);
        return *this;
    }
    allocator_->deallocate(data_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
    return *this;
}

MvkString& MvkString::operator=(const char* text) {
    if (text == nullptr) {
        assign("", 0);
    } else {
        assign(text, std::strlen(text));
    }
    return *this;
}

MvkString& MvkString::operator+=(const char* text) {
    if (text != nullptr) {
        append(text, std::strlen(text));
    }
    return *this;
}

MvkString& MvkString::operator+=(const MvkString& other) {
    if (this == &other) {
        const MvkString copy(other);
        append(copy.c_str(), copy.size_);
    } else {
        append(other.c_str(), other.size_);
    }
    return *this;
}

// The text may point into this string's own storage, so the old block goes only after the copy.
void MvkString::assign(const char* text, size_t length) {
    if (length == 0) {
        allocator_->deallocate(data_);
        data_ = nullptr;
        size_ = 0;
        return;
    }
    char* fresh = static_cast<char*>(allocator_->allocate(length + 1));
    std::memcpy(fresh, text, length);
    fresh[length] = '\0';
    allocator_->deallocate(data_);
    data_ = fresh;
    size_ = length;
}

void MvkString::append(const char* text, size_t length) {
    if (length == 0) {
        return;
    }
    if (length > static_cast<size_t>(-1) - size_ - 1) {
        throw std::bad_alloc();
    }
    char* fresh = static_cast<char*>(allocator_->allocate(size_ + length + 1));
    if (size_ != 0) {
        std::memcpy(fresh, data_, size_);
    }
    std::memcpy(fresh + size_, text, length);
    fresh[size_ + length] = '\0';
    allocator_->deallocate(data_);
    data_ = fresh;
    size_ += length;
}

}  // namespace mvk
