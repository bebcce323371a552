// The binary reader's sources of bytes: a file through a window, or bytes in memory.
#include "ChunkSource.h"

#include <algorithm>
#include <cstring>

namespace mayabinary::detail {

namespace {
constexpr size_t kWindow = size_t{1} << 20;
}

bool MemorySource::read(uint64_t offset, size_t n, char* out) {
    if (offset > size_ || n > size_ - offset || !charge(n))
        return false;
    if (n != 0)
        std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

bool FileSource::open(const std::string& path, std::string& error) {
    if (!file_.open(path, error))
        return false;
    size_ = file_.size();
    window_.resize(kWindow);
    return true;
}

bool FileSource::readAt(uint64_t offset, size_t n, char* out, size_t& got) {
    got = 0;
    if (!file_.seek(offset))
        return false;
    while (got < n) {
        const long long count = file_.read(out + got, n - got);
        if (count <= 0)
            break;
        got += static_cast<size_t>(count);
    }
    return charge(got);
}

bool FileSource::read(uint64_t offset, size_t n, char* out) {
    if (offset > size_ || n > size_ - offset)
        return false;
    while (n != 0) {
        if (offset >= windowStart_ && offset < windowStart_ + windowSize_) {
            const size_t at = static_cast<size_t>(offset - windowStart_);
            const size_t take = std::min(n, windowSize_ - at);
            std::memcpy(out, window_.data() + at, take);
            out += take;
            offset += take;
            n -= take;
            continue;
        }
        size_t got = 0;
        if (n >= kWindow) {
            // Large reads go straight to the caller.
            return readAt(offset, n, out, got) && got == n;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - offset));
        const bool charged = readAt(offset, want, window_.data(), got);
        windowStart_ = offset;
        windowSize_ = got;
        if (got == 0 || !charged)
            return false;
    }
    return true;
}

}  // namespace mayabinary::detail
