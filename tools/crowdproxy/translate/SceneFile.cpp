// Reads the scene a translation starts from, of either format, with the node type tables.

#include "SceneFile.h"

#include <mayaascii/MayaAsciiReader.h>
#include <mayabinary/MayaSceneReader.h>
#include <mvkCore/FileRead.h>

#include <filesystem>
#include <system_error>

namespace crowdproxy {

std::vector<std::string> searchFolderWarnings(const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    for (const std::string& folder : folders) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::u8path(folder);
        if (std::filesystem::is_directory(path, ec)) {
            continue;
        }
        const bool exists = std::filesystem::exists(path, ec);
        out.push_back("--search-path " + folder +
                      (exists ? " is not a folder" : " does not exist") +
                      ": nothing is looked for there");
    }
    return out;
}

bool loadNodeTypes(const std::string& path, mayabinary::NodeTypeTable& table, std::string& error,
                   mayabinary::NodeTypeTableCheck& check) {
    std::string text;
    std::string reason;
    if (!mvk::readRegularFile(path, uint64_t{1} << 20, text, reason)) {
        error = path + ": " + reason;
        return false;
    }
    if (!mayabinary::parseNodeTypes(text, path, table, error, check)) {
        if (error.find(" is Maya's own id of ") != std::string::npos) {
            error += " (--node-types-override lets the table rename Maya's own ids)";
        }
        return false;
    }
    return true;
}

const mayabinary::TypeGuesses& proxyTypeGuesses() {
    static const mayabinary::TypeGuesses guesses = {
        {"CrowdRenderProxy",
         {"characterFiles", "crowdFields", "cacheName", "cacheFileDir", "shadingNamespaces"},
         2}};
    return guesses;
}

bool isMayaBinaryFile(const std::string& path) {
    std::string start;
    std::string reason;
    return mvk::readFileStart(path, 4, start, reason) && mayabinary::looksLikeMayaBinary(start);
}

SceneRead readSceneFile(const std::string& path, const mayabinary::NodeTypeTable& plugInTypes,
                        const mayaascii::ReadOptions& options) {
    SceneRead out;
    const bool binary = isMayaBinaryFile(path);
    out.format = binary ? "mayaBinary" : "mayaAscii";
    // References of either format are followed.
    mayaascii::ReadResult read =
        mayabinary::readMayaScene(path, options, plugInTypes, proxyTypeGuesses());
    for (mayaascii::Diagnostic& w : read.warnings)
        out.warnings.push_back({std::move(w.text), w.line,
                                w.line > 0 ? "readMayaAsciiFile" : "readMayaBinaryFile",
                                w.file.empty() ? path : std::move(w.file), w.info});
    out.ok = read.ok;
    out.error = std::move(read.error);
    return out;
}

}  // namespace crowdproxy
