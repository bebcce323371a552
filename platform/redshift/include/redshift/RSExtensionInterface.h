#pragma once

// The interface between the renderer's plug-in and an extension library: the entry points the
// plug-in looks up by their unmangled names, and the record each proxy node travels in.

#include <maya/MDagPath.h>
#include <maya/MObjectArray.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MUintArray.h>

#include <redshift/RSPluginObjects.h>

#include <cstdint>

// One proxy node: its DAG path, then plug-in data that extensions do not read. Entries are
// placed 80 bytes apart.
struct ProxyNodeEntry {
    MDagPath path;
    unsigned char rest[80 - sizeof(MDagPath)];
};
static_assert(sizeof(ProxyNodeEntry) == 80, "the plug-in places node entries 80 bytes apart");

// skip: non-zero asks Eval to size its state to count without reading the nodes.
// userData: the plug-in's, never read by an extension.
typedef void (*RSExtensionRegisterFn)(MStringArray& nodeTypeNames, MUintArray& nodeTypeValues);
typedef void (*RSExtensionPreExportFn)(const ProxyNodeEntry* entries, uint64_t count,
                                       const MTime& time);
typedef void (*RSExtensionExportFn)(const ProxyNodeEntry* entries, uint64_t count,
                                    const MTime& time);
typedef void (*RSExtensionEvalFn)(const ProxyNodeEntry* entries, uint64_t count, const MTime& time,
                                  int32_t skip);
typedef void (*RSExtensionQueryMaterialsFn)(const ProxyNodeEntry* entries, uint64_t count,
                                            MObjectArray& materials);
typedef void (*RSExtensionCreateFn)(const ProxyNodeEntry* entries, uint64_t count, void* userData,
                                    const MDagPath& camera, ProceduralReceiver* targetObject,
                                    RenderCamera* cameraObject);
typedef void (*RSExtensionPurgeAllFn)();

// The names the plug-in resolves.
constexpr const char* kRSExtensionRegisterName = "Register";
constexpr const char* kRSExtensionPreExportName = "PreExport";
constexpr const char* kRSExtensionExportName = "Export";
constexpr const char* kRSExtensionEvalName = "Eval";
constexpr const char* kRSExtensionQueryMaterialsName = "QueryMaterials";
constexpr const char* kRSExtensionCreateName = "Create";
constexpr const char* kRSExtensionPurgeAllName = "PurgeAll";

// An extension defines these with its own export macro; a host that names its own functions
// alike can define RS_EXTENSION_NO_ENTRY_POINT_DECLARATIONS.
#if !defined(RS_EXTENSION_NO_ENTRY_POINT_DECLARATIONS)
extern "C" {
void Register(MStringArray& nodeTypeNames, MUintArray& nodeTypeValues);
void PreExport(const ProxyNodeEntry* entries, uint64_t count, const MTime& time);
void Export(const ProxyNodeEntry* entries, uint64_t count, const MTime& time);
void Eval(const ProxyNodeEntry* entries, uint64_t count, const MTime& time, int32_t skip);
void QueryMaterials(const ProxyNodeEntry* entries, uint64_t count, MObjectArray& materials);
void Create(const ProxyNodeEntry* entries, uint64_t count, void* userData, const MDagPath& camera,
            ProceduralReceiver* targetObject, RenderCamera* cameraObject);
void PurgeAll();
}
#endif
