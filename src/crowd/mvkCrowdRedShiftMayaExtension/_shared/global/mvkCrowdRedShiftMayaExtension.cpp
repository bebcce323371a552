// The extension's entry points (Register, PreExport, Export, Eval, PurgeAll) and the context
// container each proxy's state lives in.

#include "mvkCrowdRedShiftMayaExtension.h"

// Maya
#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MUintArray.h>

// Crowd core
#include <mvkCrowdIO/CrowdIO.h>

// Project
#include "ExtensionLog.h"
#include "HeapStorage.h"
#include "ObsoleteMayaCalls.h"
#include "SceneQueries.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

namespace mvk::redshiftplugin {

namespace {

RedShiftContextContainer* g_containerInstance = nullptr;
std::vector<DroppedProcedural> g_droppedProcedurals;

// The Redshift API the extension is built against.
constexpr uint32_t kBuiltApiVersion = 2613;

constexpr MFn::Type kMeshType = static_cast<MFn::Type>(296);

}  // namespace

// ---------------------------------------------------------------------------------------------
// RedShiftContext

RedShiftContext::RedShiftContext()
    : params(), procedural(nullptr), targetObject(nullptr), shadingEngines() {}

RedShiftContext::RedShiftContext(const RedShiftContext& other)
    : params(other.params),
      procedural(other.procedural),
      targetObject(other.targetObject),
      shadingEngines(other.shadingEngines) {}

RedShiftContext::~RedShiftContext() = default;

RedShiftContext& RedShiftContext::operator=(const RedShiftContext& other) {
    if (this == &other) {
        return *this;
    }
    params = other.params;
    procedural = other.procedural;
    targetObject = other.targetObject;
    // Every entry is rebuilt from the source rather than recycled.
    shadingEngines.clear();
    shadingEngines.insert(other.shadingEngines.begin(), other.shadingEngines.end());
    return *this;
}

// ---------------------------------------------------------------------------------------------
// RedShiftContextContainer

RedShiftContextContainer::RedShiftContextContainer()
    : m_count(0), m_capacity(0), m_storage(nullptr) {}

RedShiftContextContainer::RedShiftContextContainer(const RedShiftContextContainer& other)
    : RedShiftContextContainer() {
    if (other.m_count == 0) {
        return;
    }
    grow(other.m_count);
    for (uint64_t i = 0; i < other.m_count; ++i) {
        new (&m_storage[i]) RedShiftContext(other.m_storage[i]);
        ++m_count;
    }
}

RedShiftContextContainer::~RedShiftContextContainer() {
    destroyAndFree(m_storage, m_count);
    m_count = 0;
    m_storage = nullptr;
}

RedShiftContextContainer& RedShiftContextContainer::operator=(
    const RedShiftContextContainer& other) {
    if (this == &other) {
        return *this;
    }
    const uint64_t n = other.m_count;
    if (m_capacity < n) {
        clear();
        grow(n);
    }
    const uint64_t common = (std::min)(m_count, n);
    for (uint64_t i = 0; i < common; ++i) {
        m_storage[i] = other.m_storage[i];
    }
    for (uint64_t i = m_count; i < n; ++i) {
        new (&m_storage[m_count]) RedShiftContext(other.m_storage[i]);
        ++m_count;
    }
    if (m_count > n) {
        for (uint64_t i = n; i < m_count; ++i) {
            m_storage[i].~RedShiftContext();
        }
        m_count = n;
    }
    return *this;
}

RedShiftContextContainer& RedShiftContextContainer::getInstance() {
    return *g_containerInstance;
}

bool RedShiftContextContainer::hasInstance() {
    return g_containerInstance != nullptr;
}

std::vector<DroppedProcedural>& RedShiftContextContainer::droppedProcedurals() {
    return g_droppedProcedurals;
}

RedShiftContextContainer& RedShiftContextContainer::createInstance() {
    if (g_containerInstance == nullptr) {
        g_containerInstance = new RedShiftContextContainer();
    }
    return *g_containerInstance;
}

void RedShiftContextContainer::destroyInstance() {
    if (g_containerInstance != nullptr) {
        delete g_containerInstance;
        g_containerInstance = nullptr;
    }
}

void RedShiftContextContainer::resize(uint64_t n) {
    if (n > m_capacity) {
        grow((std::max)(n, 2 * m_capacity + 8));
    }
    // The count follows each construction so that a failing one leaves a consistent container.
    for (uint64_t i = m_count; i < n; ++i) {
        new (&m_storage[i]) RedShiftContext();
        m_count = i + 1;
    }
    if (n < m_count) {
        // The dropped contexts' procedurals stay alive and attached; remember them so PurgeAll
        // can still purge and release them. Reserve first: nothing is destroyed if that fails.
        auto holdsSomething = [](const RedShiftContext& c) {
            return c.procedural != nullptr || c.targetObject != nullptr;
        };
        uint64_t remembered = 0;
        for (uint64_t i = n; i < m_count; ++i) {
            remembered += holdsSomething(m_storage[i]) ? 1 : 0;
        }
        std::vector<DroppedProcedural>& dropped = droppedProcedurals();
        dropped.reserve(dropped.size() + remembered);
        for (uint64_t i = n; i < m_count; ++i) {
            RedShiftContext& context = m_storage[i];
            if (holdsSomething(context)) {
                dropped.push_back(DroppedProcedural{context.procedural, context.targetObject});
            }
            context.~RedShiftContext();
        }
        m_count = n;
    }
}

void RedShiftContextContainer::clear() {
    for (uint64_t i = 0; i < m_count; ++i) {
        m_storage[i].~RedShiftContext();
    }
    m_count = 0;
}

void RedShiftContextContainer::grow(uint64_t newCapacity) {
    RedShiftContext* fresh = copyToNewStorage(m_storage, m_count, newCapacity);
    destroyAndFree(m_storage, m_count);
    m_storage = fresh;
    m_capacity = newCapacity;
}

// ---------------------------------------------------------------------------------------------
// Proxy node evaluation

namespace {

// The attributes Eval reads, in the order it reads them.
enum AttributeIndex : int {
    kAttrFrame,
    kAttrCrowdFields,
    kAttrCacheName,
    kAttrCacheFileDir,
    kAttrCharacterFiles,
    kAttrInstancingEnabled,
    kAttrMotionBlur,
    kAttrMotionBlurStart,
    kAttrMotionBlurWindowSize,
    kAttrMotionBlurSamples,
    kAttrEnableFrustumCulling,
    kAttrFrustumMargin,
    kAttrCameraMargin,
    kAttrEnableLOD,
    kAttrObjectIDBase,
    kAttrObjectIDMode,
    kAttrRenderEntityPercent,
    kAttrGeometryTag,
    kAttrDirmap,
    kAttrShadingNamespaces,
    kAttrLogLevel,
    kAttrEnableLayout,
    kAttrLayoutFile,
    kAttrTerrainFile,
    kAttrPrimaryVisibility,
    kAttrCastsShadows,
    kAttrReceiveShadows,
    kAttrVisibleInReflections,
    kAttrVisibleInRefractions,
    kAttrRsEnableTesselation,
    kAttrRsSubdivisionRule,
    kAttrRsScreenSpaceAdaptive,
    kAttrRsSmoothSubdiv,
    kAttrRsMinEdgeLength,
    kAttrRsMaxSubdivisions,
    kAttrRsOutOfFrustumFactor,
    kAttrRsEnableMatte,
    kAttrRsMatteShowBackground,
    kAttrRsMatteAlpha,
    kAttributeCount
};

constexpr const char* kAttributeNames[kAttributeCount] = {
    "frame",
    "crowdFields",
    "cacheName",
    "cacheFileDir",
    "characterFiles",
    "instancingEnabled",
    "motionBlur",
    "motionBlurStart",
    "motionBlurWindowSize",
    "motionBlurSamples",
    "enableFrustumCulling",
    "frustumMargin",
    "cameraMargin",
    "enableLOD",
    "objectIDBase",
    "objectIDMode",
    "renderEntityPercent",
    "geometryTag",
    "dirmap",
    "shadingNamespaces",
    "logLevel",
    "enableLayout",
    "layoutFile",
    "terrainFile",
    "primaryVisibility",
    "castsShadows",
    "receiveShadows",
    "visibleInReflections",
    "visibleInRefractions",
    "rsEnableTesselation",
    "rsSubdivisionRule",
    "rsScreenSpaceAdaptive",
    "rsSmoothSubdiv",
    "rsMinEdgeLength",
    "rsMaxSubdivisions",
    "rsOutOfFrustumFactor",
    "rsEnableMatte",
    "rsMatteShowBackground",
    "rsMatteAlpha",
};

// The names as Maya strings, made once per Eval call instead of once per lookup.
class AttributeNames {
  public:
    AttributeNames() {
        for (int i = 0; i < kAttributeCount; ++i) {
            m_names[i] = kAttributeNames[i];
        }
    }
    const MString& operator[](AttributeIndex i) const { return m_names[i]; }

  private:
    MString m_names[kAttributeCount];
};

MVK_BEGIN_OBSOLETE_MAYA_CALLS
// Reads one proxy node's attributes into its context. status is shared by the whole Eval call.
void evaluateProxyNode(RedShiftContext& context, const MDagPath& entryPath, const MTime& time,
                       const AttributeNames& names, MStatus& status, MessageComposer& messages) {
    ProxyRenderParams& params = context.params;
    MDagPath path(entryPath);
    MObject nodeObject = path.node(&status);
    MFnDependencyNode fn(nodeObject, &status);
    ConnectedNodeArray meshes;
    MPlug plug;

    // True when the attribute exists (plug then holds it); otherwise reports it as missing.
    auto find = [&](AttributeIndex attribute, int line, const char* reportedName) {
        plug = fn.findPlug(names[attribute], &status);
        if (status) {
            return true;
        }
        messages.emit(kLogMissingData, line, "Eval", [&](std::ostream& s) {
            s << "RenderProxy " << path.fullPathName().asChar()
              << " node attribute not found: " << reportedName;
        });
        return false;
    };
    auto found = [&](AttributeIndex attribute, int line) {
        return find(attribute, line, kAttributeNames[attribute]);
    };
    const MDGContext& normal = MDGContext::fsNormal;
    auto asText = [&]() { return std::string(plug.asString(normal, &status).asChar()); };

    params.frame = static_cast<float>(time.asUnits(MTime::uiUnit()));
    if (found(kAttrFrame, 129)) {
        params.frame = plug.asFloat(normal, &status);
    }
    if (found(kAttrCrowdFields, 136)) {
        params.crowdFields = asText();
    }
    if (found(kAttrCacheName, 143)) {
        params.cacheName = asText();
    }
    if (find(kAttrCacheFileDir, 150, "cacheDirs")) {
        params.cacheFileDir = asText();
    }
    if (found(kAttrCharacterFiles, 156)) {
        params.characterFiles = asText();
    }
    params.instancingEnabled = false;
    if (found(kAttrInstancingEnabled, 166)) {
        params.instancingEnabled = plug.asBool(normal, &status);
    }

    params.motionBlur = false;
    params.motionBlurStart = 0.0f;
    params.motionBlurWindowSize = 1.0f;
    params.motionBlurSamples = 2;
    if (found(kAttrMotionBlur, 179)) {
        params.motionBlur = plug.asBool(normal, &status);
    }
    if (params.motionBlur) {
        if (found(kAttrMotionBlurStart, 187)) {
            params.motionBlurStart = plug.asFloat(normal, &status);
        }
        if (found(kAttrMotionBlurWindowSize, 193)) {
            params.motionBlurWindowSize = plug.asFloat(normal, &status);
        }
        if (found(kAttrMotionBlurSamples, 199)) {
            params.motionBlurSamples = static_cast<uint32_t>(plug.asInt(normal, &status));
        }
        // Redshift cannot deformation-blur more than 3 samples; instanced meshes would mix
        // transformation and deformation blur. A negative count is as bad as a large one.
        if (params.instancingEnabled && static_cast<uint32_t>(params.motionBlurSamples) > 3u) {
            messages.emit(kLogSerious, 204, "Eval", [](std::ostream& s) {
                s << "Redshift deformation blur is limited to 3 samples. While using instances, "
                     "in Mirvak renderProxy advanced attributes, meshes instances, which are "
                     "transformation blurred, will be mixed with deformation blurred meshes. You "
                     "need to either : set Mirvak Motion Blur Samples to 3, or disable "
                     "instancing, or disable motion blur. Motion blur will be disabled for this "
                     "render.";
            });
            params.motionBlur = false;
        }
    }

    params.enableFrustumCulling = false;
    params.frustumMargin = 0.0f;
    params.cameraMargin = 0.0f;
    params.enableLOD = false;
    if (found(kAttrEnableFrustumCulling, 220)) {
        params.enableFrustumCulling = plug.asBool(normal, &status);
    }
    if (found(kAttrFrustumMargin, 227)) {
        params.frustumMargin = plug.asFloat(normal, &status);
    }
    if (found(kAttrCameraMargin, 234)) {
        params.cameraMargin = plug.asFloat(normal, &status);
    }
    if (found(kAttrEnableLOD, 241)) {
        params.enableLOD = plug.asBool(normal, &status);
    }
    if (found(kAttrObjectIDBase, 248)) {
        params.objectIDBase = plug.asInt(normal, &status);
    }
    if (found(kAttrObjectIDMode, 255)) {
        params.objectIDMode = plug.asInt(normal, &status);
    }
    params.renderEntityFraction = 1.0f;
    if (found(kAttrRenderEntityPercent, 266)) {
        params.renderEntityFraction = static_cast<float>(plug.asFloat(normal, &status) / 100.0);
    }
    params.geometryTag = 0;
    if (found(kAttrGeometryTag, 273)) {
        params.geometryTag = plug.asInt(normal, &status);
    }
    if (found(kAttrDirmap, 280)) {
        params.dirmap = asText();
    }
    if (found(kAttrShadingNamespaces, 287)) {
        params.shadingNamespaces = asText();
    }

    // The proxy's own shading engine: that of the first mesh connected to it.
    {
        MObject node = fn.object();
        collectConnectedNodes(node, kMeshType, meshes);
        if (meshes.count != 0) {
            MFnDagNode meshFn(meshes[0]);
            MDagPath meshPath;
            meshFn.getPath(meshPath);
            const MObject engine = findInstanceShadingEngine(meshPath);
            params.proxyShadingEngine = uniqueShadingEngineName(engine).asUTF8();
        }
    }

    if (found(kAttrLogLevel, 304)) {
        params.logLevel = plug.asInt(normal, &status);
    }
    if (found(kAttrEnableLayout, 311)) {
        params.enableLayout = plug.asBool(normal, &status);
    }
    if (found(kAttrLayoutFile, 318)) {
        params.layoutFile = asText();
    }
    if (found(kAttrTerrainFile, 325)) {
        params.terrainFile = asText();
    }
    if (found(kAttrPrimaryVisibility, 332)) {
        params.primaryVisibility = plug.asBool(normal, &status);
    }
    if (found(kAttrCastsShadows, 338)) {
        params.castsShadows = plug.asBool(normal, &status);
    }
    if (found(kAttrReceiveShadows, 344)) {
        params.receiveShadows = plug.asBool(normal, &status);
    }
    if (found(kAttrVisibleInReflections, 350)) {
        params.visibleInReflections = plug.asBool(normal, &status);
    }
    if (found(kAttrVisibleInRefractions, 356)) {
        params.visibleInRefractions = plug.asBool(normal, &status);
    }
    if (found(kAttrRsEnableTesselation, 363)) {
        params.rsEnableTesselation = plug.asBool(normal, &status);
    }
    if (found(kAttrRsSubdivisionRule, 369)) {
        params.rsSubdivisionRule = plug.asShort(normal, &status);
    }
    if (found(kAttrRsScreenSpaceAdaptive, 375)) {
        params.rsScreenSpaceAdaptive = plug.asBool(normal, &status);
    }
    if (found(kAttrRsSmoothSubdiv, 381)) {
        params.rsSmoothSubdiv = plug.asBool(normal, &status);
    }
    if (found(kAttrRsMinEdgeLength, 387)) {
        params.rsMinEdgeLength = plug.asFloat(normal, &status);
    }
    if (found(kAttrRsMaxSubdivisions, 393)) {
        params.rsMaxSubdivisions = plug.asInt(normal, &status);
    }
    if (found(kAttrRsOutOfFrustumFactor, 399)) {
        params.rsOutOfFrustumFactor = plug.asFloat(normal, &status);
    }
    if (found(kAttrRsEnableMatte, 404)) {
        params.rsEnableMatte = plug.asBool(normal, &status);
    }
    if (found(kAttrRsMatteShowBackground, 408)) {
        params.rsMatteShowBackground = plug.asBool(normal, &status);
    }
    if (found(kAttrRsMatteAlpha, 412)) {
        params.rsMatteAlpha = plug.asFloat(normal, &status);
    }
}
MVK_END_OBSOLETE_MAYA_CALLS

// Gives back every procedural the extension still holds, telling its receiver first.
void purgeContainer(RedShiftContextContainer& container) {
    for (uint64_t i = 0; i < container.count(); ++i) {
        RedShiftContext& context = container[i];
        if (context.targetObject != nullptr) {
            context.targetObject->OnPurge();
            // Forgotten at once so an interrupted purge is never repeated for this context.
            context.targetObject = nullptr;
        }
        if (context.procedural != nullptr) {
            RSProcedural* procedural = context.procedural;
            context.procedural = nullptr;
            RS_Procedural_Delete(procedural);
        }
    }
    std::vector<DroppedProcedural>& dropped = RedShiftContextContainer::droppedProcedurals();
    for (DroppedProcedural& entry : dropped) {
        if (entry.targetObject != nullptr) {
            ProceduralReceiver* target = entry.targetObject;
            entry.targetObject = nullptr;
            target->OnPurge();
        }
        if (entry.procedural != nullptr) {
            RSProcedural* procedural = entry.procedural;
            entry.procedural = nullptr;
            RS_Procedural_Delete(procedural);
        }
    }
    // Released as well as emptied: nothing of the extension outlives PurgeAll.
    std::vector<DroppedProcedural>().swap(dropped);
}

}  // namespace

}  // namespace mvk::redshiftplugin

// ---------------------------------------------------------------------------------------------
// Entry points

using mvk::redshiftplugin::logMessage;
using mvk::redshiftplugin::RedShiftContextContainer;
using mvk::redshiftplugin::runEntryPoint;

extern "C" MVK_EXTENSION_API void Register(MStringArray& nodeTypeNames,
                                           MUintArray& nodeTypeValues) {
    runEntryPoint("Register", [&] {
        mvk::crowdio::init();
        try {
            nodeTypeNames.append(MString("CrowdRenderProxy"));
            nodeTypeValues.append(31u);
            const uint32_t version = RS_GetAPIVersion();
            if (version != mvk::redshiftplugin::kBuiltApiVersion) {
                logMessage(mvk::kLogSerious, 96, "Register", [&](std::ostream& s) {
                    s << "The Mirvak Redshift procedural has been build with Redshift API version "
                      << mvk::redshiftplugin::kBuiltApiVersion
                      << " while the calling Redshift plugin is using API version " << version
                      << ". Please use a mirvak redshift procedural with the same API version "
                         "when possible.";
                });
            }
        } catch (...) {
            mvk::crowdio::finish();
            throw;
        }
        mvk::crowdio::finish();
    });
}

extern "C" MVK_EXTENSION_API void PreExport(const ProxyNodeEntry*, uint64_t, const MTime&) {}

extern "C" MVK_EXTENSION_API void Export(const ProxyNodeEntry*, uint64_t, const MTime&) {}

extern "C" MVK_EXTENSION_API void Eval(const ProxyNodeEntry* entries, uint64_t count,
                                       const MTime& time, int32_t skip) {
    runEntryPoint("Eval", [&] {
        RedShiftContextContainer& container = RedShiftContextContainer::createInstance();
        if (skip != 0) {
            return;
        }
        container.resize(count);
        MStatus status = MS::kSuccess;
        const mvk::redshiftplugin::AttributeNames names;
        mvk::redshiftplugin::MessageComposer messages;
        for (uint64_t i = 0; i < count; ++i) {
            mvk::redshiftplugin::evaluateProxyNode(container[i], entries[i].path, time, names,
                                                   status, messages);
        }
    });
}

extern "C" MVK_EXTENSION_API void PurgeAll() {
    runEntryPoint("PurgeAll", [] {
        if (!RedShiftContextContainer::hasInstance()) {
            return;
        }
        mvk::redshiftplugin::purgeContainer(RedShiftContextContainer::getInstance());
        RedShiftContextContainer::destroyInstance();
    });
}
