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
#include <mayabinary/MayaSceneReader.h>
#include <mayastub/Scene.h>

// Renderer core and crowd core
#define RS_EXTENSION_NO_ENTRY_POINT_DECLARATIONS
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSProceduralRegistry.h>
#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/Character.h>
#include <mvkCore/FileRead.h>
#include <mvkCore/Log.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include "HostLog.h"
#include "HostObjects.h"
#include "HtmlReportWriter.h"
#include "JsonReport.h"
#include "MemoryBudget.h"
#include "NodeMessages.h"
#include "Platform.h"
#include "ProceduralMatcher.h"
#include "Report.h"
#include "ReportStream.h"
#include "SummaryReport.h"
#include "SceneFile.h"

#ifndef CROWDPROXY_EXTENSION_FILE
#define CROWDPROXY_EXTENSION_FILE "libmvkCrowdRedShiftMayaExtension.so"
#endif
#ifndef CROWDPROXY_SOURCE_EXAMPLES
#define CROWDPROXY_SOURCE_EXAMPLES "examples"
#endif

namespace crowdproxy {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExampleScene = "crowdExample.ma";
constexpr const char* kProxyNodeType = "CrowdRenderProxy";
// Far beyond a production shot (a few hundred proxies), well below what memory would take.
constexpr uint64_t kMaxProxyEntries = 100000;

// The host's own notes go through the same log as everyone else's.
void hostMessage(mvk::LogSeverity severity, const std::string& text, const std::string& file,
                 int line, const char* function) {
    mvk::Log& log = mvk::getLog();
    if (!log.mustLog(mvk::kLogModuleCore, severity)) {
        return;
    }
    // The log takes C strings: a NUL from the scene (in a name, say) would cut the message
    // short, reason and all, so it is shown as \0.
    if (text.find('\0') == std::string::npos) {
        log.trace(mvk::kLogModuleCore, severity, text.c_str(), file.c_str(), line, function);
        return;
    }
    std::string visible;
    for (char c : text) {
        visible += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    log.trace(mvk::kLogModuleCore, severity, visible.c_str(), file.c_str(), line, function);
}

// Plugs the stand-in cannot evaluate keep their stored values: that renders wrong, so it is
// serious whatever the log level.
void evaluationWarning(const std::string& text, void* scene) {
    hostMessage(mvk::kLogSerious, text, *static_cast<const std::string*>(scene), 0, "evaluate");
}

struct ScopedEvaluationWarnings {
    explicit ScopedEvaluationWarnings(const std::string& scene) {
        mayastub::setEvaluationWarningHandler(evaluationWarning, const_cast<std::string*>(&scene));
    }
    ~ScopedEvaluationWarnings() { mayastub::setEvaluationWarningHandler(nullptr, nullptr); }
};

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
    // Asked by name first: the loader would wait forever on a FIFO.
    std::string reason;
    if (!mvk::isRegularFile(path, reason)) {
        error = "cannot load the extension " + path + ": " + reason;
        return false;
    }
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

// A frame as block file names carry it: "12", "12.5", "-3".
std::string frameText(double frame) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(12) << frame;
    return text.str();
}

bool writeBlocks(const std::string& dir, const std::string& prefix, const StringTable& nodes,
                 const std::vector<const CrowdProcedural*>& matched, std::string& error) {
    std::string reason;
    if (!makeFolder(dir, reason)) {
        error = "cannot create the block folder " + dir + ": " + reason;
        return false;
    }
    for (size_t i = 0; i < matched.size(); ++i) {
        const CrowdProcedural* procedural = matched[i];
        if (!procedural) {
            continue;
        }
        // The name is built from the index and a cleaned node name only, so it stays in DIR.
        const std::string name = blockFileName(i, nodes[i], prefix);
        if (!replaceFileInFolder(dir, name, procedural->block(),
                                 static_cast<size_t>(procedural->blockSize()), reason)) {
            error = "cannot write the block file " +
                    (fs::u8path(dir) / fs::u8path(name)).u8string() + ": " + reason;
            return false;
        }
    }
    return true;
}

}  // namespace

int runTranslate(const TranslateOptions& options) {
    ReportHead t;
    t.scene = options.scene.empty() ? bundledScenePath() : options.scene;

    // In summary mode the messages go to stderr as they come, and the summary lists them again.
    HostLog log(options.json ? nullptr : &std::cerr);
    ScopedSink scopedSink(&log, options.logLevel);

    // A page that cannot be written is known before anything is translated.
    std::unique_ptr<HtmlReportWriter> htmlReport;
    std::string htmlError;
    if (!options.htmlFile.empty()) {
        htmlReport.reset(new HtmlReportWriter(options.htmlFile));
        if (!htmlReport->ready(htmlError)) {
            std::cerr << "crowdproxy: " << htmlError << "\n";
            return kExitOutputError;
        }
    }

    // Asked by name: a FIFO or a device named by mistake is refused, never opened.
    std::string reason;
    if (!mvk::isRegularFile(t.scene, reason)) {
        std::cerr << "crowdproxy: cannot read scene " << t.scene << ": " << reason << "\n";
        return kExitInputError;
    }

    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayabinary::NodeTypeTable nodeTypes;
    std::string typesError;
    if (!options.nodeTypesFile.empty() &&
        !loadNodeTypes(options.nodeTypesFile, nodeTypes, typesError)) {
        std::cerr << "crowdproxy: cannot read node types: " << typesError << "\n";
        return kExitInputError;
    }
    bool readOk = false;
    std::string readError;
    {
        mayaascii::ReadOptions readOptions;
        readOptions.resolver.searchPaths = options.searchPaths;
        for (const auto& mapping : options.mappings) {
            readOptions.resolver.mappings.push_back(
                mayaascii::PathMapping{mapping.first, mapping.second});
        }
        // .ma and .mb alike, and the references of either format they name.
        mayaascii::ReadResult read = mayabinary::readMayaScene(t.scene, readOptions, nodeTypes, proxyTypeGuesses());
        for (const mayaascii::Diagnostic& warning : read.warnings) {
            hostMessage(warning.info ? mvk::kLogProgress : mvk::kLogMissingData, warning.text,
                        warning.file.empty() ? t.scene : warning.file, warning.line,
                        warning.line > 0 ? "readMayaAsciiFile" : "readMayaBinaryFile");
        }
        for (const mayaascii::FileRecord& file : read.files) {
            t.files.push_back(
                ReportFile{file.path, file.resolved, file.namespaceName, file.loaded, file.reason});
        }
        readOk = read.ok;
        readError = read.error;
    }
    if (!readOk) {
        std::cerr << "crowdproxy: cannot read scene: " << readError << "\n";
        return kExitInputError;
    }
    mvk::setCharacterBaseFolder(sceneFolder(t.scene));
    mvk::setCharacterPathMappings(options.mappings);
    mvk::setCharacterSearchFolders(options.searchPaths);

    MTime::Unit unit = MTime::uiUnit();
    t.timeUnit = mayastub::timeUnitName(unit);
    t.time = options.timeGiven ? options.time : mayastub::currentTime().asUnits(unit);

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
    const MemoryNeed need = estimateMemoryNeed(proxyNodes);
    const uint64_t pathTotal = need.paths;
    if (pathTotal > kMaxProxyEntries) {
        std::cerr << "crowdproxy: cannot translate scene " << t.scene << ": its " << kProxyNodeType
                  << " nodes have " << (pathTotal >= UINT32_MAX ? "at least " : "") << pathTotal
                  << " DAG paths, more than the " << kMaxProxyEntries << " this tool translates\n";
        return kExitInputError;
    }
    // Refused before a single entry is made, rather than failing half way for want of memory.
    if (need.bytes > options.maxMemory) {
        std::cerr << "crowdproxy: cannot translate scene " << t.scene << ": its " << pathTotal
                  << " " << kProxyNodeType << " DAG paths would need about "
                  << memoryText(need.bytes) << " (up to " << memoryText(need.largest)
                  << " each, their DAG paths and string attributes copied through the"
                  << " translation), more than the " << memoryText(options.maxMemory)
                  << " budget; --max-memory sets another\n";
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

    // A sequence translates each frame in turn, as a renderer does: Eval, QueryMaterials and
    // Create per frame, PurgeAll after the last. Every receiver stays alive until then.
    const std::vector<double> frames =
        options.frames.empty() ? std::vector<double>{t.time} : options.frames;
    const bool sequence = !options.frames.empty();
    std::deque<HostReceiver> receivers;
    HostCamera cameraObject(camera.path);
    ScopedEvaluationWarnings evaluationWarnings(t.scene);
    // The first frame's report carries the messages of reading the scene; each later one those
    // of its own frame.
    std::unique_ptr<HostLog> frameLog;
    HostLog* current = &log;
    // Whatever happens next, the extension gives back what it holds.
    struct Purge {
        const Extension& extension;
        bool done = false;
        void operator()() {
            if (!done) {
                done = true;
                extension.purgeAllFn();
            }
        }
        ~Purge() { (*this)(); }
    } purge{extension};

    for (size_t f = 0; f < frames.size(); ++f) {
        if (f > 0) {
            std::unique_ptr<HostLog> next(new HostLog(options.json ? nullptr : &std::cerr));
            mvk::getLog().setSink(next.get());
            current = next.get();
            frameLog = std::move(next);
        }
        t.time = frames[f];
        t.materials.clear();
        t.createdCount = 0;
        const MTime time(t.time, unit);
        // Plugs read at the time translated, as they would in a render of that frame.
        mayastub::setCurrentTime(time);
        cameraObject.newFrame();
        MObjectArray materials;
        receivers.emplace_back();
        HostReceiver& receiver = receivers.back();
        for (uint32_t pass = 0; pass < options.repeat; ++pass) {
            extension.evalFn(first, count, time, 0);
            materials.clear();
            extension.queryMaterialsFn(first, count, materials);
            extension.createFn(first, count, nullptr, camera.path, &receiver, &cameraObject);
        }

        t.materials.reserve(materials.length());
        for (unsigned int i = 0; i < materials.length(); ++i) {
            t.materials.add(MFnDependencyNode(materials[i]).name().asChar());
        }
        materials = MObjectArray();  // the names are all the report needs
        // Each entry's procedural, found while they are all alive; the report reads them in
        // place.
        StringTable nodes;
        nodes.reserve(count);
        std::vector<const CrowdProcedural*> matched(count, nullptr);
        ProceduralMatcher matcher(receiver.attached());
        for (uint64_t i = 0; i < count; ++i) {
            nodes.add(entries[i].path.fullPathName().asChar());
            matched[i] = matcher.claim(nodes[i]);
            t.createdCount += matched[i] ? 1 : 0;
        }
        t.entryCount = count;

        if (!options.blocksDir.empty() &&
            !writeBlocks(options.blocksDir, sequence ? frameText(t.time) + "_" : std::string(),
                         nodes, matched, error)) {
            purge();
            current->flushEcho();
            std::cerr << "crowdproxy: " << error << "\n";
            return kExitOutputError;
        }

        JsonReport jsonReport(std::cout, sequence ? -1 : 2);
        SummaryReport summaryReport(std::cout);
        ReportWriter& chosen =
            options.json ? static_cast<ReportWriter&>(jsonReport) : summaryReport;
        ReportFanOut fanOut({&chosen, htmlReport.get()});
        ReportWriter& writer = htmlReport ? fanOut : chosen;
        current->flushEcho();
        std::unique_ptr<NodeMessages> messages;
        if (writer.wantsNodeMessages()) {
            messages.reset(new NodeMessages(nodes, *current));
        }
        writer.begin(t);
        for (uint64_t i = 0; i < count; ++i) {
            ProxyView view;
            view.index = i;
            view.node = nodes[i];
            view.procedural = matched[i];
            if (messages) {
                view.log = current;
                view.messagesBegin = messages->begin(i);
                view.messagesEnd = messages->end(i);
            }
            writer.proxy(view);
        }

        if (f + 1 == frames.size()) {
            purge();
            if (const uint64_t lives = RS_LiveProceduralCount()) {
                hostMessage(mvk::kLogSerious,
                            std::to_string(lives) + " procedural(s) still alive after PurgeAll",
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
        }
        current->flushEcho();
        writer.end(*current, messages.get());
    }
    if (htmlReport && !htmlReport->commit(htmlError)) {
        std::cerr << "crowdproxy: " << htmlError << "\n";
        return kExitOutputError;
    }
    return kExitOk;
}

}  // namespace crowdproxy
