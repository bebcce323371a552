#include <mayaascii/PathResolver.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mayaascii {

namespace {

namespace fs = std::filesystem;

// Enough for every folder a studio would list; a longer list is cut rather than walked.
constexpr size_t kMaxCandidates = 256;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::u8path(path), ec);
}

}  // namespace

bool parsePathMapping(const std::string& text, PathMapping& mapping) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    mapping.from = text.substr(0, equals);
    mapping.to = text.substr(equals + 1);
    return true;
}

std::string applyPathMappings(const std::string& path, const std::vector<PathMapping>& mappings) {
    for (const PathMapping& mapping : mappings) {
        std::string from = mapping.from;
        while (from.size() > 1 && isSeparator(from.back())) {
            from.pop_back();
        }
        if (from.empty() || path.size() < from.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < from.size() && same; ++i) {
            same = path[i] == from[i] || (isSeparator(path[i]) && isSeparator(from[i]));
        }
        const bool wholeComponent = path.size() == from.size() || isSeparator(path[from.size()]) ||
                                    isSeparator(from.back());
        if (same && wholeComponent) {
            return mapping.to + path.substr(from.size());
        }
    }
    return path;
}

std::string expandEnvironment(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size();) {
        if (path[i] != '$') {
            out += path[i++];
            continue;
        }
        size_t nameStart = i + 1;
        size_t nameEnd = nameStart;
        size_t after = nameStart;
        if (nameStart < path.size() && path[nameStart] == '{') {
            const size_t close = path.find('}', nameStart);
            if (close == std::string::npos) {
                out += path.substr(i);
                break;
            }
            nameStart += 1;
            nameEnd = close;
            after = close + 1;
        } else {
            while (nameEnd < path.size() && isNameChar(path[nameEnd])) {
                ++nameEnd;
            }
            after = nameEnd;
        }
        const std::string name = path.substr(nameStart, nameEnd - nameStart);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value != nullptr) {
            out += value;
        } else {
            out += path.substr(i, after - i);
        }
        i = after;
    }
    return out;
}

Resolution PathResolver::resolve(const std::string& written,
                                 const std::string& referencingFolder) const {
    Resolution result;
    auto consider = [&result](const fs::path& candidate) {
        if (result.tried.size() >= kMaxCandidates || !result.found.empty()) {
            return;
        }
        // One spelling on every system, so that reports compare.
        const std::string text = candidate.lexically_normal().generic_u8string();
        for (const std::string& earlier : result.tried) {
            if (earlier == text) {
                return;
            }
        }
        result.tried.push_back(text);
        if (isRegularFile(text)) {
            result.found = text;
        }
    };

    std::string mapped = applyPathMappings(written, options_.mappings);
    mapped = expandEnvironment(mapped);
    if (mapped == expandEnvironment(written)) {
        // A mapping may name the expanded form ("$PROJ" set to "//server/proj").
        mapped = applyPathMappings(mapped, options_.mappings);
    }
    if (mapped.empty()) {
        return result;
    }
    const fs::path path = fs::u8path(mapped);
    const fs::path fileName = path.filename();
    const bool plainName = !fileName.empty() && fileName != "." && fileName != "..";

    if (path.is_absolute() || path.has_root_directory() || referencingFolder.empty()) {
        consider(path);
    }
    std::vector<fs::path> folders;
    if (!referencingFolder.empty()) {
        folders.push_back(fs::u8path(referencingFolder));
    }
    for (const std::string& folder : options_.searchPaths) {
        if (!folder.empty()) {
            folders.push_back(fs::u8path(folder));
        }
    }
    // An absolute path written on another machine may still sit below a search folder.
    const fs::path relative =
        path.is_absolute() || path.has_root_path() ? path.relative_path() : path;
    for (size_t i = 0; i < folders.size(); ++i) {
        const bool ownFolder = !referencingFolder.empty() && i == 0;
        if (ownFolder && path.has_root_path()) {
            continue;
        }
        if (!relative.empty()) {
            consider(folders[i] / relative);
        }
    }
    if (plainName) {
        for (const fs::path& folder : folders) {
            consider(folder / fileName);
        }
    }
    return result;
}

}  // namespace mayaascii
