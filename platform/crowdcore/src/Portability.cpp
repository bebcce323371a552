// The only place where the crowd core talks to the operating system directly.
#include "Portability.h"

#include <mvkCore/FileRead.h>

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mvk {

namespace {

#if defined(_WIN32)
using StatBuffer = struct _stat64;
std::wstring widen(const std::string& utf8Path) {
    return std::filesystem::u8path(utf8Path).wstring();
}
int statPath(const std::string& path, StatBuffer& info) {
    return _wstat64(widen(path).c_str(), &info);
}
int openForReading(const std::string& path) {
    return _wopen(widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int statOpen(int fd, StatBuffer& info) {
    return _fstat64(fd, &info);
}
long long readSome(int fd, char* into, size_t size) {
    return _read(fd, into, static_cast<unsigned int>(size > (1u << 30) ? (1u << 30) : size));
}
void closeFile(int fd) {
    _close(fd);
}
FileKind kindOf(const StatBuffer& info) {
    const auto type = info.st_mode & _S_IFMT;
    if (type == _S_IFREG) {
        return FileKind::Regular;
    }
    if (type == _S_IFDIR) {
        return FileKind::Folder;
    }
    if (type == _S_IFCHR) {
        return FileKind::Device;
    }
    return type == _S_IFIFO ? FileKind::Fifo : FileKind::Other;
}
#else
using StatBuffer = struct stat;
int statPath(const std::string& path, StatBuffer& info) {
    return ::stat(path.c_str(), &info);
}
int openForReading(const std::string& path) {
    // Non-blocking: should a FIFO take the file's place after the check, opening it still
    // returns at once (and fstat refuses it).
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int statOpen(int fd, StatBuffer& info) {
    return ::fstat(fd, &info);
}
long long readSome(int fd, char* into, size_t size) {
    return ::read(fd, into, size);
}
void closeFile(int fd) {
    ::close(fd);
}
FileKind kindOf(const StatBuffer& info) {
    if (S_ISREG(info.st_mode)) {
        return FileKind::Regular;
    }
    if (S_ISDIR(info.st_mode)) {
        return FileKind::Folder;
    }
    if (S_ISFIFO(info.st_mode)) {
        return FileKind::Fifo;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return FileKind::Device;
    }
    return S_ISSOCK(info.st_mode) ? FileKind::Socket : FileKind::Other;
}
#endif

std::string systemReason(int code) {
    const char* text = std::strerror(code);
    return text ? text : "error " + std::to_string(code);
}

std::string notRegular(FileKind kind) {
    return std::string("it is ") + fileKindName(kind) + ", not a regular file";
}

}  // namespace

FileKind fileKind(const std::string& utf8Path, std::string* reason) {
    StatBuffer info;
    if (statPath(utf8Path, info) != 0) {
        if (reason) {
            *reason = systemReason(errno);
        }
        return FileKind::Missing;
    }
    return kindOf(info);
}

const char* fileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Device:
            return "a device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Missing:
            return "missing";
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Other:
            break;
    }
    return "not a regular file";
}

bool isRegularFile(const std::string& utf8Path, std::string& reason) {
    const FileKind kind = fileKind(utf8Path, &reason);
    if (kind != FileKind::Regular && kind != FileKind::Missing) {
        reason = notRegular(kind);
    }
    return kind == FileKind::Regular;
}

namespace {

// A regular file open for reading, closed again when this goes; not open, with the reason, when
// the path names anything else or cannot be opened. The name is asked first, so a FIFO or a
// device is never opened at all; what is opened is asked again, in case it was swapped meanwhile.
struct ReadableFile {
    int fd = -1;
    StatBuffer info{};

    ReadableFile(const std::string& utf8Path, std::string& reason) {
        if (!isRegularFile(utf8Path, reason)) {
            return;
        }
        const int opened = openForReading(utf8Path);
        if (opened < 0) {
            reason = systemReason(errno);
            return;
        }
        if (statOpen(opened, info) != 0) {
            reason = systemReason(errno);
        } else if (kindOf(info) != FileKind::Regular) {
            reason = notRegular(kindOf(info));
        } else {
            fd = opened;
            return;
        }
        closeFile(opened);
    }
    ~ReadableFile() {
        if (fd >= 0) {
            closeFile(fd);
        }
    }
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool isOpen() const { return fd >= 0; }
};

}  // namespace

std::string byteCountText(uint64_t bytes) {
    const uint64_t gib = uint64_t(1) << 30;
    const uint64_t mib = uint64_t(1) << 20;
    if (bytes >= gib && bytes % gib == 0) {
        return std::to_string(bytes / gib) + " GiB";
    }
    if (bytes >= mib && bytes % mib == 0) {
        return std::to_string(bytes / mib) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

bool readRegularFile(const std::string& utf8Path, uint64_t maxBytes, std::string& contents,
                     std::string& reason) {
    const ReadableFile file(utf8Path, reason);
    if (!file.isOpen()) {
        return false;
    }
    const int fd = file.fd;
    const StatBuffer& info = file.info;
    const uint64_t size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    if (size > maxBytes) {
        reason = "it is " + std::to_string(size) + " bytes, more than the " +
                 byteCountText(maxBytes) + " limit";
        return false;
    }
    // Room for one byte more than fstat said, so the end shows without growing the buffer; a
    // file that grows meanwhile is read up to one byte past the limit, no further.
    std::string bytes(static_cast<size_t>(size + 1), '\0');
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes) {
                break;  // one byte past the limit is proof enough
            }
            const uint64_t grown = have + (have < 65536 ? 65536 : have / 2);
            bytes.resize(static_cast<size_t>(grown < maxBytes + 1 ? grown : maxBytes + 1));
        }
        const long long n = readSome(fd, &bytes[have], bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = "read error: " + systemReason(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        have += static_cast<size_t>(n);
    }
    if (have > maxBytes) {
        reason = "it grew past the " + byteCountText(maxBytes) + " limit while read";
        return false;
    }
    bytes.resize(have);
    contents.swap(bytes);
    return true;
}

bool readFileStart(const std::string& utf8Path, size_t n, std::string& start, std::string& reason) {
    const ReadableFile file(utf8Path, reason);
    if (!file.isOpen()) {
        return false;
    }
    const int fd = file.fd;
    std::string bytes(n, '\0');
    size_t have = 0;
    while (have < n) {
        const long long got = readSome(fd, &bytes[have], n - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = "read error: " + systemReason(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    start.swap(bytes);
    return true;
}

namespace portability {

bool readWholeFile(const std::string& path, std::string& contents, std::string& reason) {
    return readRegularFile(path, kMaxCharacterFileBytes, contents, reason);
}

}  // namespace portability

}  // namespace mvk
