// Loads and caches character files: parsing, path resolution, failures and the load observer.

#include <mvkCore/Character.h>

#include <mvkCore/Log.h>

#include "Portability.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

namespace mvk {

namespace {

const char* const kSourceFile = "platform/crowdcore/src/Character.cpp";
// The line load failures are reported under. Reports and log filters already carry it, so it
// stays the same whatever moves in this file.
constexpr int kLoadFailureLine = 136;

// What a file holds, parsed once however many namespaces it is loaded under.
struct ParsedFile {
    std::string name;
    std::vector<std::string> groups;
};

struct CharacterCache {
    // Entry points are called one at a time, but benchmarks and hosts may load from threads.
    std::recursive_mutex mutex;
    std::string baseFolder;
    std::vector<std::pair<std::string, std::string>> mappings;
    std::vector<std::string> searchFolders;
    CharacterLoadObserver observer = nullptr;
    void* observerUser = nullptr;
    // Without search folders a path resolves by its text alone, so each given path is worked
    // out once; any change of the settings above forgets them.
    std::map<std::string, std::string, std::less<>> resolved;
    uint64_t parseCount = 0;
    uint64_t loadCalls = 0;
    std::map<std::string, ParsedFile> files;
    // Keyed by resolved path, then namespace.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<MirvakCharacter>> characters;

    ~CharacterCache() { characters.clear(); }
};

CharacterCache& cache() {
    static CharacterCache instance;
    return instance;
}

std::string trim(const std::string& text) {
    const char* const blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& text, bool keepBlank) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        const std::string part =
            trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (keepBlank || !part.empty()) {
            parts.push_back(part);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The first mapping whose FROM is a whole-component prefix of the path ('/' and '\' alike).
std::string mapped(const std::string& given,
                   const std::vector<std::pair<std::string, std::string>>& mappings) {
    for (const auto& mapping : mappings) {
        std::string from = mapping.first;
        while (from.size() > 1 && isSeparator(from.back())) {
            from.pop_back();
        }
        if (from.empty() || given.size() < from.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < from.size() && same; ++i) {
            same = given[i] == from[i] || (isSeparator(given[i]) && isSeparator(from[i]));
        }
        if (same && (given.size() == from.size() || isSeparator(given[from.size()]) ||
                     isSeparator(from.back()))) {
            return mapping.second + given.substr(from.size());
        }
    }
    return given;
}

// A path as a proxy wrote it, read alike on every system: its root ("/", "//server/" or "D:/",
// '\\' taken as '/'), and what lies below it, ".." folded.
struct WrittenPath {
    std::string root;  // "" for a relative path
    std::string below;
};

WrittenPath readWritten(const std::string& text) {
    namespace fs = std::filesystem;
    std::string slashed = text;
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    WrittenPath out;
    std::string rest = slashed;
    if (slashed.size() > 2 && slashed[0] == '/' && slashed[1] == '/' && slashed[2] != '/') {
        const size_t serverEnd = slashed.find('/', 2);
        out.root =
            serverEnd == std::string::npos ? slashed + "/" : slashed.substr(0, serverEnd + 1);
        rest = serverEnd == std::string::npos ? std::string() : slashed.substr(serverEnd);
    } else if (slashed.size() >= 2 && std::isalpha(static_cast<unsigned char>(slashed[0])) &&
               slashed[1] == ':') {
        out.root = slashed.substr(0, 2) + "/";
        rest = slashed.substr(2);
    } else if (!slashed.empty() && slashed[0] == '/') {
        out.root = "/";
    }
    if (out.root.empty()) {
        out.below = fs::u8path(rest).lexically_normal().generic_u8string();
    } else {
        // ".." stops at the root, as the system would have it.
        out.below = fs::u8path("/" + rest).lexically_normal().generic_u8string().substr(1);
    }
    return out;
}

bool exists(const std::filesystem::path& path, bool folder) {
    std::error_code ec;
    return folder ? std::filesystem::is_directory(path, ec)
                  : std::filesystem::is_regular_file(path, ec);
}

std::string resolve(const std::string& given, CharacterCache& state, bool folder = false) {
    namespace fs = std::filesystem;
    if (state.searchFolders.empty() && !folder) {
        const auto known = state.resolved.find(given);
        if (known != state.resolved.end()) {
            return known->second;
        }
    }
    const WrittenPath written = readWritten(mapped(given, state.mappings));
    std::string where;
    if (written.root.size() > 1 && written.root[1] == '/') {
        // A UNC path: the folding of fs::path would take its two slashes for one.
        where = written.root + written.below;
    } else if (!written.root.empty()) {
        where = fs::u8path(written.root + written.below).lexically_normal().u8string();
    } else {
        fs::path path = fs::u8path(written.below);
        if (!state.baseFolder.empty()) {
            path = fs::u8path(state.baseFolder) / path;
        }
        where = path.lexically_normal().u8string();
    }
    if (state.searchFolders.empty()) {
        return folder ? where : state.resolved.emplace(given, where).first->second;
    }
    if (exists(fs::u8path(where), folder)) {
        return where;
    }
    // Not beside the scene: each search folder by the path below its root and by each shorter
    // trailing part of it, as directory maps have it; then by file name.
    const std::string& below = written.below;
    const auto found = [&](const std::string& folderPath, const std::string& part,
                           std::string& out) {
        if (part.empty() || part == "." || part.compare(0, 2, "..") == 0) {
            return false;
        }
        const fs::path candidate = fs::u8path(folderPath) / fs::u8path(part);
        if (!exists(candidate, folder)) {
            return false;
        }
        out = candidate.lexically_normal().u8string();
        return true;
    };
    std::string out;
    for (const std::string& searchFolder : state.searchFolders) {
        if (found(searchFolder, below, out)) {
            return out;
        }
        for (size_t slash = below.find('/'); slash != std::string::npos;
             slash = below.find('/', slash + 1)) {
            const std::string tail = below.substr(slash + 1);
            if (tail.find('/') != std::string::npos && found(searchFolder, tail, out)) {
                return out;
            }
        }
    }
    const size_t lastSlash = below.rfind('/');
    const std::string name = lastSlash == std::string::npos ? below : below.substr(lastSlash + 1);
    for (const std::string& searchFolder : state.searchFolders) {
        if (found(searchFolder, name, out)) {
            return out;
        }
    }
    return where;
}

void report(const std::string& path, const std::string& reason) {
    Log& log = getLog();
    if (!log.mustLog(kLogModuleCore, kLogSerious)) {
        return;
    }
    std::ostringstream text;
    text << "Cannot load character file \"" << path << "\": " << reason;
    log.trace(kLogModuleCore, kLogSerious, text.str().c_str(), kSourceFile, kLoadFailureLine,
              "loadCharacterFiles");
}

bool parse(const std::string& contents, ParsedFile& parsed, std::string& reason) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(contents);
    } catch (const nlohmann::json::parse_error& error) {
        reason = std::string("malformed JSON: ") + error.what();
        return false;
    }
    if (!document.is_object()) {
        reason = "the top level is not a JSON object";
        return false;
    }
    const auto name = document.find("character");
    if (name != document.end()) {
        if (!name->is_string()) {
            reason = "\"character\" is not a string";
            return false;
        }
        parsed.name = name->get<std::string>();
    }
    const auto groups = document.find("shadingGroups");
    if (groups == document.end()) {
        reason = "\"shadingGroups\" is missing";
        return false;
    }
    if (!groups->is_array()) {
        reason = "\"shadingGroups\" is not an array";
        return false;
    }
    for (size_t i = 0; i < groups->size(); ++i) {
        const nlohmann::json& group = (*groups)[i];
        if (!group.is_string() || group.get_ref<const std::string&>().empty()) {
            std::ostringstream message;
            message << "\"shadingGroups\"[" << i << "] is not a non-empty string";
            reason = message.str();
            return false;
        }
        parsed.groups.push_back(group.get<std::string>());
    }
    return true;
}

const ParsedFile* parsedFile(const std::string& resolved, std::string& reason) {
    CharacterCache& state = cache();
    const auto found = state.files.find(resolved);
    if (found != state.files.end()) {
        return &found->second;
    }
    std::string contents;
    if (!portability::readWholeFile(resolved, contents, reason)) {
        return nullptr;
    }
    ++state.parseCount;
    ParsedFile parsed;
    if (!parse(contents, parsed, reason)) {
        return nullptr;
    }
    return &state.files.emplace(resolved, std::move(parsed)).first->second;
}

std::unique_ptr<MirvakCharacter> build(const std::string& resolved, const ParsedFile& parsed,
                                       const std::string& shadingNamespace) {
    std::unique_ptr<MirvakCharacter> character(new MirvakCharacter());
    character->name = parsed.name.c_str();
    character->path = resolved.c_str();
    PODArray<ShadingGroup>& groups = character->shadingGroups;
    if (!parsed.groups.empty()) {
        void* storage = std::malloc(parsed.groups.size() * sizeof(ShadingGroup));
        if (storage == nullptr) {
            throw std::bad_alloc();
        }
        groups.storage = static_cast<ShadingGroup*>(storage);
        groups.capacity = parsed.groups.size();
        for (const std::string& group : parsed.groups) {
            const std::string name =
                shadingNamespace.empty() ? group : shadingNamespace + ":" + group;
            new (&groups.storage[groups.count])
                ShadingGroup{MvkString(name, getDefaultAllocator())};
            ++groups.count;
        }
    }
    return character;
}

MirvakCharacter* load(const std::string& given, const std::string& shadingNamespace) {
    CharacterCache& state = cache();
    const std::string resolved = resolve(given, state);
    const auto key = std::make_pair(resolved, shadingNamespace);
    const auto found = state.characters.find(key);
    if (found != state.characters.end()) {
        return found->second.get();
    }
    std::string reason;
    const ParsedFile* parsed = parsedFile(resolved, reason);
    if (parsed == nullptr) {
        report(resolved, reason);
        return nullptr;
    }
    return state.characters.emplace(key, build(resolved, *parsed, shadingNamespace))
        .first->second.get();
}

}  // namespace

MirvakCharacter::MirvakCharacter() : name(getDefaultAllocator()), path(getDefaultAllocator()) {}

MirvakCharacter::~MirvakCharacter() {
    for (uint64_t i = 0; i < shadingGroups.count; ++i) {
        shadingGroups.storage[i].~ShadingGroup();
    }
    shadingGroups.release();
}

void loadCharacterFiles(PODArray<MirvakCharacter*>& characters, const MvkString& characterFiles,
                        const MvkString& shadingNamespaces) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    ++cache().loadCalls;
    if (cache().observer != nullptr) {
        cache().observer(cache().observerUser, characterFiles.c_str());
    }
    const std::vector<std::string> files = split(characterFiles.c_str(), false);
    const std::vector<std::string> namespaces = split(shadingNamespaces.c_str(), true);
    for (size_t k = 0; k < files.size(); ++k) {
        const std::string shadingNamespace = k < namespaces.size() ? namespaces[k] : std::string();
        MirvakCharacter* character = nullptr;
        try {
            character = load(files[k], shadingNamespace);
        } catch (const std::exception& error) {
            report(files[k], error.what());
        } catch (...) {
            report(files[k], "unexpected failure");
        }
        if (!characters.append(character)) {
            report(files[k], "out of memory for the character list");
            return;
        }
    }
}

void setCharacterBaseFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().baseFolder = folder;
    cache().resolved.clear();
}

void setCharacterPathMappings(const std::vector<std::pair<std::string, std::string>>& mappings) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().mappings = mappings;
    cache().resolved.clear();
}

void setCharacterSearchFolders(const std::vector<std::string>& folders) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().searchFolders = folders;
    cache().resolved.clear();
}

std::string resolveCrowdPath(const std::string& written, bool folder) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    return resolve(written, cache(), folder);
}

void setCharacterLoadObserver(CharacterLoadObserver observer, void* user) {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().observer = observer;
    cache().observerUser = user;
}

std::string characterBaseFolder() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    return cache().baseFolder;
}

uint64_t characterFileParseCount() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    return cache().parseCount;
}

void resetCharacterParseCount() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().parseCount = 0;
}

uint64_t characterLoadCallCount() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    return cache().loadCalls;
}

uint64_t cachedCharacterCount() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    return cache().characters.size();
}

void clearCharacterCache() {
    std::lock_guard<std::recursive_mutex> lock(cache().mutex);
    cache().characters.clear();
    cache().files.clear();
}

}  // namespace mvk
