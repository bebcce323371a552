#pragma once

// Where the lexer's bytes come from: a file read in binary mode, or text already in memory.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace mayaascii::detail {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to n bytes into dst and returns how many; 0 means the end (or a read error, which
    // failed() then reports).
    virtual size_t read(char* dst, size_t n) = 0;
    virtual bool failed() const { return false; }
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view text) : text_(text) {}
    size_t read(char* dst, size_t n) override;

  private:
    std::string_view text_;
    size_t offset_ = 0;
};

class FileSource : public ByteSource {
  public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens in binary mode; on failure returns false with a reason in `why`. Paths are UTF-8,
    // also on Windows.
    bool open(const std::string& path, std::string& why);
    size_t read(char* dst, size_t n) override;
    bool failed() const override { return failed_; }

  private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace mayaascii::detail
