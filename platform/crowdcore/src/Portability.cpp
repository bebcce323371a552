#include "Portability.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace mvk {
namespace portability {

bool readWholeFile(const std::string& path, std::string& contents, std::string& reason) {
    // u8path: the text is UTF-8 on every system, and Windows wants it widened to open it.
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        reason = "it is a folder";
        return false;
    }
    std::ifstream in(file, std::ios::in | std::ios::binary);
    if (!in) {
        const int code = errno;
        reason = code != 0 ? std::generic_category().message(code) : "cannot be opened";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    contents = buffer.str();
    return true;
}

}  // namespace portability
}  // namespace mvk
