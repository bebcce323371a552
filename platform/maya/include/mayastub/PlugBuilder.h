#pragma once

// The scene builder's calls that take or give MPlug and MDagPath: plugs and DAG paths found by
// text, values set and read through a plug, connections between plugs, and what a plug reads
// once evaluated; and the observer from which a host learns the nodes a plug-in works on. The
// API's side of the scene builder (mayastub/Scene.h), for the host and tests.

#include <mayastub/Export.h>
#include <mayastub/Scene.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace mayastub {

// ---- nodes and DAG paths -------------------------------------------------------------------

// The DAG path a name or path stands for (instance 0 for a plain name of an instanced node).
MAYA_STUB_EXPORT MStatus findDagPath(const std::string& nameOrPath, MDagPath& path);
// Every DAG path of the node, in instance order.
MAYA_STUB_EXPORT std::vector<MDagPath> dagPaths(const MObject& node);

// ---- plugs ---------------------------------------------------------------------------------

// The plug a path names on a node ("t", "iog[0].og[1].gcl"). kInvalidParameter when an
// attribute is missing or the path is malformed.
MAYA_STUB_EXPORT MPlug findPlug(const MObject& node, const std::string& plugPath,
                                MStatus* status = nullptr);
// "node.plugPath", the node by name or DAG path.
MAYA_STUB_EXPORT MPlug findPlug(const std::string& nodeDotPlug, MStatus* status = nullptr);

MAYA_STUB_EXPORT MStatus setAttr(const MPlug& plug, const Value& value);
MAYA_STUB_EXPORT Value getAttr(const MPlug& plug, MStatus* status = nullptr);

// ---- connections -------------------------------------------------------------------------

MAYA_STUB_EXPORT MStatus connectAttr(const MPlug& src, const MPlug& dst,
                                     ConnectOptions options = {});
// The plug actually connected to, for callers that used nextAvailable.
MAYA_STUB_EXPORT MStatus connectAttr(const MPlug& src, const MPlug& dst, ConnectOptions options,
                                     MPlug* connectedDst);
MAYA_STUB_EXPORT MStatus disconnectAttr(const MPlug& src, const MPlug& dst);

struct Connection {
    MPlug source;
    MPlug destination;
};
// Every connection of the scene, in the order they were made.
MAYA_STUB_EXPORT std::vector<Connection> connections();

// ---- evaluation --------------------------------------------------------------------------

// What a plug reads at the current time, as MPlug's reads give it: through its connections,
// computed by the nodes that drive it (animation curves, unit conversions, utility nodes).
MAYA_STUB_EXPORT Value plugValue(const MPlug& plug, MStatus* status = nullptr);

// ---- what a plug-in asks of the scene -----------------------------------------------------

// Told of each node a plug is looked up on through a function set (instance -1) and of each DAG
// path whose node or inclusive matrix is asked for (its instance number): a host learns from it
// which node a plug-in is working on. Null: nobody is told.
using NodeUseObserver = void (*)(void* user, const MObject& node, int instance);
MAYA_STUB_EXPORT void setNodeUseObserver(NodeUseObserver observer, void* user);

}  // namespace mayastub
