// The translate command, one method per step: read, set up, load the extension, run frames, report.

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
#include <mayastub/PlugBuilder.h>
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
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>

#include "report/HostLog.h"
#include "renderer/HostObjects.h"
#include "html/HtmlReportWriter.h"
#include "report/JsonReport.h"
#include "MemoryBudget.h"
#include "ProceduralInputs.h"
#include "ProxyAttribution.h"
#include "report/NodeMessages.h"
#include "system/Platform.h"
#include "renderer/ProceduralMatcher.h"
#include "report/Formatting.h"
#include "report/ReportStream.h"
#include "report/StderrLog.h"
#include "report/SummaryReport.h"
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

// "; the scene's cameras: |persp|perspShape, ...": what --camera could have named.
std::string sceneCameras() {
    constexpr size_t kListed = 20;
    std::string list;
    size_t count = 0;
    for (const MObject& shape : mayastub::nodesOfType("camera")) {
        for (const MDagPath& path : mayastub::dagPaths(shape)) {
            if (count++ < kListed) {
                list += (list.empty() ? "" : ", ") + std::string(path.fullPathName().asChar());
            }
        }
    }
    if (count == 0) {
        return "; the scene has no camera";
    }
    if (count > kListed) {
        list += " and " + std::to_string(count - kListed) + " more";
    }
    return "; the scene's cameras: " + list;
}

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
            hostMessage(
                mvk::kLogSerious,
                "Camera " + wanted + why + ": translating without a camera" + sceneCameras(),
                "crowdproxy", 0, "translate");
        } else if (status.statusCode() != MStatus::kInvalidParameter &&
                   !mayastub::nodesOfType("camera").empty()) {
            // Nothing is wrong yet, but a shot without persp is translated without its
            // camera, and the extension's complaint about that does not say why.
            hostMessage(mvk::kLogProgress,
                        "No --camera given and the scene has no persp: translating without a "
                        "camera" +
                            sceneCameras(),
                        "crowdproxy", 0, "translate");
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
    hostMessage(mvk::kLogSerious,
                "Camera " + wanted + " is not a camera: translating without one" + sceneCameras(),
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
                 const std::vector<const CrowdProcedural*>& matched, uint64_t& written,
                 std::string& error) {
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
        ++written;
    }
    return true;
}

StderrStyle stderrStyle(const TranslateOptions& options) {
    StderrStyle style;
    const char* noColour = std::getenv("NO_COLOR");
    style.colour = !options.json && !(noColour && *noColour) && stderrTakesColour();
    style.verbose = options.verbose;
    style.quiet = options.quiet;
    return style;
}

// A message that ends the run, on stderr after the log's pending lines: "crowdproxy: " and the
// text with its control bytes escaped.
class FatalMessage {
  public:
    explicit FatalMessage(HostLog& log) {
        log.flushEcho();
        text_.imbue(std::locale::classic());
    }
    FatalMessage(const FatalMessage&) = delete;
    FatalMessage& operator=(const FatalMessage&) = delete;
    ~FatalMessage() {
        std::string text = text_.str();
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        std::string line = "crowdproxy: ";
        appendVisible(line, text);
        line += '\n';
        std::cerr << line;
    }
    template <class T>
    FatalMessage& operator<<(const T& value) {
        text_ << value;
        return *this;
    }

  private:
    std::ostringstream text_;
};

// One translation, step by step; the members are declared in the order the steps make them,
// so they go in the reverse order: PurgeAll first, the extension's library and the log last.
class TranslationRun {
  public:
    explicit TranslationRun(const TranslateOptions& options)
        : options_(options),
          style_(stderrStyle(options)),
          log_(options.json ? nullptr : &std::cerr, style_),
          scopedSink_(&log_, options.logLevel) {
        head_.scene = options.scene.empty() ? bundledScenePath() : options.scene;
    }

    // Each step returns an exit status; the run stops at the first that is not kExitOk.
    int openPage();
    int readScene();
    int setUpScene();
    int loadAndRegister();
    int collectProxies();
    int translateFrames();
    int commitPage();
    // What was written, the count of problems, and --fail-on's verdict.
    int finish();

  private:
    FatalMessage fatal() { return FatalMessage(*current_); }
    int translateFrame(size_t f);
    // Eval, QueryMaterials and Create of one frame (--repeat times), the materials kept.
    void runExtension(HostReceiver& receiver, const MTime& time);
    // The messages of things the extension did not give back after PurgeAll.
    void checkEverythingGivenBack();
    // What each procedural will read, with a warning naming the proxy for what is not there.
    std::vector<std::vector<ProxyInput>> checkInputs(
        const std::vector<const CrowdProcedural*>& matched);

    const TranslateOptions& options_;
    ReportHead head_;
    StderrStyle style_;
    // In summary mode the messages go to stderr as they come, and the summary lists them again.
    HostLog log_;
    ScopedSink scopedSink_;
    std::unique_ptr<HtmlReportWriter> htmlReport_;
    MTime::Unit unit_ = MTime::kFilm;
    CameraChoice camera_;
    Extension extension_;
    std::string extensionPath_;
    uint64_t readMemory_ = 0;  // what the readers kept of the scene, counted in --max-memory
    // One entry per DAG path of every proxy node: creation order, then instance order.
    std::vector<ProxyNodeEntry> entries_;
    StringTable entryPaths_;  // each entry's full DAG path
    ProxyAttribution attribution_;
    // A sequence translates each frame in turn, as a renderer does: Eval, QueryMaterials and
    // Create per frame, PurgeAll after the last. Every receiver stays alive until then.
    std::vector<double> frames_;
    std::deque<HostReceiver> receivers_;
    std::unique_ptr<HostCamera> cameraObject_;
    std::unique_ptr<ScopedEvaluationWarnings> evaluationWarnings_;
    // The first frame's report carries the messages of reading the scene; each later one those
    // of its own frame.
    std::unique_ptr<HostLog> frameLog_;
    HostLog* current_ = &log_;
    // Over every frame, for the last line and --fail-on.
    LevelCounts levels_;
    bool proceduralFailed_ = false;
    uint64_t blocksWritten_ = 0;
    // Whatever happens once the extension is driven, it gives back what it holds.
    struct Purge {
        const Extension* extension = nullptr;  // null: not driven yet, or purged
        void operator()() {
            if (extension) {
                const Extension* purged = extension;
                extension = nullptr;
                purged->purgeAllFn();
            }
        }
        ~Purge() { (*this)(); }
    } purge_;
};

// A page that cannot be written is known before anything is translated.
int TranslationRun::openPage() {
    if (options_.htmlFile.empty()) {
        return kExitOk;
    }
    htmlReport_.reset(new HtmlReportWriter(options_.htmlFile));
    std::string error;
    if (!htmlReport_->ready(error)) {
        fatal() << error;
        return kExitOutputError;
    }
    return kExitOk;
}

int TranslationRun::readScene() {
    // Asked by name: a FIFO or a device named by mistake is refused, never opened.
    std::string reason;
    if (!mvk::isRegularFile(head_.scene, reason)) {
        fatal() << "cannot read scene " << head_.scene << ": " << reason << "\n";
        return kExitInputError;
    }
    mayastub::resetScene();
    mayastub::addDefaultNodes();
    mayabinary::NodeTypeTable nodeTypes;
    std::string typesError;
    mayabinary::NodeTypeTableCheck typesCheck;
    typesCheck.overrideBuiltIn = options_.nodeTypesOverride;
    if (!options_.nodeTypesFile.empty() &&
        !loadNodeTypes(options_.nodeTypesFile, nodeTypes, typesError, typesCheck)) {
        fatal() << "cannot read node types: " << typesError;
        return kExitInputError;
    }
    for (const std::string& warning : typesCheck.warnings) {
        hostMessage(mvk::kLogMissingData, warning, options_.nodeTypesFile, 0, "loadNodeTypes");
    }
    for (const std::string& warning : searchFolderWarnings(options_.searchPaths)) {
        hostMessage(mvk::kLogMissingData, warning, "crowdproxy", 0, "translate");
    }
    mayaascii::ReadOptions readOptions;
    // What the readers keep is part of the budget the translation then lives in.
    readOptions.limits.memory = options_.maxMemory;
    readOptions.resolver.searchPaths = options_.searchPaths;
    for (const auto& mapping : options_.mappings) {
        readOptions.resolver.mappings.push_back(
            mayaascii::PathMapping{mapping.first, mapping.second});
    }
    // .ma and .mb alike, and the references of either format they name.
    mayaascii::ReadResult read =
        mayabinary::readMayaScene(head_.scene, readOptions, nodeTypes, proxyTypeGuesses());
    for (const mayaascii::Diagnostic& warning : read.warnings) {
        hostMessage(warning.info ? mvk::kLogProgress : mvk::kLogMissingData, warning.text,
                    warning.file.empty() ? head_.scene : warning.file, warning.line,
                    warning.line > 0 ? "readMayaAsciiFile" : "readMayaBinaryFile");
    }
    for (const mayaascii::FileRecord& file : read.files) {
        head_.files.push_back(
            ReportFile{file.path, file.resolved, file.namespaceName, file.loaded, file.reason});
    }
    readMemory_ = read.memoryKept;
    if (!read.ok) {
        {
            FatalMessage message = fatal();
            message << "cannot read scene: " << read.error;
            if (read.limitReached == "memory") {
                message << "; that is more than the " << memoryText(options_.maxMemory)
                        << " budget, --max-memory sets another";
            }
        }
        return kExitInputError;
    }
    return kExitOk;
}

// Where character files are found, the time translated and the render camera.
int TranslationRun::setUpScene() {
    mvk::setCharacterBaseFolder(sceneFolder(head_.scene));
    mvk::setCharacterPathMappings(options_.mappings);
    mvk::setCharacterSearchFolders(options_.searchPaths);

    unit_ = MTime::uiUnit();
    head_.timeUnit = mayastub::timeUnitName(unit_);
    head_.time = options_.timeGiven ? options_.time : mayastub::currentTime().asUnits(unit_);

    camera_ = chooseCamera(options_);
    head_.camera = camera_.name;
    return kExitOk;
}

int TranslationRun::loadAndRegister() {
    extensionPath_ = options_.extension.empty() ? defaultExtensionPath() : options_.extension;
    std::string error;
    if (!loadExtension(extensionPath_, extension_, error)) {
        fatal() << error;
        return kExitInputError;
    }
    if (options_.apiVersionGiven) {
        RS_SetAPIVersion(options_.apiVersion);
    }
    head_.apiVersion = RS_GetAPIVersion();
    if (!registerCrowdProceduralType()) {
        fatal() << "the renderer core refused the crowd procedural type\n";
        return kExitInputError;
    }
    MStringArray typeNames;
    MUintArray typeValues;
    extension_.registerFn(typeNames, typeValues);
    bool proxyTypeRegistered = false;
    for (unsigned int i = 0; i < typeNames.length(); ++i) {
        std::string name = typeNames[i].asChar();
        head_.nodeTypes.emplace_back(name, i < typeValues.length() ? typeValues[i] : 0u);
        proxyTypeRegistered = proxyTypeRegistered || name == kProxyNodeType;
    }
    if (!proxyTypeRegistered) {
        fatal() << "the extension " << extensionPath_ << " did not register the node"
                << " type " << kProxyNodeType << "\n";
        return kExitInputError;
    }
    return kExitOk;
}

int TranslationRun::collectProxies() {
    // Instanced groups multiply DAG paths; a scene whose proxies have more paths than any render
    // could use is refused before a single entry is made.
    const std::vector<MObject> proxyNodes = mayastub::nodesOfType(kProxyNodeType);
    if (proxyNodes.empty()) {
        // Nothing to render is what a farm gate wants to hear about.
        hostMessage(
            mvk::kLogMissingData,
            std::string("The scene has no ") + kProxyNodeType + " node: nothing to translate",
            "crowdproxy", 0, "translate");
    }
    const MemoryNeed need = estimateMemoryNeed(proxyNodes);
    const uint64_t pathTotal = need.paths;
    if (pathTotal > kMaxProxyEntries) {
        fatal() << "cannot translate scene " << head_.scene << ": its " << kProxyNodeType
                << " nodes have " << (pathTotal >= UINT32_MAX ? "at least " : "") << pathTotal
                << " DAG paths, more than the " << kMaxProxyEntries << " this tool translates\n";
        return kExitInputError;
    }
    // Refused before a single entry is made, rather than failing half way for want of memory.
    const uint64_t budgetLeft =
        options_.maxMemory > readMemory_ ? options_.maxMemory - readMemory_ : 0;
    if (need.bytes > budgetLeft) {
        FatalMessage message = fatal();
        message << "cannot translate scene " << head_.scene << ": its " << pathTotal << " "
                << kProxyNodeType << " DAG paths would need about " << memoryText(need.bytes)
                << " (up to " << memoryText(need.largest)
                << " each, their DAG paths and string attributes copied through the"
                << " translation), more than the " << memoryText(options_.maxMemory) << " budget";
        if (readMemory_ != 0) {
            message << " less the " << memoryText(readMemory_) << " the scene's files take";
        }
        message << "; --max-memory sets another";
        return kExitInputError;
    }
    entries_.reserve(pathTotal);
    entryPaths_.reserve(pathTotal);
    for (const MObject& node : proxyNodes) {
        const uint32_t first = static_cast<uint32_t>(entries_.size());
        for (const MDagPath& path : mayastub::dagPaths(node)) {
            ProxyNodeEntry entry;
            entry.path = path;
            std::memset(entry.rest, 0, sizeof entry.rest);
            entries_.push_back(entry);
            entryPaths_.add(path.fullPathName().asChar());
        }
        attribution_.addNode(node, first, static_cast<uint32_t>(entries_.size()) - first);
    }
    attribution_.setPaths(&entryPaths_);
    return kExitOk;
}

int TranslationRun::translateFrames() {
    frames_ = options_.frames.empty() ? std::vector<double>{head_.time} : options_.frames;
    cameraObject_.reset(new HostCamera(camera_.path));
    evaluationWarnings_.reset(new ScopedEvaluationWarnings(head_.scene));
    purge_.extension = &extension_;
    for (size_t f = 0; f < frames_.size(); ++f) {
        const int status = translateFrame(f);
        if (status != kExitOk) {
            return status;
        }
    }
    return kExitOk;
}

void TranslationRun::runExtension(HostReceiver& receiver, const MTime& time) {
    const uint64_t count = entries_.size();
    const ProxyNodeEntry* first = entries_.empty() ? nullptr : entries_.data();
    MObjectArray materials;
    using Phase = ProxyAttribution::Phase;
    for (uint32_t pass = 0; pass < options_.repeat; ++pass) {
        {
            ProxyAttribution::Scope scope(attribution_, *current_, Phase::kEval);
            extension_.evalFn(first, count, time, 0);
        }
        materials.clear();
        {
            ProxyAttribution::Scope scope(attribution_, *current_, Phase::kQueryMaterials);
            extension_.queryMaterialsFn(first, count, materials);
        }
        ProxyAttribution::Scope scope(attribution_, *current_, Phase::kCreate);
        extension_.createFn(first, count, nullptr, camera_.path, &receiver, cameraObject_.get());
    }
    head_.materials.reserve(materials.length());
    for (unsigned int i = 0; i < materials.length(); ++i) {
        head_.materials.add(MFnDependencyNode(materials[i]).name().asChar());
    }
}

void TranslationRun::checkEverythingGivenBack() {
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

std::vector<std::vector<ProxyInput>> TranslationRun::checkInputs(
    const std::vector<const CrowdProcedural*>& matched) {
    // Looking at the file system leaves errno behind; a report that failed to write before
    // still gives its own reason.
    const int savedErrno = errno;
    std::vector<std::vector<ProxyInput>> inputs(matched.size());
    for (size_t i = 0; i < matched.size(); ++i) {
        if (!matched[i]) {
            continue;
        }
        inputs[i] = proceduralInputs(*matched[i]);
        for (const ProxyInput& input : inputs[i]) {
            if (!input.exists) {
                current_->setNode(entryPaths_[i]);
                hostMessage(mvk::kLogMissingData,
                            std::string("The ") + input.kindText() + " \"" + input.written +
                                "\" that the procedural will read does not exist: \"" + input.path +
                                "\"",
                            "crowdproxy", 0, "translate");
            }
        }
    }
    current_->setNode(std::string_view());
    errno = savedErrno;
    return inputs;
}

int TranslationRun::translateFrame(size_t f) {
    const bool sequence = !options_.frames.empty();
    if (f > 0) {
        std::unique_ptr<HostLog> next(new HostLog(options_.json ? nullptr : &std::cerr, style_));
        mvk::getLog().setSink(next.get());
        current_ = next.get();
        frameLog_ = std::move(next);
    }
    head_.time = frames_[f];
    head_.materials.clear();
    head_.createdCount = 0;
    const MTime time(head_.time, unit_);
    // Plugs read at the time translated, as they would in a render of that frame.
    mayastub::setCurrentTime(time);
    cameraObject_->newFrame();
    receivers_.emplace_back();
    HostReceiver& receiver = receivers_.back();
    runExtension(receiver, time);

    // Each entry's procedural, found while they are all alive; the report reads them in place.
    const uint64_t count = entries_.size();
    const StringTable& nodes = entryPaths_;
    std::vector<const CrowdProcedural*> matched(count, nullptr);
    ProceduralMatcher matcher(receiver.attached());
    for (uint64_t i = 0; i < count; ++i) {
        matched[i] = matcher.claim(nodes[i]);
        head_.createdCount += matched[i] ? 1 : 0;
    }
    head_.entryCount = count;
    const std::vector<std::vector<ProxyInput>> inputs = checkInputs(matched);

    std::string error;
    if (!options_.blocksDir.empty() &&
        !writeBlocks(options_.blocksDir, sequence ? frameText(head_.time) + "_" : std::string(),
                     nodes, matched, blocksWritten_, error)) {
        purge_();
        fatal() << error;
        return kExitOutputError;
    }

    JsonReport jsonReport(std::cout, sequence ? -1 : 2);
    SummaryReport summaryReport(std::cout, options_.quiet);
    ReportWriter& chosen = options_.json ? static_cast<ReportWriter&>(jsonReport) : summaryReport;
    ReportFanOut fanOut({&chosen, htmlReport_.get()});
    ReportWriter& writer = htmlReport_ ? fanOut : chosen;
    current_->flushEcho();
    std::unique_ptr<NodeMessages> messages;
    if (writer.wantsNodeMessages()) {
        messages.reset(new NodeMessages(nodes, *current_));
    }
    writer.begin(head_);
    for (uint64_t i = 0; i < count; ++i) {
        ProxyView view;
        view.index = i;
        view.node = nodes[i];
        view.procedural = matched[i];
        view.inputs = matched[i] ? &inputs[i] : nullptr;
        if (messages) {
            view.log = current_;
            view.messagesBegin = messages->begin(i);
            view.messagesEnd = messages->end(i);
        }
        writer.proxy(view);
    }
    if (f + 1 == frames_.size()) {
        purge_();
        checkEverythingGivenBack();
    }
    current_->flushEcho();
    writer.end(*current_, messages.get());
    levels_.add(current_->levels());
    proceduralFailed_ = proceduralFailed_ || head_.createdCount < head_.entryCount;
    return kExitOk;
}

int TranslationRun::finish() {
    std::string lines;
    if (!options_.quiet) {
        if (!options_.blocksDir.empty()) {
            lines += "crowdproxy: wrote " + std::to_string(blocksWritten_) + " block file" +
                     (blocksWritten_ == 1 ? "" : "s") + " to ";
            appendVisible(lines, options_.blocksDir);
            lines += '\n';
        }
        if (htmlReport_) {
            lines += "crowdproxy: wrote the HTML page ";
            appendVisible(lines, options_.htmlFile);
            lines += '\n';
        }
        // Below the messages they count; the JSON report counts them itself.
        if (!options_.json) {
            lines += problemsLine(levels_) + "\n";
        }
    }
    std::cerr << lines;
    return failsGate(options_.failOn, levels_, proceduralFailed_) ? kExitProblems : kExitOk;
}

int TranslationRun::commitPage() {
    std::string error;
    if (htmlReport_ && !htmlReport_->commit(error)) {
        fatal() << error;
        return kExitOutputError;
    }
    return kExitOk;
}

}  // namespace

int runTranslate(const TranslateOptions& options) {
    TranslationRun run(options);
    using Step = int (TranslationRun::*)();
    const Step steps[] = {&TranslationRun::openPage,       &TranslationRun::readScene,
                          &TranslationRun::setUpScene,     &TranslationRun::loadAndRegister,
                          &TranslationRun::collectProxies, &TranslationRun::translateFrames,
                          &TranslationRun::commitPage,     &TranslationRun::finish};
    for (Step step : steps) {
        const int status = (run.*step)();
        if (status != kExitOk) {
            return status;
        }
    }
    return kExitOk;
}

}  // namespace crowdproxy
