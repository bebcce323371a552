// Create: one crowd procedural per proxy node, from the contexts that Eval and QueryMaterials
// filled.

// Entry points: their first declaration, before any renderer header
#include "mvkCrowdRedShiftMayaExtensionEntryPoints.h"

// Maya
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

// Renderer
#include <redshift/RSCore.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSPluginObjects.h>

// Crowd core
#include <mvkCore/Matrix4.h>
#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/MvkString.h>

// Project
#include "ExtensionLog.h"
#include "ProxyRenderParams.h"
#include "TransformConversion.h"
#include "mvkCrowdRedShiftMayaExtension.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace mvk::redshiftplugin {

namespace {

// The crowd procedural type, as the renderer core knows it.
constexpr uint32_t kCrowdProceduralTypeId[4] = {0xE4C47F68u, 0x2582466Bu, 0xBB52267Du, 0x900BC173u};

constexpr const char* kFunctionName = "Create";
constexpr int kNoCameraLine = 577;
constexpr int kCreationFailedLine = 622;
constexpr int kNoTransformStorageLine = 640;

void copyMatrix(const mvk::Matrix4& source, float destination[16]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            destination[4 * r + c] = source[r][c];
        }
    }
}

mvk::Matrix4 toMatrix4(const RSMatrix4x4& source) {
    mvk::Matrix4 m(false);
    for (int i = 0; i < 16; ++i) {
        m.m[i] = source.m[i];
    }
    return m;
}

// Fills the camera fields when the camera can be had; otherwise switches off what needs it.
// The camera is asked again for every node: the receiver may have moved, changed or deleted it
// while the node before was attached.
void completeCameraData(ProxyRenderParams& params, const mvk::Matrix4& proxyInverse,
                        const MDagPath& camera, RenderCamera* cameraObject, MStatus& status,
                        MessageComposer& messages) {
    if (camera.isValid(&status)) {
        MFnCamera cameraFn(camera, &status);
        if (status == MStatus::kSuccess) {
            params.cameraIsOrtho = cameraFn.isOrtho(&status);
            const bool perspectiveCulling = params.enableFrustumCulling && !params.cameraIsOrtho;
            if (perspectiveCulling) {
                const RSMatrix4x4 a = cameraObject->GetMatrixA();
                const RSMatrix4x4 b = cameraObject->GetMatrixB(-1);
                // Back from the renderer's mirrored space into Maya's.
                const mvk::Matrix4& flip = ZFlipMatrix<mvk::Matrix4>();
                copyMatrix(flip * toMatrix4(a), params.cameraMatrixA);
                copyMatrix((flip * toMatrix4(b)) * flip, params.cameraMatrixB);
            }
            if (perspectiveCulling || params.enableLOD) {
                const MMatrix cameraWorld = camera.inclusiveMatrix(&status);
                float t[3];
                for (int i = 0; i < 3; ++i) {
                    t[i] = static_cast<float>(cameraWorld(3, i));
                }
                // An affine inverse: the fourth column stays out, no division by w.
                for (int j = 0; j < 3; ++j) {
                    float p = t[0] * proxyInverse[0][j];
                    p = p + t[1] * proxyInverse[1][j];
                    p = p + t[2] * proxyInverse[2][j];
                    p = p + proxyInverse[3][j];
                    params.cameraLocalPosition[j] = p;
                }
            }
            return;
        }
    }
    messages.emit(kLogSerious, kNoCameraLine, kFunctionName, [](std::ostream& s) {
        s << "Could not fetch a camera for LOD or frustum culling, disabling these options";
    });
    params.enableLOD = false;
    params.enableFrustumCulling = false;
}

void copyShadingEngineNames(const ShadingEngineMap& engines, ProxyRenderParams& params) {
    ShadingEngineNameMap& names = params.shadingEngineNames;
    if (names.empty()) {
        // Exactly the room needed: the record lives as long as its context.
        names.reserve(engines.size());
    }
    for (const auto& entry : engines) {
        // A key the record already holds keeps its value there, and then neither text is
        // copied nor the value even read: from the second Create on every key is present, and
        // across thousands of nodes each needless touch of a string is a cache miss.
        const std::string_view key(entry.first.c_str());
        if (!names.contains(key)) {
            names.try_emplace(key, std::string_view(entry.second.c_str()));
        }
    }
}

// Creates the procedural and runs its post-create steps; null when the core refuses it.
RSProcedural* createProcedural(const mvk::MvkString& name, const uint8_t* block,
                               uint64_t blockSize) {
    RSProcedural* procedural =
        RS_Procedural_New(name.c_str(), kCrowdProceduralTypeId[0], kCrowdProceduralTypeId[1],
                          kCrowdProceduralTypeId[2], kCrowdProceduralTypeId[3], blockSize, block);
    if (procedural == nullptr) {
        return nullptr;
    }
    try {
        procedural->PostCreateStepA();
        procedural->PostCreateStepB();
        // Answers we have no use for, but the core expects somewhere to write them.
        uint64_t answers[4] = {0, 0, 0, 0};
        procedural->PostCreateQuery(&answers[0], &answers[1], &answers[2], &answers[3]);
    } catch (...) {
        // Not yet in any context, so nobody else could ever release it.
        RS_Procedural_Delete(procedural);
        throw;
    }
    return procedural;
}

void createForNode(RedShiftContext& context, const MDagPath& path, const MDagPath& camera,
                   ProceduralReceiver* targetObject, RenderCamera* cameraObject, MStatus& status,
                   MessageComposer& messages) {
    ProxyRenderParams& params = context.params;

    const MMatrix world = path.inclusiveMatrix(&status);
    const mvk::Matrix4 proxyInverse = storeProxyWorldMatrices(world, params);

    completeCameraData(params, proxyInverse, camera, cameraObject, status, messages);

    for (uint8_t& byte : params.reserved) {
        byte = 0;
    }
    context.targetObject = targetObject;

    mvk::MvkString name(path.fullPathName(&status).asChar(), mvk::getStringAllocator());
    name += "RedShift";

    copyShadingEngineNames(context.shadingEngines, params);

    uint8_t* rawBlock = nullptr;
    uint64_t blockSize = 0;
    serializeProxyRenderParams(params, rawBlock, blockSize);
    // The core copies the block into the procedural, so ours goes once the node is done.
    const std::unique_ptr<uint8_t[]> block(rawBlock);

    if (context.procedural != nullptr) {
        RS_Procedural_Delete(context.procedural);
        context.procedural = nullptr;
    }

    // Kept in the context before the receiver sees it, so that whatever the receiver does, the
    // next Create or PurgeAll still releases it.
    context.procedural = createProcedural(name, block.get(), blockSize);
    if (context.procedural == nullptr) {
        messages.emit(kLogSerious, kCreationFailedLine, kFunctionName, [&](std::ostream& s) {
            s << "Could not create RedShift Procedural for RenderProxy "
              << path.fullPathName(&status).asChar();
        });
        return;
    }
    targetObject->AttachProcedural(context.procedural);

    if (!setProceduralTransform(*context.procedural, world)) {
        messages.emit(kLogSerious, kNoTransformStorageLine, kFunctionName, [&](std::ostream& s) {
            s << "Could not allocate the transform for RedShift Procedural of RenderProxy "
              << path.fullPathName(&status).asChar()
              << ", the procedural is left without a transform";
        });
    }
}

}  // namespace

}  // namespace mvk::redshiftplugin

extern "C" MVK_EXTENSION_API void Create(const ProxyNodeEntry* entries, uint64_t count,
                                         void* /*userData*/, const MDagPath& camera,
                                         ProceduralReceiver* targetObject,
                                         RenderCamera* cameraObject) {
    using namespace mvk::redshiftplugin;
    runEntryPoint("Create", [&] {
        if (!RedShiftContextContainer::hasInstance() || count == 0) {
            return;
        }
        RedShiftContextContainer& container = RedShiftContextContainer::getInstance();
        // The plug-in passes the count Eval sized the container to; anything beyond the
        // container has no context to work on.
        const uint64_t visited = count < container.count() ? count : container.count();
        MStatus status = MStatus::kSuccess;
        MessageComposer messages;
        for (uint64_t i = 0; i < visited; ++i) {
            createForNode(container[i], entries[i].path, camera, targetObject, cameraObject, status,
                          messages);
        }
    });
}
