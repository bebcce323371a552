// What the extension asks of the Maya scene: connected nodes, an instance's shading engine
// and unique engine names.

#include "SceneQueries.h"

// Maya
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "HeapStorage.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace mvk::redshiftplugin {

namespace {
constexpr MFn::Type kShadingEngineType = static_cast<MFn::Type>(320);
}  // namespace

void ConnectedNodeArray::append(const MObject& node) {
    if (count + 1 > capacity) {
        const uint64_t grown = 2 * capacity + 8;
        // The new node too is copied before the old elements go: it may live in the old storage.
        MObject* fresh = copyToNewStorage(storage, count, grown);
        try {
            new (&fresh[count]) MObject(node);
        } catch (...) {
            destroyAndFree(fresh, count);
            throw;
        }
        destroyAndFree(storage, count);
        storage = fresh;
        capacity = grown;
        ++count;
        return;
    }
    new (&storage[count]) MObject(node);
    ++count;
}

void ConnectedNodeArray::release() {
    destroyAndFree(storage, count);
    count = 0;
    storage = nullptr;
    capacity = 0;
}

MStatus collectConnectedNodes(const MObject& node, MFn::Type type, ConnectedNodeArray& result) {
    MStatus status = MS::kSuccess;
    MObject subject(node);
    MFnDependencyNode fn(subject, &status);
    if (!status) {
        return status;
    }
    MPlugArray plugs;
    status = fn.getConnections(plugs);
    const unsigned int plugCount = plugs.length();
    for (unsigned int i = 0; i < plugCount; ++i) {
        MPlugArray others;
        plugs[i].connectedTo(others, true, true, &status);
        const unsigned int otherCount = others.length();
        for (unsigned int j = 0; j < otherCount; ++j) {
            MObject other = others[j].node();
            if (!other.hasFn(type)) {
                continue;
            }
            bool known = false;
            for (uint64_t k = 0; k < result.count; ++k) {
                if (result[k] == other) {
                    known = true;
                    break;
                }
            }
            if (!known) {
                result.append(other);
            }
        }
    }
    return status;
}

MObject findInstanceShadingEngine(const MDagPath& instance) {
    MFnDagNode fn(instance);
    MStatus status;
    MPlug groups = fn.findPlug(MString("instObjGroups"), true, &status);
    if (!status) {
        return MObject::kNullObj;
    }
    MPlug element = groups.elementByLogicalIndex(instance.instanceNumber(), &status);
    if (!status) {
        return MObject::kNullObj;
    }
    MPlugArray driven;
    element.connectedTo(driven, false, true, &status);
    if (!status) {
        return MObject::kNullObj;
    }
    const unsigned int drivenCount = driven.length();
    for (unsigned int i = 0; i < drivenCount; ++i) {
        MObject candidate = driven[i].node();
        if (candidate.hasFn(kShadingEngineType)) {
            return candidate;
        }
    }
    return MObject::kNullObj;
}

MString uniqueShadingEngineName(const MObject& node) {
    MObject subject(node);
    MFnDependencyNode fn(subject);
    MString name = fn.name();
    name += "<";
    MObjectHandle handle(subject);
    name += handle.hashCode();
    name += ">";
    return name;
}

}  // namespace mvk::redshiftplugin
