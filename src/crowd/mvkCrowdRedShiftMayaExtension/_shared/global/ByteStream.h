#pragma once

// Byte-level access to parameter blocks: little-endian, unaligned, NUL-terminated strings on every
// host. ByteStream writes blocks and reads trusted ones; BlockCursor reads untrusted ones.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace mvk {
namespace redshiftplugin {

namespace bytes {

#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kHostIsLittleEndian = false;
#else
constexpr bool kHostIsLittleEndian = true;
#endif

template <class U>
inline U byteSwap(U v) {
    U r = 0;
    for (unsigned i = 0; i < sizeof(U); ++i) {
        r = static_cast<U>((r << 8) | ((v >> (8 * i)) & 0xff));
    }
    return r;
}

template <size_t N>
struct UnsignedOfSize;
template <>
struct UnsignedOfSize<1> {
    using type = uint8_t;
};
template <>
struct UnsignedOfSize<2> {
    using type = uint16_t;
};
template <>
struct UnsignedOfSize<4> {
    using type = uint32_t;
};
template <>
struct UnsignedOfSize<8> {
    using type = uint64_t;
};

// Floats travel as their bit pattern, so NaN payloads and -0.0 survive.
template <class T>
inline void store(uint8_t* p, T value) {
    static_assert(std::is_arithmetic<T>::value, "blocks carry numbers only");
    using U = typename UnsignedOfSize<sizeof(T)>::type;
    U u;
    std::memcpy(&u, &value, sizeof(T));
    if (!kHostIsLittleEndian) {
        u = byteSwap(u);
    }
    std::memcpy(p, &u, sizeof(T));
}

template <class T>
inline T load(const uint8_t* p) {
    static_assert(std::is_arithmetic<T>::value, "blocks carry numbers only");
    using U = typename UnsignedOfSize<sizeof(T)>::type;
    U u;
    std::memcpy(&u, p, sizeof(T));
    if (!kHostIsLittleEndian) {
        u = byteSwap(u);
    }
    T value;
    std::memcpy(&value, &u, sizeof(T));
    return value;
}

// Copies n bytes with a few overlapping fixed-size moves: block items are mostly short strings,
// for which a call into memcpy costs more than the copy.
template <size_t N>
inline void copyFixed(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, N);
}

#if defined(__SSE2__) || defined(_M_X64)
template <>
inline void copyFixed<16>(uint8_t* to, const uint8_t* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}
#endif

inline uint8_t* putBytes(uint8_t* to, const void* source, size_t n) {
    const uint8_t* from = static_cast<const uint8_t*>(source);
    if (n <= 16) {
        if (n >= 8) {
            copyFixed<8>(to, from);
            copyFixed<8>(to + n - 8, from + n - 8);
        } else if (n >= 4) {
            copyFixed<4>(to, from);
            copyFixed<4>(to + n - 4, from + n - 4);
        } else if (n != 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    } else if (n <= 32) {
        copyFixed<16>(to, from);
        copyFixed<16>(to + n - 16, from + n - 16);
    } else if (n <= 64) {
        copyFixed<16>(to, from);
        copyFixed<16>(to + 16, from + 16);
        copyFixed<16>(to + n - 32, from + n - 32);
        copyFixed<16>(to + n - 16, from + n - 16);
    } else {
        std::memcpy(to, from, n);
    }
    return to + n;
}

template <class T>
inline uint8_t* put(uint8_t* to, T value) {
    store(to, value);
    return to + sizeof(T);
}

// A string with its NUL, which c_str() already holds.
inline uint8_t* putString(uint8_t* to, const std::string& text) {
    return putBytes(to, text.c_str(), text.size() + 1);
}

inline unsigned lowestSetBit(uint64_t v) {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(v));
#else
    unsigned n = 0;
    while ((v & 1) == 0) {
        v >>= 1;
        ++n;
    }
    return n;
#endif
}

// Index of the first NUL among the `limit` bytes at p, or `limit` when there is none. Never
// looks at a byte past the limit. Short strings are scanned a word at a time inline, the rest
// of a long one by memchr.
inline size_t findNul(const uint8_t* p, size_t limit) {
    if (limit != 0 && p[0] == 0) {
        return 0;  // an empty string, the commonest kind in a block
    }
    size_t i = 0;
    for (; i + 8 <= limit && i < 32; i += 8) {
        const uint64_t v = load<uint64_t>(p + i);
        const uint64_t zero = (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
        if (zero != 0) {
            return i + (lowestSetBit(zero) >> 3);
        }
    }
    if (limit - i > 8) {
        const void* nul = std::memchr(p + i, 0, limit - i);
        return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : limit;
    }
    for (; i < limit; ++i) {
        if (p[i] == 0) {
            return i;
        }
    }
    return limit;
}

}  // namespace bytes

// Writing: a growable buffer. The block writer knows the block's length before it writes, claims
// it in one piece and fills it, so a block costs one allocation, and copyOut hands that buffer
// over instead of copying it.
// Reading: a borrowed pointer and a position, no length; only for blocks known to be sound.
class ByteStream {
  public:
    ByteStream() = default;
    explicit ByteStream(const uint8_t* data) : read_(data) {}
    ~ByteStream() { delete[] buffer_; }
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Room for `total` bytes in all, allocated once.
    void reserve(uint64_t total) {
        if (total > capacity_) {
            reallocate(total);
        }
    }

    // The next n bytes of the buffer, to be filled by the caller.
    uint8_t* claim(uint64_t n) {
        if (capacity_ - size_ < n) {
            reallocate(size_ + n > 2 * capacity_ ? size_ + n : 2 * capacity_);
        }
        uint8_t* p = buffer_ + size_;
        size_ += n;
        return p;
    }

    template <class T>
    void appendValue(T value) {
        bytes::store(claim(sizeof(T)), value);
    }

    void appendString(const std::string& text) { bytes::putString(claim(text.size() + 1), text); }

    uint64_t size() const { return size_; }

    // Hands out a buffer of exactly size() bytes from operator new[]; the stream is empty after.
    void copyOut(uint8_t*& data, uint64_t& size) {
        if (size_ != capacity_) {
            reallocate(size_);
        }
        data = buffer_;
        size = size_;
        buffer_ = nullptr;
        size_ = capacity_ = 0;
    }

    template <class T>
    void readValue(T& value) {
        value = bytes::load<T>(read_ + position_);
        position_ += sizeof(T);
    }

    const uint8_t* readBytes(size_t n) {
        const uint8_t* p = read_ + position_;
        position_ += n;
        return p;
    }

    uint8_t readByte() { return read_[position_++]; }

    // Advances past a string of `length` bytes and its NUL.
    const char* skipString(size_t length) {
        const char* p = reinterpret_cast<const char*>(read_ + position_);
        position_ += length + 1;
        return p;
    }

    // The length of the string at the read position, found by its NUL.
    size_t stringLength() const {
        return std::strlen(reinterpret_cast<const char*>(read_ + position_));
    }

    uint64_t position() const { return position_; }

  private:
    void reallocate(uint64_t capacity) {
        uint8_t* fresh = new uint8_t[capacity];
        if (size_ != 0) {
            std::memcpy(fresh, buffer_, size_);
        }
        delete[] buffer_;
        buffer_ = fresh;
        capacity_ = capacity;
    }

    uint8_t* buffer_ = nullptr;
    uint64_t size_ = 0;
    uint64_t capacity_ = 0;
    const uint8_t* read_ = nullptr;
    uint64_t position_ = 0;
};

enum class BlockFault : uint8_t { None, PastEnd, NoTerminator, NotABool, TrailingBytes, KeyOrder };

// A bounds-checked view of an untrusted block. Every read goes through take(); the first fault
// sticks, later reads return zero and leave the position where the fault happened, so a whole
// record can be read and checked once at the end.
class BlockCursor {
  public:
    BlockCursor(const uint8_t* data, uint64_t size)
        : data_(data), size_(data ? size : 0), limit_(size_) {}

    bool ok() const { return fault_ == BlockFault::None; }
    BlockFault fault() const { return fault_; }
    uint64_t offset() const { return offset_; }
    uint64_t size() const { return size_; }

    // The one bounds check. `item` names what is being read for the error; a `group` with an
    // index names an element of a repeated item ("shadingEngineNames[3].key").
    const uint8_t* take(uint64_t n, const char* item, const char* group = nullptr,
                        int64_t index = -1, BlockFault onShort = BlockFault::PastEnd) {
        if (n > limit_ - offset_) {
            fail(onShort, item, group, index, n);
            return nullptr;
        }
        const uint8_t* p = data_ + offset_;
        offset_ += n;
        return p;
    }

    template <class T>
    T readValue(const char* item, const char* group = nullptr, int64_t index = -1) {
        const uint8_t* p = take(sizeof(T), item, group, index);
        return p ? bytes::load<T>(p) : T();
    }

    // A bool byte other than 0 or 1 is damage: no record can hold it and write it back.
    uint8_t readBool(const char* item) {
        const uint8_t* p = take(1, item);
        if (p == nullptr) {
            return 0;
        }
        if (*p > 1) {
            offset_ -= 1;
            fail(BlockFault::NotABool, item, nullptr, -1, *p);
            return 0;
        }
        return *p;
    }

    // The string's bytes without the NUL; a string whose NUL lies past the end needs more bytes
    // than are left, so the bounds check refuses it.
    const char* readString(size_t& length, const char* item, const char* group = nullptr,
                           int64_t index = -1) {
        length = 0;
        const uint64_t left = limit_ - offset_;
        const uint64_t need = bytes::findNul(data_ + offset_, left) + 1;
        const uint8_t* p = take(need, item, group, index, BlockFault::NoTerminator);
        if (p == nullptr) {
            return nullptr;
        }
        length = need - 1;
        return reinterpret_cast<const char*>(p);
    }

    // A map key that does not sort after the key before it: no writer makes one, and a record
    // read from it would not write back the same bytes. Reported at the key.
    void failKeyOrder(uint64_t keyOffset, const char* group, int64_t index) {
        if (fault_ == BlockFault::None) {
            offset_ = keyOffset;
            fail(BlockFault::KeyOrder, "key", group, index, 0);
        }
    }

    // Bytes after the last item are damage too.
    bool expectEnd(const char* item) {
        if (fault_ == BlockFault::None && offset_ != size_) {
            fail(BlockFault::TrailingBytes, item, nullptr, -1, size_ - offset_);
        }
        return ok();
    }

    // Composed only on failure, so checking a good block allocates nothing.
    std::string errorItem() const;
    std::string errorMessage() const;

  private:
    void fail(BlockFault fault, const char* item, const char* group, int64_t index,
              uint64_t detail) {
        if (fault_ != BlockFault::None) {
            return;
        }
        // Nothing is left to read after a fault, so later reads fail without a test of their own.
        limit_ = offset_;
        fault_ = fault;
        item_ = item;
        group_ = group;
        index_ = index;
        detail_ = detail;
    }

    const uint8_t* data_;
    uint64_t size_;
    uint64_t limit_;
    uint64_t offset_ = 0;
    BlockFault fault_ = BlockFault::None;
    const char* item_ = nullptr;
    const char* group_ = nullptr;
    int64_t index_ = -1;
    uint64_t detail_ = 0;  // bytes needed, the bad byte, or bytes left over
};

}  // namespace redshiftplugin
}  // namespace mvk
