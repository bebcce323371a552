#pragma once

// Where the lexer's bytes come from: a file read in binary mode, or text already in memory. Also
// the one way the readers open a file: non-blocking, its kind checked once it is open.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace mayaascii::detail {

// The bytes a whole read has taken from its sources, against its limit.
struct ByteCounter {
    uint64_t read = 0;
    uint64_t limit = UINT64_MAX;
    // False once the limit is passed: the source then hands out nothing more.
    bool add(uint64_t bytes) {
        read += bytes;
        return read <= limit;
    }
};

// A regular file open for reading. Opening never waits (a FIFO, a device or a file of the
// kernel's that only looks regular, such as /proc/kmsg, cannot hold it up) and what was opened
// is checked again by its handle, so nothing swapped in after a check by name gets read.
class RegularFile {
  public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False with the reason in why ("it is a folder", "it is a FIFO, not a regular file", or
    // the system's reason). Paths are UTF-8, also on Windows.
    bool open(const std::string& path, std::string& why);
    // The size the file had when opened.
    uint64_t size() const { return size_; }
    // Up to n bytes from the current position; 0 at the end, -1 on an error (a read that
    // would wait is one).
    long long read(char* dst, size_t n);
    bool seek(uint64_t offset);

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The first bytes of a regular file (fewer when it is shorter); false when it cannot be read.
bool readFileStart(const std::string& path, size_t n, std::string& out);
// The rest of an open file, at most maxBytes; false with why otherwise.
bool readWholeFile(RegularFile& file, uint64_t maxBytes, std::string& out, std::string& why);

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Copies up to n bytes into dst and returns how many; 0 means the end (or a read error, which
    // failed() then reports).
    virtual size_t read(char* dst, size_t n) = 0;
    virtual bool failed() const { return false; }
    // Every byte handed out counts against the read's limit; 0 once it is passed.
    ByteCounter* counter = nullptr;

  protected:
    bool charge(size_t count) { return counter == nullptr || counter->add(count); }
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view text) : text_(text) {}
    size_t read(char* dst, size_t n) override;
    bool failed() const override { return failed_; }

  private:
    std::string_view text_;
    size_t offset_ = 0;
    bool failed_ = false;
};

class FileSource : public ByteSource {
  public:
    // Opens as RegularFile does; on failure returns false with a reason in `why`.
    bool open(const std::string& path, std::string& why) { return file_.open(path, why); }
    uint64_t size() const { return file_.size(); }
    RegularFile& file() { return file_; }
    size_t read(char* dst, size_t n) override;
    bool failed() const override { return failed_; }

  private:
    RegularFile file_;
    bool failed_ = false;
};

}  // namespace mayaascii::detail
