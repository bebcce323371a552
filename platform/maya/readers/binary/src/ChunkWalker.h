#pragma once

// The IFF layer of Maya binary files: chunk headers, groups and their alignment, and a
// bounds-checked cursor over a chunk's data. Every read is checked against the enclosing group
// and the end of the file; a failure names the byte offset and the chunk.

#include <cstdint>
#include <string>
#include <string_view>

#include "ChunkSource.h"

namespace mayabinary::detail {

// A four-character tag as text; bytes outside printable ASCII show as \xNN.
std::string tagText(uint32_t tag);
constexpr uint32_t tagOf(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

struct Chunk {
    uint64_t offset = 0;  // of the header
    uint32_t tag = 0;
    uint64_t size = 0;  // data bytes (for a group: form type and children)
    uint64_t body = 0;  // first data byte
    bool group = false;
    bool cut = false;         // a group whose data the file ends inside of
    uint32_t form = 0;        // a group's form type
    uint64_t childBegin = 0;  // a group's first child
    uint64_t end = 0;         // one past the data
    uint64_t next = 0;        // where the next sibling starts (data padded to the alignment)
};

class ChunkWalker {
  public:
    ChunkWalker(ChunkSource& source, bool wide) : source_(source), wide_(wide) {}

    bool wide() const { return wide_; }
    uint64_t headerSize() const { return wide_ ? 16 : 8; }

    // The chunk whose header starts at offset, inside a parent whose data ends at limit.
    // False with error set (the offset and what is wrong) when it does not fit.
    // A group that runs past the end of the file is cut there (Chunk::cut), so that its
    // children are read up to the cut and the error names the chunk that was cut.
    bool header(uint64_t offset, uint64_t limit, const std::string& where, Chunk& out);
    // A chunk's data, or at most max bytes of its start.
    bool data(const Chunk& chunk, std::string& out, uint64_t max = UINT64_MAX);

    const std::string& error() const { return error_; }
    uint64_t errorOffset() const { return errorOffset_; }
    bool fail(uint64_t offset, const std::string& what);

  private:
    ChunkSource& source_;
    bool wide_;
    std::string error_;
    uint64_t errorOffset_ = 0;
};

// Reads big-endian values from one chunk's data. The first failure sticks: later reads return
// zero, and the position stays where the failing read began.
class Cursor {
  public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint8_t u8();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64();
    float f32();
    double f64();
    // Text up to the next NUL, which is passed over; fails when there is none.
    std::string_view cstr();
    std::string_view bytes(size_t n);
    void skip(size_t n) { bytes(n); }

  private:
    bool take(size_t n);

    std::string_view bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace mayabinary::detail
