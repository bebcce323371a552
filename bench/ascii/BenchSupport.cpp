// Scratch folders for benchmark runs, removed when the run ends.

#include "BenchSupport.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace asciibench {

namespace {

std::filesystem::path& folderOfRun() {
    static std::filesystem::path folder;
    return folder;
}

void removeFolderOfRun() {
    std::error_code ignored;
    std::filesystem::remove_all(folderOfRun(), ignored);
}

}  // namespace

const std::filesystem::path& runFolder(const char* prefix) {
    std::filesystem::path& folder = folderOfRun();
    if (folder.empty()) {
        std::random_device random;
        char name[96];
        std::snprintf(name, sizeof name, "%s-%08x%08x", prefix, random(), random());
        folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(folder);
        // Registered after the path exists, so it runs before the path is destroyed.
        std::atexit(removeFolderOfRun);
    }
    return folder;
}

}  // namespace asciibench
