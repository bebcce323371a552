#pragma once

// How a scene file's statements reach the stand-in scene, shared by the Maya ASCII and Maya
// binary readers so that both build the same scene: node names that stand for the default
// nodes of every scene, and the attributes made up for node types the stand-in does not know.

#include <mayastub/Scene.h>
#include <maya/MObject.h>

#include <string>

namespace mayaascii {

// The node a file names. Default nodes (":time1", ":defaultRenderGlobals", ...) exist in every
// scene but no file creates them: each is made on first use. Null with why set otherwise.
MObject resolveSceneNode(const std::string& name, std::string& why);

enum class Created { kNothingMissing, kCreated, kFailed };
// Gives a node the attributes a plug path names that it lacks ("tgi[0].ni[1].x"): compounds on
// the way down, the leaf of leafType; an indexed level is a multi. Short names Maya writes for
// common attributes get their long names.
Created createMissingAttributes(const MObject& node, const std::string& plugPath,
                                mayastub::AttrType leafType, bool leafMulti);

}  // namespace mayaascii
