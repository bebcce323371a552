#pragma once

// Forward declarations of the API classes, for headers that only pass them around.
class MDGContext;
class MDagPath;
class MDagPathArray;
class MFnBase;
class MFnCamera;
class MFnDagNode;
class MFnDependencyNode;
class MMatrix;
class MObject;
class MObjectArray;
class MObjectHandle;
class MPlug;
class MPlugArray;
class MSelectionList;
class MStatus;
class MString;
class MStringArray;
class MTime;
class MUintArray;
