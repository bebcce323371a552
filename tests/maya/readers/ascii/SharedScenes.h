#pragma once

// Where the team's shared Maya scenes are: MVK_SHARED_SCENES_DIR in the environment when set, so
// that every build and stage can be pointed at one folder (an empty one included), else the
// folder the build was configured with.

#include <cstdlib>
#include <filesystem>

namespace corpustest {

inline std::filesystem::path sharedScenesFolder() {
    const char* chosen = std::getenv("MVK_SHARED_SCENES_DIR");
    return std::filesystem::u8path(chosen != nullptr && *chosen != '\0' ? chosen
                                                                        : MVK_SHARED_SCENES_DIR);
}

}  // namespace corpustest
