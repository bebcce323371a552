// What differs between POSIX and Windows: shared libraries, the tool's folder, arguments,
// folders and files replaced whole (removed again on SIGINT and SIGTERM).

#include "Platform.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <sys/stat.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace crowdproxy {

#if defined(_WIN32)

namespace {

std::wstring toWide(const std::string& text) {
    if (text.empty()) {
        return std::wstring();
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::string toUtf8(const wchar_t* text, int length) {
    if (length == 0) {
        return std::string();
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::string lastErrorText() {
    DWORD code = GetLastError();
    char* buffer = nullptr;
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = n ? std::string(buffer, n) : "error " + std::to_string(code);
    if (buffer) {
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

SharedLibrary::~SharedLibrary() {
    if (handle_) {
        FreeLibrary(static_cast<HMODULE>(handle_));
    }
}

bool SharedLibrary::open(const std::string& utf8Path, std::string& error) {
    // A relative name would send LoadLibrary to the tool's own folder first; we mean this very
    // file. With a full path the altered search also finds its DLLs beside it, like $ORIGIN.
    const std::wstring wide = toWide(utf8Path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    if (n == 0 || (n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr)) == 0) {
        error = lastErrorText();
        return false;
    }
    full.resize(n);
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        error = lastErrorText();
        return false;
    }
    handle_ = module;
    return true;
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string executableFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::string();
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    size_t slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return std::string();
    }
    return toUtf8(buffer.data(), static_cast<int>(slash));
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i) {
            args.push_back(toUtf8(wide[i], static_cast<int>(wcslen(wide[i]))));
        }
        LocalFree(wide);
        return args;
    }
    for (int i = 0; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return args;
}

namespace {

int createExclusive(const std::string& path) {
    return _wopen(std::filesystem::u8path(path).wstring().c_str(),
                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long long writeSome(int fd, const char* data, size_t size) {
    return _write(fd, data, static_cast<unsigned int>(size > (1u << 30) ? (1u << 30) : size));
}
int closeFile(int fd) {
    return _close(fd);
}
bool renameOver(const std::string& from, const std::string& to, std::string& reason) {
    if (!MoveFileExW(std::filesystem::u8path(from).wstring().c_str(),
                     std::filesystem::u8path(to).wstring().c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = lastErrorText();
        return false;
    }
    return true;
}
unsigned long processNumber() {
    return GetCurrentProcessId();
}

}  // namespace

void setBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool stderrTakesColour() {
    if (!_isatty(_fileno(stderr))) {
        return false;
    }
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
        return false;
    }
    // ENABLE_VIRTUAL_TERMINAL_PROCESSING: older consoles refuse it and would print the escapes.
    return (mode & 0x0004) != 0 || SetConsoleMode(console, mode | 0x0004) != 0;
}

#else

SharedLibrary::~SharedLibrary() {
    if (handle_) {
        dlclose(handle_);
    }
}

bool SharedLibrary::open(const std::string& utf8Path, std::string& error) {
    // A bare file name would send dlopen searching the system folders; we mean this very file.
    std::string path = utf8Path.find('/') == std::string::npos ? "./" + utf8Path : utf8Path;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        error = reason ? reason : "unknown loader error";
        return false;
    }
    return true;
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) {
        return nullptr;
    }
    return dlsym(handle_, name);
}

std::string executableFolder() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size() - 1);
    if (n <= 0) {
        return std::string();
    }
    buffer.resize(static_cast<size_t>(n));
    size_t slash = buffer.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

namespace {

int createExclusive(const std::string& path) {
    // O_EXCL with O_CREAT never follows a link, and fails on anything already there.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
long long writeSome(int fd, const char* data, size_t size) {
    return ::write(fd, data, size);
}
int closeFile(int fd) {
    return ::close(fd);
}
bool renameOver(const std::string& from, const std::string& to, std::string& reason) {
    // rename replaces the name itself: a link there is not followed.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}
unsigned long processNumber() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace

void setBinaryStandardStreams() {}

bool stderrTakesColour() {
    return isatty(STDERR_FILENO) == 1;
}

#endif

void tuneHeap() {
#if defined(__GLIBC__)
    // Without fast bins a freed block joins its free neighbours at once. With them, the
    // extension's purge leaves a million small blocks whose merging the next large free then
    // pays for in one go: measured 4% slower on a 10,000-proxy scene.
    mallopt(M_MXFAST, 0);
#endif
}

bool makeFolder(const std::string& utf8Path, std::string& reason) {
    const std::filesystem::path folder = std::filesystem::u8path(utf8Path);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        reason = ec ? ec.message() : "it exists and is not a folder";
        return false;
    }
    return true;
}

namespace {

// The temporary files being written, for a signal that ends the process to remove: plain
// arrays, since a signal handler may touch nothing else.
constexpr int kPendingSlots = 8;
constexpr size_t kPendingPathBytes = 4096;
#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
NativeChar g_pending[kPendingSlots][kPendingPathBytes];
volatile std::sig_atomic_t g_pendingUsed[kPendingSlots];

extern "C" void removePendingAndDie(int signal) {
    for (int i = 0; i < kPendingSlots; ++i) {
        if (g_pendingUsed[i] != 0) {
#if defined(_WIN32)
            _wunlink(g_pending[i]);
#else
            unlink(g_pending[i]);
#endif
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The slot the path went in, or -1 when none was free (or the path too long to keep).
int addPending(const std::string& utf8Path) {
    static const bool installed = [] {
        std::signal(SIGINT, removePendingAndDie);
        std::signal(SIGTERM, removePendingAndDie);
        return true;
    }();
    (void)installed;
#if defined(_WIN32)
    const std::wstring native = toWide(utf8Path);
#else
    const std::string& native = utf8Path;
#endif
    if (native.size() >= kPendingPathBytes) {
        return -1;
    }
    for (int i = 0; i < kPendingSlots; ++i) {
        if (g_pendingUsed[i] == 0) {
            std::copy(native.begin(), native.end(), g_pending[i]);
            g_pending[i][native.size()] = 0;
            g_pendingUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void dropPending(int slot) {
    if (slot >= 0) {
        g_pendingUsed[slot] = 0;
    }
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    discard();
}

void ReplacingFile::discard() {
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
    }
    dropPending(pending_);
    pending_ = -1;
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::u8path(temporary_), ec);
        temporary_.clear();
    }
}

bool ReplacingFile::open(const std::string& utf8Folder, const std::string& name,
                         std::string& reason) {
    discard();
    const std::filesystem::path folder = std::filesystem::u8path(utf8Folder);
    target_ = (folder / std::filesystem::u8path(name)).u8string();
    // A hidden name of our own beside the target; taken names (a crash's leftovers, or a link
    // planted there) are skipped, never reused.
    static unsigned long serial = 0;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary =
            (folder / std::filesystem::u8path("." + name + "." + std::to_string(processNumber()) +
                                              "." + std::to_string(++serial) + ".tmp"))
                .u8string();
        fd_ = createExclusive(temporary);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    temporary_ = temporary;
    pending_ = addPending(temporary_);
    return true;
}

bool ReplacingFile::write(const void* data, size_t size, std::string& reason) {
    if (fd_ < 0) {
        reason = "the file is not open";
        return false;
    }
    const char* at = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const long long n = writeSome(fd_, at, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            reason = n < 0 ? std::strerror(errno) : "nothing could be written";
            discard();
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplacingFile::commit(std::string& reason) {
    if (fd_ < 0) {
        reason = "the file is not open";
        return false;
    }
    const int closed = closeFile(fd_);
    fd_ = -1;
    if (closed != 0) {
        reason = std::strerror(errno);
        discard();
        return false;
    }
    if (!renameOver(temporary_, target_, reason)) {
        discard();
        return false;
    }
    dropPending(pending_);
    pending_ = -1;
    temporary_.clear();
    return true;
}

bool replaceFileInFolder(const std::string& utf8Folder, const std::string& name, const void* data,
                         size_t size, std::string& reason) {
    ReplacingFile file;
    return file.open(utf8Folder, name, reason) && file.write(data, size, reason) &&
           file.commit(reason);
}

}  // namespace crowdproxy
