// crowdproxy scene: what a reader built from a scene file, as a listing or JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace crowdproxy {

struct SceneOptions {
    std::string scene;
    bool json = false;
    double time = 1.0;
    bool timeGiven = false;
    std::string nodeTypesFile;
    std::vector<std::string> searchPaths;                       // --search-path DIR, in order
    std::vector<std::pair<std::string, std::string>> mappings;  // --map FROM=TO, in order
};

struct ParsedCommandLine;

// Arguments after "scene"; false on wrong usage with a one-line reason.
bool parseSceneArguments(const std::vector<std::string>& args, size_t first,
                         ParsedCommandLine& parsed, std::string& error);
const char* sceneHelpText();
int runScene(const SceneOptions& options);

}  // namespace crowdproxy
