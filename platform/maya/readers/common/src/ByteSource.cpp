#include "ByteSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace mayaascii::detail {

size_t MemorySource::read(char* dst, size_t n) {
    const size_t left = text_.size() - offset_;
    const size_t count = n < left ? n : left;
    if (count != 0) {
        std::memcpy(dst, text_.data() + offset_, count);
        offset_ += count;
    }
    return count;
}

FileSource::~FileSource() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool FileSource::open(const std::string& path, std::string& why) {
    std::error_code ignored;
    // Asked by name: a FIFO (a referenced file, say) would block fopen forever, a device never
    // end; a folder opens on some systems and then fails to read.
    switch (std::filesystem::status(std::filesystem::u8path(path), ignored).type()) {
        case std::filesystem::file_type::directory:
            why = "it is a folder";
            return false;
        case std::filesystem::file_type::fifo:
            why = "it is a FIFO, not a regular file";
            return false;
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            why = "it is a device, not a regular file";
            return false;
        case std::filesystem::file_type::socket:
        case std::filesystem::file_type::unknown:
            why = "it is not a regular file";
            return false;
        default:
            break;  // a file, or nothing: fopen says what is wrong
    }
#if defined(_WIN32)
    // fopen would take the path in the ANSI code page; scene paths arrive as UTF-8.
    const int wideCount =
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
    if (wideCount <= 0 && !path.empty()) {
        why = "the path is not valid UTF-8";
        return false;
    }
    std::wstring wide(static_cast<size_t>(wideCount), L'\0');
    if (wideCount > 0) {
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), &wide[0],
                            wideCount);
    }
    file_ = _wfopen(wide.c_str(), L"rb");
#else
    file_ = std::fopen(path.c_str(), "rb");
#endif
    if (file_ == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

size_t FileSource::read(char* dst, size_t n) {
    if (file_ == nullptr || failed_) {
        return 0;
    }
    const size_t count = std::fread(dst, 1, n, file_);
    if (count < n && std::ferror(file_)) {
        failed_ = true;
    }
    return count;
}

}  // namespace mayaascii::detail
