#include "ChunkSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace mayabinary::detail {

namespace {
constexpr size_t kWindow = size_t{1} << 20;
}

bool MemorySource::read(uint64_t offset, size_t n, char* out) {
    if (offset > size_ || n > size_ - offset)
        return false;
    if (n != 0)
        std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

bool FileSource::open(const std::string& path, std::string& error) {
    // A FIFO or a device (a referenced path, say) would block or never end: refused unopened.
    std::error_code ignored;
    const auto type = std::filesystem::status(std::filesystem::u8path(path), ignored).type();
    if (type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found) {
        error = type == std::filesystem::file_type::directory ? "it is a folder"
                                                              : "it is not a regular file";
        return false;
    }
    // UTF-8 names, also where the system's narrow file names are not (Windows).
    file_.open(std::filesystem::u8path(path), std::ios::binary);
    if (!file_) {
        error = "cannot open the file";
        return false;
    }
    file_.seekg(0, std::ios::end);
    const std::streamoff end = file_.tellg();
    // A folder opens on some systems but has no size and no bytes.
    if (end < 0 || !file_) {
        error = "cannot read the file (is it a folder?)";
        return false;
    }
    size_ = static_cast<uint64_t>(end);
    window_.resize(kWindow);
    return true;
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
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        if (n >= kWindow) {
            // Large reads go straight to the caller.
            file_.read(out, static_cast<std::streamsize>(n));
            return static_cast<size_t>(file_.gcount()) == n;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - offset));
        file_.read(window_.data(), static_cast<std::streamsize>(want));
        windowStart_ = offset;
        windowSize_ = static_cast<size_t>(file_.gcount());
        if (windowSize_ == 0)
            return false;
    }
    return true;
}

}  // namespace mayabinary::detail
