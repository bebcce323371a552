// Opening and reading the files the readers take, and the lexer's sources of bytes.
#include "ByteSource.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mayaascii::detail {

namespace {

std::string systemReason(int code) {
    const char* text = std::strerror(code);
    return text != nullptr ? text : "error " + std::to_string(code);
}

#if defined(_WIN32)
using StatBuffer = struct _stat64;
bool widen(const std::string& path, std::wstring& wide) {
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
    if (count <= 0 && !path.empty()) {
        return false;
    }
    wide.assign(static_cast<size_t>(count), L'\0');
    if (count > 0) {
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), &wide[0],
                            count);
    }
    return true;
}
int statByName(const std::wstring& path, StatBuffer& info) {
    return _wstat64(path.c_str(), &info);
}
int openNative(const std::wstring& path) {
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int statOpen(int fd, StatBuffer& info) {
    return _fstat64(fd, &info);
}
bool isRegular(const StatBuffer& info) {
    return (info.st_mode & _S_IFMT) == _S_IFREG;
}
const char* kindText(const StatBuffer& info) {
    const auto type = info.st_mode & _S_IFMT;
    return type == _S_IFDIR   ? "it is a folder"
           : type == _S_IFCHR ? "it is a device, not a regular file"
           : type == _S_IFIFO ? "it is a FIFO, not a regular file"
                              : "it is not a regular file";
}
long long readNative(int fd, char* dst, size_t n) {
    return _read(fd, dst, static_cast<unsigned int>(n > (1u << 30) ? (1u << 30) : n));
}
bool seekNative(int fd, uint64_t offset) {
    return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) >= 0;
}
void closeNative(int fd) {
    _close(fd);
}
#else
using StatBuffer = struct stat;
bool widen(const std::string& path, std::string& out) {
    out = path;
    return true;
}
int statByName(const std::string& path, StatBuffer& info) {
    return ::stat(path.c_str(), &info);
}
int openNative(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int statOpen(int fd, StatBuffer& info) {
    return ::fstat(fd, &info);
}
bool isRegular(const StatBuffer& info) {
    return S_ISREG(info.st_mode);
}
const char* kindText(const StatBuffer& info) {
    return S_ISDIR(info.st_mode)                            ? "it is a folder"
           : S_ISFIFO(info.st_mode)                         ? "it is a FIFO, not a regular file"
           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "it is a device, not a regular file"
                                                            : "it is not a regular file";
}
long long readNative(int fd, char* dst, size_t n) {
    return ::read(fd, dst, n);
}
bool seekNative(int fd, uint64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}
void closeNative(int fd) {
    ::close(fd);
}
#endif

}  // namespace

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        closeNative(fd_);
    }
}

bool RegularFile::open(const std::string& path, std::string& why) {
#if defined(_WIN32)
    std::wstring native;
#else
    std::string native;
#endif
    if (!widen(path, native)) {
        why = "the path is not valid UTF-8";
        return false;
    }
    // Asked by name first: a FIFO or a device is never opened at all.
    StatBuffer info;
    if (statByName(native, info) == 0 && !isRegular(info)) {
        why = kindText(info);
        return false;
    }
    fd_ = openNative(native);
    if (fd_ < 0) {
        why = systemReason(errno);
        return false;
    }
    const bool asked = statOpen(fd_, info) == 0;
    if (!asked || !isRegular(info)) {
        why = !asked ? systemReason(errno) : kindText(info);
        closeNative(fd_);
        fd_ = -1;
        return false;
    }
    size_ = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    return true;
}

long long RegularFile::read(char* dst, size_t n) {
    if (fd_ < 0) {
        return -1;
    }
    for (;;) {
        const long long count = readNative(fd_, dst, n);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

bool RegularFile::seek(uint64_t offset) {
    return fd_ >= 0 && seekNative(fd_, offset);
}

bool readFileStart(const std::string& path, size_t n, std::string& out) {
    RegularFile file;
    std::string why;
    if (!file.open(path, why)) {
        return false;
    }
    out.assign(n, '\0');
    size_t have = 0;
    while (have < n) {
        const long long count = file.read(&out[have], n - have);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        have += static_cast<size_t>(count);
    }
    out.resize(have);
    return true;
}

bool readWholeFile(RegularFile& file, uint64_t maxBytes, std::string& out, std::string& why) {
    if (file.size() > maxBytes) {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // One byte of room more than the size said shows the end without growing the string.
    std::string bytes(static_cast<size_t>(file.size()) + 1, '\0');
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                why = "it grew past " + std::to_string(maxBytes) + " bytes while read";
                return false;
            }
            bytes.resize(have + (have < 65536 ? 65536 : have / 2));
        }
        const long long count = file.read(&bytes[have], bytes.size() - have);
        if (count < 0) {
            why = "read error: " + systemReason(errno);
            return false;
        }
        if (count == 0) {
            break;
        }
        have += static_cast<size_t>(count);
    }
    if (have > maxBytes) {
        why = "it grew past " + std::to_string(maxBytes) + " bytes while read";
        return false;
    }
    bytes.resize(have);
    out.swap(bytes);
    return true;
}

size_t MemorySource::read(char* dst, size_t n) {
    const size_t left = text_.size() - offset_;
    const size_t count = n < left ? n : left;
    if (!charge(count)) {
        failed_ = true;
        return 0;
    }
    if (count != 0) {
        std::memcpy(dst, text_.data() + offset_, count);
        offset_ += count;
    }
    return count;
}

size_t FileSource::read(char* dst, size_t n) {
    if (failed_) {
        return 0;
    }
    size_t have = 0;
    while (have < n) {
        const long long count = file_.read(dst + have, n - have);
        if (count < 0) {
            failed_ = true;
            return 0;
        }
        if (count == 0) {
            break;
        }
        have += static_cast<size_t>(count);
    }
    if (!charge(have)) {
        failed_ = true;
        return 0;
    }
    return have;
}

}  // namespace mayaascii::detail
