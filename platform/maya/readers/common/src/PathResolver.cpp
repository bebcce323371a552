// Finds a file a scene names: path mappings, search folders and trailing parts of the path.

#include <mayareaders/PathResolver.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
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

std::string expandEnvironment(const std::string& path, size_t maxBytes) {
    std::string out;
    for (size_t i = 0; i < path.size() && out.size() <= maxBytes;) {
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
            // A value longer than the room left makes the path too long whatever follows.
            const size_t room = maxBytes + 1 - out.size();
            out.append(value, std::min(std::strlen(value), room));
        } else {
            out += path.substr(i, after - i);
        }
        i = after;
    }
    return out;
}

namespace {

// A written path read the same way on every system: "/a", "//server/share/a" and "D:/a" (either
// separator) are rooted wherever the scene is read; `below` is what lies under the root.
struct WrittenPath {
    std::string text;  // '\' as '/', ".." and repeated separators folded, a UNC "//" kept
    bool rooted = false;
    std::string below;
    std::string fileName;
};

WrittenPath readWritten(const std::string& mapped) {
    std::string slashed = mapped;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    WrittenPath out;
    const bool unc =
        slashed.size() > 2 && slashed[0] == '/' && slashed[1] == '/' && slashed[2] != '/';
    const bool drive = slashed.size() >= 2 &&
                       std::isalpha(static_cast<unsigned char>(slashed[0])) && slashed[1] == ':';
    out.rooted = unc || drive || (!slashed.empty() && slashed[0] == '/');
    std::string rest = drive ? slashed.substr(2) : slashed;
    if (unc) {
        const size_t serverEnd = rest.find('/', 2);
        rest = serverEnd == std::string::npos ? std::string() : rest.substr(serverEnd);
    }
    const size_t first = rest.find_first_not_of('/');
    out.below = first == std::string::npos ? std::string() : rest.substr(first);
    if (out.rooted) {
        // ".." stops at the root, as the system would have it.
        out.below = fs::u8path("/" + out.below).lexically_normal().generic_u8string().substr(1);
    } else {
        out.below = fs::u8path(out.below).lexically_normal().generic_u8string();
    }
    if (unc) {
        out.text = slashed.substr(0, slashed.size() - rest.size()) +
                   (out.below.empty() ? "" : "/" + out.below);
    } else if (drive) {
        out.text = slashed.substr(0, 2) + "/" + out.below;
    } else {
        out.text = (out.rooted ? "/" : "") + out.below;
    }
    const size_t slash = out.below.rfind('/');
    out.fileName = slash == std::string::npos ? out.below : out.below.substr(slash + 1);
    if (out.fileName == "." || out.fileName == "..") {
        out.fileName.clear();
    }
    return out;
}

}  // namespace

Resolution PathResolver::resolve(const std::string& written,
                                 const std::string& referencingFolder) const {
    Resolution result;
    // `look`: false for a path this system cannot name (a drive letter outside Windows); it is
    // listed all the same, so that the same scene gives the same message everywhere.
    auto consider = [&result](const std::string& text, bool look) {
        if (result.tried.size() >= kMaxCandidates || !result.found.empty() || text.empty()) {
            return;
        }
        for (const std::string& earlier : result.tried) {
            if (earlier == text) {
                return;
            }
        }
        result.tried.push_back(text);
        if (look && isRegularFile(text)) {
            result.found = text;
        }
    };
    auto joined = [](const fs::path& folder, const std::string& below) {
        return (folder / fs::u8path(below)).lexically_normal().generic_u8string();
    };

    std::string mapped = applyPathMappings(written, options_.mappings);
    mapped = expandEnvironment(mapped);
    if (mapped.size() <= kMaxResolvedPathBytes && mapped == expandEnvironment(written)) {
        // A mapping may name the expanded form ("$PROJ" set to "//server/proj").
        mapped = applyPathMappings(mapped, options_.mappings);
    }
    if (mapped.size() > kMaxResolvedPathBytes) {
        result.tooLong = true;
        return result;
    }
    if (mapped.empty()) {
        return result;
    }
    const WrittenPath path = readWritten(mapped);
    std::vector<fs::path> folders;
    if (!referencingFolder.empty()) {
        folders.push_back(fs::u8path(referencingFolder));
    }
    for (const std::string& folder : options_.searchPaths) {
        if (!folder.empty()) {
            folders.push_back(fs::u8path(folder));
        }
    }
    if (path.rooted) {
        const fs::path native = fs::u8path(path.text);
        consider(path.text, native.is_absolute() || native.has_root_directory());
    } else if (folders.empty()) {
        consider(path.text, true);
    }
    // A rooted path written on another machine may still sit below a search folder, by its part
    // below the root or, as renderers' directory maps have it, by any shorter trailing part
    // (the file name alone comes last, below).
    for (size_t i = path.rooted && !referencingFolder.empty() ? 1 : 0; i < folders.size(); ++i) {
        // Below a root, ".." would climb out of the search folder: nobody wrote that path.
        const bool climbs = path.rooted && path.below.compare(0, 2, "..") == 0;
        if (!path.below.empty() && path.below != "." && !climbs) {
            consider(joined(folders[i], path.below), true);
        }
        const bool searchFolder = i > 0 || referencingFolder.empty();
        for (size_t slash = path.below.find('/'); searchFolder && slash != std::string::npos;
             slash = path.below.find('/', slash + 1)) {
            const std::string tail = path.below.substr(slash + 1);
            if (tail.find('/') != std::string::npos && tail.compare(0, 3, "../") != 0) {
                consider(joined(folders[i], tail), true);
            }
        }
    }
    if (!path.fileName.empty()) {
        for (const fs::path& folder : folders) {
            consider(joined(folder, path.fileName), true);
        }
    }
    return result;
}

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    // A UNC path keeps its two slashes, which folding would take for one.
    if (path.size() > 2 && (path[0] == '/' || path[0] == '\\') &&
        (path[1] == '/' || path[1] == '\\'))
        return path;
    // A path from the root stays as written (on Windows, "/work/a.ma" would otherwise gain the
    // current drive); only a relative one is made absolute.
    const fs::path given = fs::u8path(path);
    if (given.has_root_directory())
        return path;
    const fs::path absolute = fs::absolute(given, ec);
    return ec ? path : absolute.lexically_normal().generic_u8string();
}

}  // namespace mayaascii
