#pragma once

// What a scene holds, as a listing: the values that were set, for tools that show what a reader
// built. Part of the scene builder (mayastub/Scene.h), which also keeps each node's UUID.

#include <mayastub/Export.h>
#include <mayastub/Scene.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace mayastub {

struct StoredValue {
    std::string plug;  // long names with indices: "instObjGroups[0].objectGroups[1].objectGroupId"
    Value value;       // as a plug read gives it now: through connections, at the current time
};

// Every plug of the node that holds a value of its own or is driven through a connection (and
// reads as a value), in attribute order, then element order.
MAYA_STUB_EXPORT std::vector<StoredValue> storedValues(const MObject& node);

// "node.longName[i].child" of a plug, the node by its name.
MAYA_STUB_EXPORT std::string longPlugName(const MPlug& plug);

}  // namespace mayastub
