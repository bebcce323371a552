#pragma once

// Maya
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstdint>

namespace mvk::redshiftplugin {

// Growable array of nodes on the C heap. Capacity runs 0, 8, 24, 56, ... The owner creates it
// empty and releases it; the destructor releases too, so an exception cannot leak it.
struct ConnectedNodeArray {
    uint64_t count = 0;
    uint64_t capacity = 0;
    MObject* storage = nullptr;

    ConnectedNodeArray() = default;
    ConnectedNodeArray(const ConnectedNodeArray&) = delete;
    ConnectedNodeArray& operator=(const ConnectedNodeArray&) = delete;
    ~ConnectedNodeArray() {
        if (storage != nullptr) {
            release();
        }
    }

    // Throws std::bad_alloc when the heap refuses; the array is then unchanged.
    void append(const MObject& node);
    // Destroys every element and gives the storage back; the array is empty afterwards.
    void release();

    MObject& operator[](uint64_t i) { return storage[i]; }
    const MObject& operator[](uint64_t i) const { return storage[i]; }
};

// Appends to result every node of the given type connected to node in either direction, each
// at most once (nodes already in result count), in the order they are first met.
MStatus collectConnectedNodes(const MObject& node, MFn::Type type, ConnectedNodeArray& result);

// The shading engine that the instance's instObjGroups element drives, or the null object.
MObject findInstanceShadingEngine(const MDagPath& instance);

// "name<hash>": how shading engines are named to the procedural.
MString uniqueShadingEngineName(const MObject& node);

}  // namespace mvk::redshiftplugin
