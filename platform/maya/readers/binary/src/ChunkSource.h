#pragma once

// Random access to the bytes of a scene: a file read through one window, or bytes in memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"

namespace mayabinary::detail {

class ChunkSource {
  public:
    virtual ~ChunkSource() = default;
    uint64_t size() const { return size_; }
    // Copies n bytes from offset; false when they are not all there or cannot be read.
    virtual bool read(uint64_t offset, size_t n, char* out) = 0;
    // Every byte read counts against the read's limit; reads fail once it is passed.
    mayaascii::detail::ByteCounter* counter = nullptr;

  protected:
    bool charge(uint64_t bytes) { return counter == nullptr || counter->add(bytes); }
    uint64_t size_ = 0;
};

class MemorySource final : public ChunkSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) { size_ = bytes.size(); }
    bool read(uint64_t offset, size_t n, char* out) override;

  private:
    std::string_view bytes_;
};

// Reads through a window of fixed size, so skipping a large chunk costs one seek and memory
// does not grow with the file.
class FileSource final : public ChunkSource {
  public:
    // False with the reason in error when the file cannot be opened or is not a regular file.
    bool open(const std::string& path, std::string& error);
    bool read(uint64_t offset, size_t n, char* out) override;

  private:
    // Exactly n bytes at offset into out, or false.
    bool readAt(uint64_t offset, size_t n, char* out, size_t& got);

    mayaascii::detail::RegularFile file_;
    std::vector<char> window_;
    uint64_t windowStart_ = 0;
    size_t windowSize_ = 0;
};

}  // namespace mayabinary::detail
