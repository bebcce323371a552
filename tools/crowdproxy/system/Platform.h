// The only place where the host talks to the operating system directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace crowdproxy {

// A shared library opened by file name; closed when the object goes.
class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // On failure returns false and puts the loader's reason in error.
    bool open(const std::string& utf8Path, std::string& error);
    // Null when the library exports no such unmangled name.
    void* symbol(const char* name) const;
    bool isOpen() const { return handle_ != nullptr; }

  private:
    void* handle_ = nullptr;
};

// Folder holding the running executable (UTF-8, no trailing separator); empty if unknown.
std::string executableFolder();

// The command line as UTF-8 strings, argv[0] included.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Makes the folder and any missing parent. False with the system's reason; a path that names
// something other than a folder is refused too.
bool makeFolder(const std::string& utf8Path, std::string& reason);

// Writes the bytes to a new file in the folder, then renames it to name. Whatever already sits
// at that name (a file, a symbolic link, a FIFO) is replaced, never opened or followed, and a
// failed write leaves it as it was. False with the system's reason.
bool replaceFileInFolder(const std::string& utf8Folder, const std::string& name, const void* data,
                         size_t size, std::string& reason);

// The same, piece by piece: a new file beside the target that takes the target's name only
// when commit() succeeds, and is removed when the object goes without it, or when SIGINT or
// SIGTERM ends the process first.
class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False with the system's reason.
    bool open(const std::string& utf8Folder, const std::string& name, std::string& reason);
    bool write(const void* data, size_t size, std::string& reason);
    bool commit(std::string& reason);

  private:
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int pending_ = -1;  // its place among the files a signal removes
};

// Puts stdout and stderr in binary mode so reports carry the same bytes on every platform.
void setBinaryStandardStreams();

// Whether stderr is a terminal that shows colour escapes (on Windows, a console that takes them
// once asked to).
bool stderrTakesColour();

// Heap settings for a run that makes and frees millions of small blocks. Changes no output.
void tuneHeap();

}  // namespace crowdproxy
