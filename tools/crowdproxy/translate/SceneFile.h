// Reading a scene file of either format into the stand-in scene.
#pragma once

#include <mayaascii/MayaAsciiReader.h>
#include <mayabinary/MayaBinaryReader.h>

#include <string>
#include <vector>

namespace crowdproxy {

struct SceneWarning {
    std::string text;      // names the file and the line (.ma) or byte (.mb)
    int line = 0;          // 0 for binary files
    const char* function;  // the reader that gave it
    std::string file;      // the file it concerns (the scene or a referenced file)
    bool info = false;  // nothing is wrong (an unloaded reference): an info, as translate logs it
};

struct SceneRead {
    bool ok = false;
    std::string error;
    std::string format;  // "mayaAscii" or "mayaBinary"
    std::vector<SceneWarning> warnings;
};

// The --node-types file (at most 1 MiB); false with "<file>[:<line>]: <what>" in error, and a
// hint at --node-types-override when a line would rename one of Maya's own ids. check says
// whether that may be done and takes the warnings of repeated and overriding lines.
bool loadNodeTypes(const std::string& path, mayabinary::NodeTypeTable& table, std::string& error,
                   mayabinary::NodeTypeTableCheck& check);

// How a .mb file's proxy nodes are told when no --node-types line names their id: by the
// attributes only a crowd render proxy carries.
const mayabinary::TypeGuesses& proxyTypeGuesses();

// One warning for each --search-path that is not a folder: a mistyped one would otherwise find
// nothing without a word.
std::vector<std::string> searchFolderWarnings(const std::vector<std::string>& folders);

// Whether the file opens with a FOR4/FOR8 group (Maya binary), whatever its name ends with.
bool isMayaBinaryFile(const std::string& path);

// Reads path into the current scene: Maya binary when the file opens with a FOR4/FOR8 group,
// Maya ASCII otherwise, whatever its name ends with.
SceneRead readSceneFile(const std::string& path, const mayabinary::NodeTypeTable& plugInTypes,
                        const mayaascii::ReadOptions& options = {});

}  // namespace crowdproxy
