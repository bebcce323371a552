#include "Translate.h"

// Maya
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MUintArray.h>
#include <mayaascii/MayaAsciiReader.h>
#include <mayastub/Scene.h>

// Renderer core and crowd core
#define RS_EXTENSION_NO_ENTRY_POINT_DECLARATIONS
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSProceduralRegistry.h>
#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/Character.h>
#include <mvkCore/Log.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "HostObjects.h"
#include "Platform.h"
#include "Report.h"

#ifndef CROWDPROXY_EXTENSION_FILE
#define CROWDPROXY_EXTENSION_FILE "libmvkCrowdRedShiftMayaExtension.so"
#endif
#ifndef CROWDPROXY_SOURCE_EXAMPLES
#define CROWDPROXY_SOURCE_EXAMPLES "examples"
#endif

namespace crowdproxy {

namespace fs = std::filesystem;
using mvk::redshiftplugin::BlockItem;
using mvk::redshiftplugin::BlockReadError;
using mvk::redshiftplugin::ProxyRenderParams;

namespace {

constexpr const char* kExampleScene = "crowdExample.ma";
constexpr const char* kProxyNodeType = "CrowdRenderProxy";
// Far beyond a production shot (a few hundred proxies), well below what memory would take.
constexpr uint64_t kMaxProxyEntries = 100000;

// Keeps every record for the report; in summary mode also prints it to stderr at once.
class HostLogSink : public mvk::LogSink {
  public:
    explicit HostLogSink(bool echo) : echo_(echo) {}
    void write(const mvk::LogRecord& record) override {
        records_.push_back(record);
        if (echo_) {
            std::cerr << mvk::formatLogRecord(record) << "\n";
        }
    }
    const std::vector<mvk::LogRecord>& records() const { return records_; }

  private:
    bool echo_;
    std::vector<mvk::LogRecord> records_;
};

// Installs the sink for the duration of a translation and puts the old one back.
class ScopedSink {
  public:
    ScopedSink(mvk::LogSink* sink, int threshold)
        : previous_(mvk::getLog().sink()), previousThreshold_(mvk::getLog().threshold()) {
        mvk::getLog().setSink(sink);
        mvk::getLog().setThreshold(threshold);
    }
    ~ScopedSink() {
        mvk::getLog().setSink(previous_);
        mvk::getLog().setThreshold(previousThreshold_);
    }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    mvk::LogSink* previous_;
    int previousThreshold_;
};

// The host's own notes go through the same log as everyone else's.
void hostMessage(mvk::LogSeverity severity, const std::string& text, const std::string& file,
                 int line, const char* function) {
    mvk::Log& log = mvk::getLog();
    if (log.mustLog(mvk::kLogModuleCore, severity)) {
        log.trace(mvk::kLogModuleCore, severity, text.c_str(), file.c_str(), line, function);
    }
}

struct Extension {
    SharedLibrary library;
    RSExtensionRegisterFn registerFn = nullptr;
    RSExtensionPreExportFn preExportFn = nullptr;
    RSExtensionExportFn exportFn = nullptr;
    RSExtensionEvalFn evalFn = nullptr;
    RSExtensionQueryMaterialsFn queryMaterialsFn = nullptr;
    RSExtensionCreateFn createFn = nullptr;
    RSExtensionPurgeAllFn purgeAllFn = nullptr;
};

template <class Fn>
bool resolve(const Extension& extension, const char* name, Fn& fn, const std::string& path,
             std::string& error) {
    fn = reinterpret_cast<Fn>(extension.library.symbol(name));
    if (!fn) {
        error = "the extension " + path + " has no entry point " + name;
        return false;
    }
    return true;
}

bool loadExtension(const std::string& path, Extension& extension, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::u8path(path), ec)) {
        error = "cannot load the extension " + path + ": no such file";
        return false;
    }
    std::string reason;
    if (!extension.library.open(path, reason)) {
        error = "cannot load the extension " + path + ": " + reason;
        return false;
    }
    return resolve(extension, kRSExtensionRegisterName, extension.registerFn, path, error) &&
           resolve(extension, kRSExtensionPreExportName, extension.preExportFn, path, error) &&
           resolve(extension, kRSExtensionExportName, extension.exportFn, path, error) &&
           resolve(extension, kRSExtensionEvalName, extension.evalFn, path, error) &&
           resolve(extension, kRSExtensionQueryMaterialsName, extension.queryMaterialsFn, path,
                   error) &&
           resolve(extension, kRSExtensionCreateName, extension.createFn, path, error) &&
           resolve(extension, kRSExtensionPurgeAllName, extension.purgeAllFn, path, error);
}

std::string defaultExtensionPath() {
    std::string folder = executableFolder();
    fs::path file = fs::u8path(CROWDPROXY_EXTENSION_FILE);
    return folder.empty() ? file.u8string() : (fs::u8path(folder) / file).u8string();
}

std::string bundledScenePath() {
    std::error_code ec;
    std::string folder = executableFolder();
    if (!folder.empty()) {
        fs::path beside = fs::u8path(folder) / "examples" / kExampleScene;
        if (fs::exists(beside, ec)) {
            return beside.u8string();
        }
    }
    return (fs::u8path(CROWDPROXY_SOURCE_EXAMPLES) / kExampleScene).u8string();
}

std::string sceneFolder(const std::string& scene) {
    std::error_code ec;
    fs::path parent = fs::u8path(scene).parent_path();
    fs::path folder = parent.empty() ? fs::current_path(ec) : fs::absolute(parent, ec);
    return folder.u8string();
}

struct CameraChoice {
    MDagPath path;     // invalid when no camera
    std::string name;  // the shape's full path, empty when none
};

// --camera by node name or DAG path, transform or shape; "persp" when none was asked for.
CameraChoice chooseCamera(const TranslateOptions& options) {
    CameraChoice choice;
    const std::string wanted = options.cameraGiven ? options.camera : "persp";
    MStatus status;
    mayastub::findNode(wanted, &status);
    if (!status) {
        if (options.cameraGiven) {
            std::string why = status.statusCode() == MStatus::kInvalidParameter
                                  ? " matches several nodes; give its DAG path"
                                  : " matches no node";
            hostMessage(mvk::kLogSerious,
                        "Camera " + wanted + why + ": translating without a camera", "crowdproxy",
                        0, "translate");
        }
        return choice;
    }
    MDagPath path;
    if (mayastub::findDagPath(wanted, path)) {
        MFnCamera camera(path, &status);
        if (status) {
            choice.path = camera.dagPath();
            choice.name = choice.path.fullPathName().asChar();
            return choice;
        }
    }
    hostMessage(mvk::kLogSerious, "Camera " + wanted + " is not a camera: translating without one",
                "crowdproxy", 0, "translate");
    return choice;
}

// One translated proxy node as the report shows it.
struct ProxyResult {
    uint64_t index = 0;
    std::string node;
    bool created = false;
    ProceduralRecord record;
    std::vector<BlockItem> items;
    bool itemsRead = false;
    BlockReadError itemsError;
};

Json blockErrorJson(const BlockReadError& error) {
    Json json = Json::object();
    json["item"] = error.item;
    json["offset"] = error.offset;
    json["message"] = error.message;
    return json;
}

Json logRecordJson(const mvk::LogRecord& record) {
    Json entry = Json::object();
    entry["module"] = record.module;
    entry["severity"] = record.severity;
    entry["function"] = record.function;
    entry["line"] = record.line;
    entry["file"] = record.file;
    entry["text"] = record.text;
    return entry;
}

struct Translation {
    std::string scene;
    uint32_t apiVersion = 0;
    std::string timeUnit;
    double time = 1.0;
    std::string camera;
    std::vector<std::pair<std::string, unsigned int>> nodeTypes;
    std::vector<std::string> materials;
    std::vector<ProxyResult> proxies;
    uint64_t livesAfterPurge = 0;
};

Json proceduralJson(const ProxyResult& proxy) {
    Json entry = Json::object();
    entry["index"] = proxy.index;
    entry["node"] = proxy.node;
    if (!proxy.created) {
        return entry;
    }
    const ProceduralRecord& r = proxy.record;
    entry["name"] = r.name;
    entry["typeId"] = Json::array({r.typeId[0], r.typeId[1], r.typeId[2], r.typeId[3]});
    entry["blockSize"] = r.block.size();
    entry["postCreate"] = r.postCreate;
    entry["transform"] = r.transforms.empty() ? Json() : jsonFloats(r.transforms[0].m, 16);
    if (proxy.itemsRead) {
        entry["params"] = paramsToJson(proxy.items);
    } else {
        // The procedural could not read what it was given: say where, never pretend.
        entry["params"] = Json();
        entry["blockError"] = blockErrorJson(proxy.itemsError);
    }
    return entry;
}

// A value dumped as at the top level, moved right to sit `depth` spaces in.
void writeNested(std::ostream& out, const Json& value, size_t depth) {
    const std::string text = dumpJson(value);
    const std::string indent = "\n" + std::string(depth, ' ');
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out.write(text.data() + from, static_cast<std::streamsize>(at - from));
        out << indent;
        from = at + 1;
    }
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

// One array member at a time: a large scene's report is never held whole, yet the text is the
// same as dumping the whole object with an indent of 2.
template <class T, class ToJson>
void writeArray(std::ostream& out, const char* key, const std::vector<T>& items, ToJson toJson,
                bool (*wanted)(const T&)) {
    out << ",\n  \"" << key << "\": ";
    bool first = true;
    for (const T& item : items) {
        if (!wanted(item)) {
            continue;
        }
        out << (first ? "[\n    " : ",\n    ");
        writeNested(out, toJson(item), 4);
        first = false;
    }
    out << (first ? "[]" : "\n  ]");
}

void writeReport(std::ostream& out, const Translation& t, const std::vector<mvk::LogRecord>& log) {
    Json head = Json::object();
    head["scene"] = t.scene;
    head["apiVersion"] = t.apiVersion;
    head["timeUnit"] = t.timeUnit;
    head["time"] = t.time;
    head["camera"] = t.camera.empty() ? Json() : Json(t.camera);
    Json nodeTypes = Json::array();
    for (const auto& type : t.nodeTypes) {
        Json entry = Json::object();
        entry["name"] = type.first;
        entry["value"] = type.second;
        nodeTypes.push_back(entry);
    }
    head["nodeTypes"] = nodeTypes;
    head["materials"] = t.materials;
    out << "{";
    bool first = true;
    for (auto it = head.begin(); it != head.end(); ++it) {
        out << (first ? "\n  " : ",\n  ") << dumpJson(Json(it.key())) << ": ";
        writeNested(out, it.value(), 2);
        first = false;
    }
    writeArray(
        out, "procedurals", t.proxies, proceduralJson,
        +[](const ProxyResult& proxy) { return proxy.created; });
    writeArray(
        out, "failed", t.proxies, proceduralJson,
        +[](const ProxyResult& proxy) { return !proxy.created; });
    writeArray(
        out, "log", log, logRecordJson, +[](const mvk::LogRecord&) { return true; });
    out << "\n}\n";
}

std::string onOff(bool value) {
    return value ? "on" : "off";
}

bool mentionsNode(const std::string& text, const std::string& node) {
    for (size_t at = text.find(node); at != std::string::npos; at = text.find(node, at + 1)) {
        size_t end = at + node.size();
        // "|a|b" must not claim the messages of "|a|bc" or "|a|b|c".
        if (end == text.size() ||
            (text[end] != '|' && text[end] != ':' &&
             !std::isalnum(static_cast<unsigned char>(text[end])) && text[end] != '_')) {
            return true;
        }
    }
    return false;
}

void printSummary(const Translation& t, const std::vector<mvk::LogRecord>& log) {
    std::ostream& out = std::cout;
    out << "Scene        " << t.scene << "\n";
    out << "Time         frame " << t.time << " (" << t.timeUnit << ")\n";
    out << "Renderer API " << t.apiVersion << "\n";
    out << "Camera       " << (t.camera.empty() ? "(none)" : t.camera) << "\n";
    out << "Node types  ";
    for (const auto& type : t.nodeTypes) {
        out << " " << type.first << " (" << type.second << ")";
    }
    out << "\n";
    out << "Materials    " << t.materials.size() << ":";
    for (const std::string& name : t.materials) {
        out << " " << name;
    }
    out << "\n";
    size_t created = 0;
    for (const ProxyResult& proxy : t.proxies) {
        created += proxy.created ? 1 : 0;
    }
    out << "Procedurals  " << created << " created, " << t.proxies.size() - created
        << " failed, of " << t.proxies.size() << " proxy node" << (t.proxies.size() == 1 ? "" : "s")
        << "\n";

    for (const ProxyResult& proxy : t.proxies) {
        out << "\n[" << proxy.index << "] " << proxy.node << "\n";
        if (!proxy.created) {
            out << "  no procedural: the renderer core refused it\n";
        } else {
            const ProceduralRecord& r = proxy.record;
            const ProxyRenderParams& p = r.params;
            out << "  procedural       " << r.name << ", block " << r.block.size() << " bytes\n";
            if (!r.blockRead) {
                out << "  BLOCK UNREADABLE item " << r.blockError.item << " at byte offset "
                    << r.blockError.offset << ": " << r.blockError.message << "\n";
            } else {
                out << "  cache            " << quoted(p.cacheName) << " in "
                    << quoted(p.cacheFileDir) << ", fields " << quoted(p.crowdFields) << "\n";
                out << "  characters       " << quoted(p.characterFiles) << ", namespaces "
                    << quoted(p.shadingNamespaces) << "\n";
                out << "  frame            " << formatFloat(p.frame) << "\n";
                out << "  motion blur      " << onOff(p.motionBlur);
                if (p.motionBlur) {
                    out << ", start " << formatFloat(p.motionBlurStart) << ", window "
                        << formatFloat(p.motionBlurWindowSize) << ", " << p.motionBlurSamples
                        << " samples";
                }
                out << "; instancing " << onOff(p.instancingEnabled) << "\n";
                out << "  frustum culling  " << onOff(p.enableFrustumCulling);
                if (p.enableFrustumCulling) {
                    if (p.cameraIsOrtho) {
                        out << ", orthographic camera";
                    } else {
                        out << ", margins " << formatFloat(p.frustumMargin) << " / "
                            << formatFloat(p.cameraMargin);
                    }
                }
                out << "; level of detail " << onOff(p.enableLOD) << "\n";
                if ((p.enableFrustumCulling && !p.cameraIsOrtho) || p.enableLOD) {
                    out << "  camera in proxy  " << formatFloat(p.cameraLocalPosition[0]) << " "
                        << formatFloat(p.cameraLocalPosition[1]) << " "
                        << formatFloat(p.cameraLocalPosition[2]) << "\n";
                }
                out << "  entities         " << formatFloat(p.renderEntityFraction * 100.0f)
                    << "%, object IDs from " << p.objectIDBase << " (mode " << p.objectIDMode
                    << "), geometry tag " << p.geometryTag << "\n";
                out << "  world position   " << formatFloat(p.proxyWorldMatrix[12]) << " "
                    << formatFloat(p.proxyWorldMatrix[13]) << " "
                    << formatFloat(p.proxyWorldMatrix[14]) << "\n";
                out << "  proxy shading    "
                    << (p.proxyShadingEngine.empty() ? "(none)" : p.proxyShadingEngine) << "\n";
                out << "  shading engines  " << p.shadingEngineNames.size() << ":";
                for (const auto& entry : p.shadingEngineNames) {
                    out << " " << entry.first << "=" << entry.second;
                }
                out << "\n";
            }
        }
        std::vector<const mvk::LogRecord*> mine;
        for (const mvk::LogRecord& record : log) {
            if (mentionsNode(record.text, proxy.node)) {
                mine.push_back(&record);
            }
        }
        if (!mine.empty()) {
            out << "  messages naming this node:\n";
            for (const mvk::LogRecord* record : mine) {
                out << "    [" << record->severity << "] " << record->text << "\n";
            }
        }
    }
    size_t unnamed = 0;
    for (const mvk::LogRecord& record : log) {
        bool claimed = false;
        for (const ProxyResult& proxy : t.proxies) {
            claimed = claimed || mentionsNode(record.text, proxy.node);
        }
        unnamed += claimed ? 0 : 1;
    }
    if (!log.empty()) {
        out << "\n"
            << log.size() << " log message" << (log.size() == 1 ? "" : "s") << " (on stderr), "
            << unnamed << " naming no proxy node\n";
    }
}

bool writeBlocks(const std::string& dir, const Translation& t, std::string& error) {
    std::error_code ec;
    fs::path folder = fs::u8path(dir);
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "cannot create the block folder " + dir;
        return false;
    }
    for (const ProxyResult& proxy : t.proxies) {
        if (!proxy.created) {
            continue;
        }
        // The name is built from the index and a cleaned node name only, so it stays in DIR.
        fs::path file = folder / fs::u8path(blockFileName(proxy.index, proxy.node));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::vector<uint8_t>& block = proxy.record.block;
        if (out) {
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size()));
            out.close();
        }
        if (!out) {
            error = "cannot write the block file " + file.u8string();
            return false;
        }
    }
    return true;
}

}  // namespace

int runTranslate(const TranslateOptions& options) {
    Translation t;
    t.scene = options.scene.empty() ? bundledScenePath() : options.scene;

    HostLogSink sink(!options.json);
    ScopedSink scopedSink(&sink, options.logLevel);

    std::error_code ec;
    fs::path scenePath = fs::u8path(t.scene);
    if (!fs::exists(scenePath, ec)) {
        std::cerr << "crowdproxy: cannot read scene " << t.scene << ": no such file\n";
        return kExitInputError;
    }
    if (fs::is_directory(scenePath, ec)) {
        std::cerr << "crowdproxy: cannot read scene " << t.scene << ": is a folder\n";
        return kExitInputError;
    }

    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayaascii::ReadResult read = mayaascii::readMayaAsciiFile(t.scene);
    for (const mayaascii::Diagnostic& warning : read.warnings) {
        hostMessage(mvk::kLogMissingData, warning.text, t.scene, warning.line, "readMayaAsciiFile");
    }
    if (!read.ok) {
        std::cerr << "crowdproxy: cannot read scene: " << read.error << "\n";
        return kExitInputError;
    }
    mvk::setCharacterBaseFolder(sceneFolder(t.scene));

    MTime::Unit unit = MTime::uiUnit();
    t.timeUnit = mayastub::timeUnitName(unit);
    t.time = options.timeGiven ? options.time : mayastub::currentTime().asUnits(unit);
    const MTime time(t.time, unit);

    CameraChoice camera = chooseCamera(options);
    t.camera = camera.name;

    Extension extension;
    std::string extensionPath =
        options.extension.empty() ? defaultExtensionPath() : options.extension;
    std::string error;
    if (!loadExtension(extensionPath, extension, error)) {
        std::cerr << "crowdproxy: " << error << "\n";
        return kExitInputError;
    }

    if (options.apiVersionGiven) {
        RS_SetAPIVersion(options.apiVersion);
    }
    t.apiVersion = RS_GetAPIVersion();
    if (!registerCrowdProceduralType()) {
        std::cerr << "crowdproxy: the renderer core refused the crowd procedural type\n";
        return kExitInputError;
    }

    MStringArray typeNames;
    MUintArray typeValues;
    extension.registerFn(typeNames, typeValues);
    bool proxyTypeRegistered = false;
    for (unsigned int i = 0; i < typeNames.length(); ++i) {
        std::string name = typeNames[i].asChar();
        t.nodeTypes.emplace_back(name, i < typeValues.length() ? typeValues[i] : 0u);
        proxyTypeRegistered = proxyTypeRegistered || name == kProxyNodeType;
    }
    if (!proxyTypeRegistered) {
        std::cerr << "crowdproxy: the extension " << extensionPath << " did not register the node"
                  << " type " << kProxyNodeType << "\n";
        return kExitInputError;
    }

    // Instanced groups multiply DAG paths; a scene whose proxies have more paths than any render
    // could use is refused before a single entry is made.
    const std::vector<MObject> proxyNodes = mayastub::nodesOfType(kProxyNodeType);
    uint64_t pathTotal = 0;
    for (const MObject& node : proxyNodes) {
        MStatus dagStatus;
        MFnDagNode dagNode(node, &dagStatus);
        if (dagStatus) {
            pathTotal += dagNode.instanceCount(true);
        }
    }
    if (pathTotal > kMaxProxyEntries) {
        std::cerr << "crowdproxy: cannot translate scene " << t.scene << ": its " << kProxyNodeType
                  << " nodes have " << (pathTotal >= UINT32_MAX ? "at least " : "") << pathTotal
                  << " DAG paths, more than the " << kMaxProxyEntries << " this tool translates\n";
        return kExitInputError;
    }

    // One entry per DAG path of every proxy node: creation order, then instance order.
    std::vector<ProxyNodeEntry> entries;
    entries.reserve(pathTotal);
    for (const MObject& node : proxyNodes) {
        for (const MDagPath& path : mayastub::dagPaths(node)) {
            ProxyNodeEntry entry;
            entry.path = path;
            std::memset(entry.rest, 0, sizeof entry.rest);
            entries.push_back(entry);
        }
    }
    const uint64_t count = entries.size();
    const ProxyNodeEntry* first = entries.empty() ? nullptr : entries.data();

    MObjectArray materials;
    HostReceiver receiver;
    HostCamera cameraObject(camera.path);
    for (uint32_t pass = 0; pass < options.repeat; ++pass) {
        extension.evalFn(first, count, time, 0);
        materials.clear();
        extension.queryMaterialsFn(first, count, materials);
        extension.createFn(first, count, nullptr, camera.path, &receiver, &cameraObject);
    }

    for (unsigned int i = 0; i < materials.length(); ++i) {
        t.materials.push_back(MFnDependencyNode(materials[i]).name().asChar());
    }
    std::vector<bool> claimed(receiver.attached().size(), false);
    for (uint64_t i = 0; i < count; ++i) {
        ProxyResult proxy;
        proxy.index = i;
        proxy.node = entries[i].path.fullPathName().asChar();
        const std::string wantedName = proxy.node + "RedShift";
        for (size_t k = 0; k < receiver.attached().size(); ++k) {
            RSProcedural* attached = receiver.attached()[k];
            if (claimed[k] || !RS_IsLiveProcedural(attached)) {
                continue;
            }
            auto* crowd = dynamic_cast<CrowdProcedural*>(attached);
            if (crowd && crowd->record().name == wantedName) {
                claimed[k] = true;
                proxy.created = true;
                proxy.record = crowd->record();
                break;
            }
        }
        if (proxy.created) {
            const std::vector<uint8_t>& block = proxy.record.block;
            proxy.itemsRead = mvk::redshiftplugin::readBlockItems(block.data(), block.size(),
                                                                  proxy.items, &proxy.itemsError);
        }
        t.proxies.push_back(std::move(proxy));
    }

    extension.purgeAllFn();
    t.livesAfterPurge = RS_LiveProceduralCount();
    if (t.livesAfterPurge != 0) {
        hostMessage(mvk::kLogSerious,
                    std::to_string(t.livesAfterPurge) + " procedural(s) still alive after PurgeAll",
                    "crowdproxy", 0, "translate");
    }
    // Everything else the extension took from the platform must be back too.
    if (const uint64_t blocks = RS_LiveAllocationCount()) {
        hostMessage(mvk::kLogSerious,
                    std::to_string(blocks) + " RSAlloc block(s) still alive after PurgeAll",
                    "crowdproxy", 0, "translate");
    }
    if (const uint64_t strings = mvk::getStringAllocator()->liveAllocations()) {
        hostMessage(mvk::kLogSerious,
                    std::to_string(strings) + " MvkString(s) still alive after PurgeAll",
                    "crowdproxy", 0, "translate");
    }

    if (!options.blocksDir.empty() && !writeBlocks(options.blocksDir, t, error)) {
        std::cerr << "crowdproxy: " << error << "\n";
        return kExitInputError;
    }

    if (options.json) {
        writeReport(std::cout, t, sink.records());
    } else {
        printSummary(t, sink.records());
    }
    return kExitOk;
}

}  // namespace crowdproxy
