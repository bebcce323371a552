#pragma once

// Scene builder of the OpenMaya stand-in: the one process-wide scene that every MObject, MPlug
// and MDagPath of this library refers to. Tests, the Maya ASCII reader and the host build scenes
// with it; the extension itself only sees the Maya classes. Everything here is values, names and
// node handles; the calls that take or give MPlug and MDagPath are in mayastub/PlugBuilder.h.
//
// Names: a node name may carry namespaces ("charA:lod0:skinSG"); a leading ':' (root namespace)
// is accepted wherever a name is looked up and never stored. DAG nodes may share a short name
// under different parents; "|a|b" (full) and "a|b" (partial) paths tell them apart.
//
// Plugs: "attr", "attr[3]", "iog[0].og[1].gcl", long or short names at every level. An
// instanced attribute (instObjGroups, worldMatrix, ...) written without its index takes the
// instance number of the DAG path the node was named by ("|leg1|legShape.iog"), or 0.
//
// Values are kept in Maya's internal units (centimetres, radians); converting file values is
// the caller's job. Time attributes hold frames in the scene's time unit.

#include <mayastub/CurveData.h>
#include <mayastub/Export.h>
#include <mayastub/LiveCount.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mayastub {

enum class AttrType {
    kInvalid,
    kBool,
    kShort,  // also Maya's byte, char and enum attributes
    kInt,    // Maya's "long"
    kFloat,
    kDouble,  // also doubleLinear, doubleAngle
    kString,
    kDouble2,
    kDouble3,
    kFloat2,
    kFloat3,
    kInt2,  // long2
    kInt3,  // long3
    kShort2,
    kShort3,
    kMatrix,
    kStringArray,  // also componentList
    kTime,         // frames in the scene's time unit
    kMessage,      // no value, connections only (also generic data: meshes, surfaces, ...)
    kCompound,     // children only
    kNurbsCurve    // a curve shape's data (CurveData.h)
};

// "bool", "double3", "stringArray", ...; kInvalid for text it does not know.
MAYA_STUB_EXPORT const char* attrTypeName(AttrType type);
MAYA_STUB_EXPORT AttrType attrTypeFromName(const std::string& name);

using Double2 = std::array<double, 2>;
using Double3 = std::array<double, 3>;
using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Int2 = std::array<int32_t, 2>;
using Int3 = std::array<int32_t, 3>;
using Short2 = std::array<int16_t, 2>;
using Short3 = std::array<int16_t, 3>;
using StringArray = std::vector<std::string>;

// A typed attribute value. Numbers of every kind are held as doubles (exact for all of them);
// strings, matrices and string arrays in a shared immutable payload, so copies are cheap.
class MAYA_STUB_EXPORT Value {
  public:
    Value();  // empty (kInvalid)
    Value(bool v);
    Value(int16_t v);
    Value(int32_t v);
    Value(unsigned int v);
    Value(long v);
    Value(long long v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(const std::string& v);
    Value(const Double2& v);
    Value(const Double3& v);
    Value(const Float2& v);
    Value(const Float3& v);
    Value(const Int2& v);
    Value(const Int3& v);
    Value(const Short2& v);
    Value(const Short3& v);
    Value(const MMatrix& v);
    Value(const StringArray& v);
    Value(const NurbsCurveData& v);
    static Value time(double frames);
    // A value of the type's zero: false, 0, "", identity matrix, empty array.
    static Value zeroOf(AttrType type);

    AttrType type() const { return m_type; }
    bool isEmpty() const { return m_type == AttrType::kInvalid; }
    // Numeric components: 1 for scalars, 2 or 3 for tuples, 16 for a matrix, 0 otherwise.
    unsigned int componentCount() const;
    double component(unsigned int index) const;

    bool asBool() const;
    int32_t asInt() const;
    double asDouble() const;
    Double3 asDouble3() const;            // missing components 0
    const std::string& asString() const;  // "" for non-strings
    MMatrix asMatrix() const;             // identity for non-matrices
    const StringArray& asStringArray() const;
    const NurbsCurveData* asNurbsCurve() const;  // null for other values

    // This value converted to another type the way setAttr stores it: numbers between numeric
    // types (bool from non-zero, integers truncated), tuples of the same length, a scalar to
    // any time or number. Fails (returns empty) for anything else.
    Value convertedTo(AttrType type) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    struct Payload;

  private:
    AttrType m_type = AttrType::kInvalid;
    double m_num[3] = {0.0, 0.0, 0.0};
    std::shared_ptr<const Payload> m_payload;
};

// ---- scene -------------------------------------------------------------------------------

// Empties the scene (every MObject, MPlug and MDagPath made so far is dead afterwards), sets the
// time unit to film and the current time to frame 1.
MAYA_STUB_EXPORT void resetScene();

// Adds the nodes every Maya scene has and .ma files refer to without creating them: "time1",
// "initialShadingGroup", "initialParticleSE", "lambert1", "defaultLightSet",
// "defaultObjectSet", "renderPartition", "lightList1". Existing ones are kept.
MAYA_STUB_EXPORT void addDefaultNodes();

// Number of live nodes, and of nodes created since the last reset.
MAYA_STUB_EXPORT size_t nodeCount();
MAYA_STUB_EXPORT size_t createdNodeCount();

// ---- node types --------------------------------------------------------------------------

struct AttrInfo {
    std::string longName;
    std::string shortName;
    AttrType type = AttrType::kInvalid;
    bool multi = false;
    bool instanced = false;  // per DAG instance: index follows the path's instance number
    bool dynamic = false;    // added to the node, not part of its type
    std::string parent;      // long name of the compound parent, "" at top level
    std::vector<std::string> children;  // long names
    Value defaultValue;
};

// Whether the stand-in knows the type (its attributes and function-set types). A known DAG type
// (transform, mesh, camera, joint, lights, ...) is always a DAG node; any other type is a DAG
// node when created with a parent.
MAYA_STUB_EXPORT bool isKnownNodeType(const std::string& type);
MAYA_STUB_EXPORT bool isDagNodeType(const std::string& type);
// The attributes a node of a known type has from birth (empty for unknown types).
MAYA_STUB_EXPORT std::vector<AttrInfo> typeAttributes(const std::string& type);

// ---- nodes -------------------------------------------------------------------------------

// Creates a node. An empty name gives "<type>1", "<type>2", ...; a name already taken (by any
// node for a non-DAG node, by a sibling for a DAG node, and a DAG node never takes a non-DAG
// node's name) gets its trailing number raised, as Maya does. A non-null parent must be a live
// DAG node and makes the new node a DAG node. Returns the null object on failure.
MAYA_STUB_EXPORT MObject createNode(const std::string& type, const std::string& name = "",
                                    const MObject& parent = MObject::kNullObj,
                                    MStatus* status = nullptr);
// The same with the parent given by name or DAG path ("" for none).
MAYA_STUB_EXPORT MObject createNode(const std::string& type, const std::string& name,
                                    const std::string& parentNameOrPath, MStatus* status = nullptr);

// A node by name ("ns:name", ":name") or DAG path ("|a|b", "a|b"). kNotFound when nothing
// matches, kInvalidParameter when a short name names several DAG nodes.
MAYA_STUB_EXPORT MObject findNode(const std::string& nameOrPath, MStatus* status = nullptr);

// Renames a node; a taken name gets its trailing number raised. Returns the name given.
MAYA_STUB_EXPORT std::string renameNode(const MObject& node, const std::string& newName,
                                        MStatus* status = nullptr);
// Adds parent as a further DAG parent of child (an instance; instance numbers follow the order
// parents were added). Both must be DAG nodes; cycles and repeated parents are refused.
MAYA_STUB_EXPORT MStatus addParent(const MObject& child, const MObject& parent);
// Makes parent the only parent of child (null parent: the world).
MAYA_STUB_EXPORT MStatus setParent(const MObject& child, const MObject& parent);
// Removes one parent of an instanced child (it keeps its other parents).
MAYA_STUB_EXPORT MStatus removeParent(const MObject& child, const MObject& parent);
// Deletes the node, its connections, and the DAG children left without a parent.
MAYA_STUB_EXPORT MStatus deleteNode(const MObject& node);

MAYA_STUB_EXPORT bool isAlive(const MObject& node);
MAYA_STUB_EXPORT bool isDagNode(const MObject& node);
MAYA_STUB_EXPORT std::string nodeName(const MObject& node);
MAYA_STUB_EXPORT std::string nodeType(const MObject& node);
// A node's UUID as a scene file gives it ("97D44983-42C6-68B1-0C0B-6CA5DEEBF0CD"); "" when the
// file gave none. The stand-in keeps the text and never makes one up.
MAYA_STUB_EXPORT MStatus setNodeUuid(const MObject& node, const std::string& uuid);
MAYA_STUB_EXPORT std::string nodeUuid(const MObject& node);
// Gives a node of a type the stand-in does not know another such type (a reader that learnt
// what a plug-in's id stands for); kInvalidParameter when either type is a known one.
MAYA_STUB_EXPORT MStatus retypeNode(const MObject& node, const std::string& type);
MAYA_STUB_EXPORT std::vector<MObject> parentsOf(const MObject& node);
// True when maybeAncestor is node itself or lies above it on some DAG path.
MAYA_STUB_EXPORT bool isSelfOrAncestor(const MObject& maybeAncestor, const MObject& node);
MAYA_STUB_EXPORT std::vector<MObject> childrenOf(const MObject& node);
// Live nodes, in creation order.
MAYA_STUB_EXPORT std::vector<MObject> allNodes();
MAYA_STUB_EXPORT std::vector<MObject> nodesOfType(const std::string& type);

// ---- attributes --------------------------------------------------------------------------

struct AttrDecl {
    AttrDecl() = default;
    AttrDecl(std::string longName_, std::string shortName_, AttrType type_, bool multi_ = false,
             std::string parent_ = std::string(), Value defaultValue_ = Value())
        : longName(std::move(longName_)),
          shortName(std::move(shortName_)),
          type(type_),
          multi(multi_),
          parent(std::move(parent_)),
          defaultValue(std::move(defaultValue_)) {}

    std::string longName;
    std::string shortName;  // "" to use the long name
    AttrType type = AttrType::kDouble;
    bool multi = false;
    std::string parent;  // long or short name of an existing compound (or double3, ...) parent
    Value defaultValue;  // empty: the type's zero
};

// Adds a dynamic attribute to one node. A child of a double2/3, float2/3, long2/3 or short2/3
// parent becomes the parent's next component. Fails with kInvalidParameter when either name is
// already used on the node or the parent is not a compound.
MAYA_STUB_EXPORT MStatus addAttribute(const MObject& node, const AttrDecl& added);
MAYA_STUB_EXPORT bool hasAttribute(const MObject& node, const std::string& name);
// Removes a dynamic top-level attribute (deleteAttr) with its children, values and connections.
// kInvalidParameter for a missing attribute, a child of a compound or one of the node's type.
MAYA_STUB_EXPORT MStatus removeAttribute(const MObject& node, const std::string& name);
// The attribute of a long or short name (a plain name, no indices).
MAYA_STUB_EXPORT MStatus attributeInfo(const MObject& node, const std::string& name,
                                       AttrInfo& info);
MAYA_STUB_EXPORT std::vector<AttrInfo> attributesOf(const MObject& node);

// Stores a value, converted to the attribute's type (Value::convertedTo). Setting a double3
// child ("tx") changes that component of its parent. kInvalidParameter for a missing
// attribute, an array or compound plug, or a value that does not convert.
MAYA_STUB_EXPORT MStatus setAttr(const MObject& node, const std::string& plugPath,
                                 const Value& value);
MAYA_STUB_EXPORT MStatus setAttr(const std::string& nodeDotPlug, const Value& value);
// The stored value, or the attribute's default when none was set. Does not follow connections.
MAYA_STUB_EXPORT Value getAttr(const MObject& node, const std::string& plugPath,
                               MStatus* status = nullptr);
MAYA_STUB_EXPORT Value getAttr(const std::string& nodeDotPlug, MStatus* status = nullptr);

// Stores `numbers` into the elements first..last of an array plug ("ktv", "iog[0].og"), as a
// setAttr of an element range does: each element takes as many numbers as its type holds (1 for a
// number, 2 for a double2, ...). kInvalidParameter for a plug that is not an array of numbers or
// tuples, or a count of numbers that does not fit the range; nothing is stored then.
MAYA_STUB_EXPORT MStatus setAttrElements(const MObject& node, const std::string& arrayPlug,
                                         int32_t first, int32_t last,
                                         const std::vector<double>& numbers);

// ---- plugs by text ------------------------------------------------------------------------

// What a reader asks of a plug it names. Names given back are spelt as MPlug::name() spells them
// (the node's name, long attribute names with indices).

// Whether "node.plug" names an array plug (a multi without its index).
MAYA_STUB_EXPORT bool isArrayPlug(const std::string& nodeDotPlug, MStatus* status = nullptr);
MAYA_STUB_EXPORT std::string plugName(const MObject& node, const std::string& plugPath,
                                      MStatus* status = nullptr);
// Logical indices of an array plug's elements that hold a value or a connection, in order; none
// for a plug that is not an array.
MAYA_STUB_EXPORT std::vector<int32_t> plugElements(const MObject& node,
                                                   const std::string& arrayPlug,
                                                   MStatus* status = nullptr);
// The plug driving one; "" when nothing does.
MAYA_STUB_EXPORT std::string plugSource(const MObject& node, const std::string& plugPath);

// ---- connections -------------------------------------------------------------------------

struct ConnectOptions {
    ConnectOptions(bool nextAvailable_ = false, bool force_ = false)
        : nextAvailable(nextAvailable_), force(force_) {}

    bool nextAvailable = false;  // -na: the destination (an array plug) gets its next element
    bool force = false;          // -f: replace a connection the destination already has
};

// Connects source plug to destination plug. A destination that already has a source is
// refused (kInvalidParameter) unless forced; so is a connection that already exists. With
// nextAvailable the element used is one past the highest element in use (0 for an empty array).
MAYA_STUB_EXPORT MStatus connectAttr(const MObject& srcNode, const std::string& srcPlug,
                                     const MObject& dstNode, const std::string& dstPlug,
                                     ConnectOptions options = {});
// "node.plug" forms, nodes by name or DAG path.
MAYA_STUB_EXPORT MStatus connectAttr(const std::string& src, const std::string& dst,
                                     ConnectOptions options = {});
MAYA_STUB_EXPORT MStatus disconnectAttr(const std::string& src, const std::string& dst);
// Disconnects a plug from its sources (sources true) or from its destinations, in connection
// order, and gives the names of the plugs that were at their other ends.
MAYA_STUB_EXPORT std::vector<std::string> detachPlug(const std::string& nodeDotPlug, bool sources,
                                                     MStatus* status = nullptr);
// Removes the connections from src to dst where either may be an array named without index: then
// those of its elements count. The number removed; srcFound/dstFound tell whether each plug is.
MAYA_STUB_EXPORT size_t disconnectElements(const std::string& src, const std::string& dst,
                                           MStatus* srcFound, MStatus* dstFound);

// ---- time --------------------------------------------------------------------------------

// The scene's time unit (MTime::uiUnit()); kInvalid, kUserDef and kLast are refused.
MAYA_STUB_EXPORT MStatus setTimeUnit(MTime::Unit unit);
MAYA_STUB_EXPORT MTime::Unit timeUnit();
// The current time; "time" nodes' outTime reads it (in the scene's time unit), and setting a
// time node's outTime sets it.
MAYA_STUB_EXPORT void setCurrentTime(const MTime& time);
MAYA_STUB_EXPORT MTime currentTime();

// currentUnit -t strings: "film", "pal", "ntsc", "game", "show", "palf", "ntscf", "hour", "min",
// "sec", "millisec", "23.976fps", "29.97fps", "29.97df", "47.952fps", "59.94fps", "44100fps",
// "48000fps", and "<N>fps" for the integer rates.
MAYA_STUB_EXPORT bool timeUnitFromString(const std::string& text, MTime::Unit& unit);
// The inverse ("film", "120fps", ...); "" for kInvalid, kUserDef and kLast.
MAYA_STUB_EXPORT std::string timeUnitName(MTime::Unit unit);

// ---- evaluation --------------------------------------------------------------------------

// Warnings of the evaluation since the last reset (a plug driven by a node the stand-in does not
// compute, or by a cycle, keeps its stored value), one per plug and driving node, in order.
MAYA_STUB_EXPORT std::vector<std::string> evaluationWarnings();
// Called with each of those warnings as it is given (null: none).
using EvaluationWarningHandler = void (*)(const std::string& text, void* user);
MAYA_STUB_EXPORT void setEvaluationWarningHandler(EvaluationWarningHandler handler, void* user);

// ---- transforms --------------------------------------------------------------------------

// A node's local matrix: Maya's transform composition for transform nodes
// ([Sp^-1][S][Sh][Sp][St][Rp^-1][Ra][R][Rp][Rt][T], row vectors), identity for anything else.
MAYA_STUB_EXPORT MMatrix localMatrix(const MObject& node);

// ---- bookkeeping -------------------------------------------------------------------------

// Live instances of the stand-in's value classes, for leak checks (the kinds: LiveCount.h).
MAYA_STUB_EXPORT int64_t liveCount(Counted kind);

}  // namespace mayastub
