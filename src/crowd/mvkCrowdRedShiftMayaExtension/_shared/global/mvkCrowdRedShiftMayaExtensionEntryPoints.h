#pragma once

// The seven entry points the renderer's plug-in binds by name. This must be the first
// declaration each of them sees (include it before the renderer's headers, which declare them
// again without the export attribute): compilers differ on an attribute added by a later
// declaration.

#include "mvkCrowdRedShiftMayaExtensionExport.h"

#include <cstdint>

class MDagPath;
class MObjectArray;
class MStringArray;
class MTime;
class MUintArray;
class ProceduralReceiver;
class RenderCamera;
struct ProxyNodeEntry;

extern "C" {
MVK_EXTENSION_API void Register(MStringArray& nodeTypeNames, MUintArray& nodeTypeValues);
MVK_EXTENSION_API void PreExport(const ProxyNodeEntry* entries, uint64_t count, const MTime& time);
MVK_EXTENSION_API void Export(const ProxyNodeEntry* entries, uint64_t count, const MTime& time);
MVK_EXTENSION_API void Eval(const ProxyNodeEntry* entries, uint64_t count, const MTime& time,
                            int32_t skip);
MVK_EXTENSION_API void QueryMaterials(const ProxyNodeEntry* entries, uint64_t count,
                                      MObjectArray& materials);
MVK_EXTENSION_API void Create(const ProxyNodeEntry* entries, uint64_t count, void* userData,
                              const MDagPath& camera, ProceduralReceiver* targetObject,
                              RenderCamera* cameraObject);
MVK_EXTENSION_API void PurgeAll();
}
