// A translation's report, handed to its writers piece by piece while the procedurals are still
// alive: no writer needs a copy of what the renderer core holds, and a report of any size is
// written as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HostLog.h"
#include "renderer/HostObjects.h"
#include "NodeMessages.h"
#include "StringTable.h"

namespace crowdproxy {

// One file the scene was read from: the scene, then its references in load order.
struct ReportFile {
    std::string path;      // as written (the scene: as given)
    std::string resolved;  // the file opened, or that would have been; "" when none was found
    std::string namespaceName;
    bool loaded = false;
    std::string reason;  // why it was not loaded or not read to its end; "" when it was
};

struct ReportHead {
    std::string scene;
    uint32_t apiVersion = 0;
    std::string timeUnit;
    double time = 1.0;
    std::vector<ReportFile> files;
    std::string camera;  // the camera shape's path; empty: no camera
    std::vector<std::pair<std::string, unsigned int>> nodeTypes;
    StringTable materials;  // shading engine node names, in order, repeats kept
    uint64_t entryCount = 0;
    uint64_t createdCount = 0;
};

// A file or folder a procedural will read, after --map and the search folders.
struct ProxyInput {
    enum Kind { kCharacterFile, kCacheFolder, kLayoutFile, kTerrainFile };
    Kind kind = kCharacterFile;
    std::string written;  // as the block holds it
    std::string path;     // where it is read from
    bool exists = false;
    // The JSON report's name of the kind: "characterFile", "cacheFolder", ...
    const char* kindName() const {
        static const char* const kNames[] = {"characterFile", "cacheFolder", "layoutFile",
                                             "terrainFile"};
        return kNames[kind];
    }
    // The same for people: "character file", "cache folder", ...
    const char* kindText() const {
        static const char* const kTexts[] = {"character file", "cache folder", "layout file",
                                             "terrain file"};
        return kTexts[kind];
    }
};

// One proxy entry; everything it points to lives until the writer's end().
struct ProxyView {
    uint64_t index = 0;
    std::string_view node;                        // the entry's DAG path
    const CrowdProcedural* procedural = nullptr;  // null: the renderer core gave none
    // The log messages naming this node, in log order (empty unless the writer wants them).
    const HostLog* log = nullptr;
    const uint32_t* messagesBegin = nullptr;
    const uint32_t* messagesEnd = nullptr;
    // What its procedural will read; null when it has no procedural.
    const std::vector<ProxyInput>* inputs = nullptr;
};

class ReportWriter {
  public:
    virtual ~ReportWriter() = default;
    // True when proxy() wants the messages naming each node (indexed once for all writers).
    virtual bool wantsNodeMessages() const { return false; }
    virtual void begin(const ReportHead& head) = 0;
    // Every entry, in entry order.
    virtual void proxy(const ProxyView& proxy) = 0;
    // After PurgeAll, with every message of the translation; messages is null unless wanted.
    virtual void end(const HostLog& log, const NodeMessages* messages) = 0;
};

}  // namespace crowdproxy
