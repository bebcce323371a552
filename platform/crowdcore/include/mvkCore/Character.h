#pragma once

// Crowd characters loaded from their files, the search paths that find them, and their observers.

#include <mvkCore/Export.h>
#include <mvkCore/MvkString.h>
#include <mvkCore/PODArray.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mvk {

struct ShadingGroup {
    // With the file's shading namespace, when it has one: "namespace:group".
    MvkString name;
};

// A crowd character as loaded from its file. Characters belong to the library's cache: callers
// read them and never free them.
struct MVK_CORE_API MirvakCharacter {
    MirvakCharacter();
    ~MirvakCharacter();
    MirvakCharacter(const MirvakCharacter&) = delete;
    MirvakCharacter& operator=(const MirvakCharacter&) = delete;

    // Entries are built in place by the library; storage from malloc.
    PODArray<ShadingGroup> shadingGroups;
    MvkString name;
    // The resolved path the character was read from.
    MvkString path;
};

// Appends one entry per file of characterFiles (';'-separated, blank entries and surrounding
// white space ignored) to characters, in order; a file that cannot be read or parsed gives a
// null entry and one log message naming it. Entry k of shadingNamespaces (';'-separated, matched
// to the files by position, blank entries kept) prefixes the group names of file k with "k:".
// Relative paths resolve against the base folder. The caller frees only characters.storage.
MVK_CORE_API void loadCharacterFiles(PODArray<MirvakCharacter*>& characters,
                                     const MvkString& characterFiles,
                                     const MvkString& shadingNamespaces);

// Folder that relative character paths resolve against; empty means the working directory.
MVK_CORE_API void setCharacterBaseFolder(const std::string& folder);
MVK_CORE_API std::string characterBaseFolder();
// Path prefixes rewritten before anything else (FROM, TO: the first FROM that is a whole-component
// prefix of a path wins), as for referenced scene files.
MVK_CORE_API void setCharacterPathMappings(
    const std::vector<std::pair<std::string, std::string>>& mappings);
// Folders looked in, by the path as given and then by file name, for a file that is not found
// where the base folder puts it.
MVK_CORE_API void setCharacterSearchFolders(const std::vector<std::string>& folders);

// The file (folder: true, the folder) a path written in a proxy stands for, found as
// loadCharacterFiles finds a character file: mapped, relative to the base folder, else in the
// search folders. When nothing exists, where the base folder puts it.
MVK_CORE_API std::string resolveCrowdPath(const std::string& written, bool folder = false);

// Told of each loadCharacterFiles call before it loads anything, with its characterFiles text:
// a host learns from it whose characters are being loaded. Null: nobody is told.
using CharacterLoadObserver = void (*)(void* user, const char* characterFiles);
MVK_CORE_API void setCharacterLoadObserver(CharacterLoadObserver observer, void* user);

// Files read and parsed since the process started (or since resetCharacterParseCount): each file
// is parsed once however often and under however many namespaces it is loaded.
MVK_CORE_API uint64_t characterFileParseCount();
MVK_CORE_API void resetCharacterParseCount();
// Calls of loadCharacterFiles since the process started, those with nothing to load included.
MVK_CORE_API uint64_t characterLoadCallCount();
// Characters held by the cache (one per resolved path and namespace).
MVK_CORE_API uint64_t cachedCharacterCount();
// Destroys every cached character; pointers handed out before become invalid. Also done at
// process end.
MVK_CORE_API void clearCharacterCache();

}  // namespace mvk
