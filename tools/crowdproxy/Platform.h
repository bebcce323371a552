// The only place where the host talks to the operating system directly.
#pragma once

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

// Puts stdout and stderr in binary mode so reports carry the same bytes on every platform.
void setBinaryStandardStreams();

}  // namespace crowdproxy
