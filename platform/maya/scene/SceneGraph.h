#pragma once

// Inside of the stand-in's scene: nodes, their attributes and values, connections, time.
// Nothing here leaves the library.

#include <mayastub/Scene.h>
#include <mayastub/Strings.h>
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTime.h>

#include "LiveTally.h"
#include "ValueTally.h"
#include "NameIndex.h"
#include "NodeNames.h"
#include "NodeTypeRecord.h"
#include "ObjectInternals.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mayastub {
namespace detail {

constexpr int32_t kNoAttr = -1;
// How many multi levels a plug may index (the API checks that MPlug holds as many).
constexpr uint32_t kMaxPlugDepth = 6;

struct AttrDef {
    std::string longName;
    std::string shortName;
    AttrType type = AttrType::kInvalid;
    bool multi = false;
    bool instanced = false;
    int32_t parent = kNoAttr;
    std::vector<uint32_t> children;
    // For a child of a double3/float2/...: which component of the parent's value it is.
    int32_t component = -1;
    // Computed from the scene (a time node's outTime), never stored.
    bool computedTime = false;
    Value defaultValue;
    // Multi attributes from the top down to this one, inclusive.
    std::vector<uint32_t> multiChain;
    // Deleted: kept so that later attributes keep their numbers, found by no name.
    bool removed = false;
};

bool operator==(const AttrDef& a, const AttrDef& b);

// Attributes by long and short name.
struct AttrTable {
    std::vector<AttrDef> defs;
    NameIndex byName;
    // Of a node's added attributes: a hash of how they were built, and whether nodes share it.
    uint64_t signature = 0;
    bool shared = false;
    // The signature after each definition, and the static attribute count it started from: what
    // a node following the table through its first definitions needs to know (AttrSharing.h).
    std::vector<uint64_t> prefixSignature;
    // Whether each definition was given a default: with the definition itself, all a follower
    // must match (the signature holds nothing else), so it need not hash anything.
    std::vector<bool> defaultGiven;
    size_t baseCount = 0;

    int32_t find(std::string_view name) const { return byName.find(name); }
    int32_t find(std::string_view name, uint64_t hash) const { return byName.find(name, hash); }
};

// What a transform's local matrix reads, by attribute name, in the order of kMatrixAttrNames.
enum MatrixAttr {
    kMaT,
    kMaR,
    kMaS,
    kMaRa,
    kMaSh,
    kMaRp,
    kMaRpt,
    kMaSp,
    kMaSpt,
    kMaRo,
    kMaOpm,
    kMaIt,
    kMaSsc,
    kMaIs,
    kMaJo,
    kMatrixAttrCount
};
extern const char* const kMatrixAttrNames[kMatrixAttrCount];

// How a static attribute of a type is computed (TypeInfo::computed).
enum class Computed : uint8_t {
    kNo,
    kItself,    // an output of the type's record
    kByParent,  // a child of an output tuple: its component of the parent's value
};

struct TypeInfo {
    std::string name;
    // What computes the type's outputs (null for most types), and per static attribute whether
    // it is computed.
    std::unique_ptr<NodeTypeRecord> record;
    std::vector<Computed> computed;
    // Names that make an added top-level attribute an output (Builder::dynamicOutput).
    std::vector<std::string> dynamicOutputs;
    bool known = false;
    bool dag = false;
    bool transform = false;  // carries transform attributes and composes a local matrix
    bool joint = false;
    bool cameraShape = false;
    std::vector<MFn::Type> fns;  // most derived first
    AttrTable attrs;
    // The static numbers of the matrix attributes (kNoAttr: not a static one), found once: a
    // matrix is asked for once per proxy and camera, and each name lookup hashes.
    int32_t matrixAttrs[kMatrixAttrCount];
    // The node of this type that stored a value first most recently (slot and serial): how many
    // values it holds is how many the next one most likely stores (Node::values).
    mutable uint32_t lastStoringSlot = UINT32_MAX;
    mutable uint32_t lastStoringSerial = 0;
};

// The type of a name: a built-in one, or a fresh unknown one that is kept for the process.
const TypeInfo& typeInfo(const std::string& name);
const TypeInfo* knownTypeInfo(const std::string& name);
// Fills in the derived parts of a table after definitions were added.
void finishAttr(AttrTable& table, uint32_t index);

// Where a value lives: attribute number on its node, and the logical index of every multi
// level on the way down (the last missing for an array plug).
struct PlugKey {
    uint32_t attr = 0;
    uint32_t count = 0;
    int32_t idx[kMaxPlugDepth] = {};

    bool operator==(const PlugKey& o) const {
        if (attr != o.attr || count != o.count)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (idx[i] != o.idx[i])
                return false;
        return true;
    }
    bool operator!=(const PlugKey& o) const { return !(*this == o); }
    bool operator<(const PlugKey& o) const {
        if (attr != o.attr)
            return attr < o.attr;
        if (count != o.count)
            return count < o.count;
        for (uint32_t i = 0; i < count; ++i)
            if (idx[i] != o.idx[i])
                return idx[i] < o.idx[i];
        return false;
    }
};

struct Node {
    uint32_t serial = 0;
    uint32_t slot = 0;
    uint32_t ordinal = 0;
    uint32_t hash = 0;
    const TypeInfo* type = nullptr;
    bool dag = false;
    std::string name;
    std::string uuid;               // as the file gave it, "" when unknown
    std::vector<uint32_t> parents;  // slots, in the order they were added
    // The same slots as a set once there are many, so that adding one more stays cheap.
    std::unique_ptr<std::unordered_set<uint32_t>> parentSet;
    std::vector<uint32_t> children;  // slots
    // Added attributes. Nodes that added the same ones alike share one table (see AttrSharing.h).
    std::shared_ptr<AttrTable> dynamic;
    // Not 0: only that many of the shared table's first definitions are this node's so far.
    uint32_t followed = 0;
    std::vector<std::pair<PlugKey, Value>> values;    // sorted by key
    std::vector<uint32_t> connections;                // ids into Scene::connections
    std::map<PlugKey, std::vector<uint32_t>> byPlug;  // the same ids by the plug they touch
    std::map<PlugKey, int32_t> highestElement;        // array plug -> highest index in use
    // How many DAG paths lead here, as of Scene::dagRevision (see pathCount).
    mutable uint64_t paths = 0;
    mutable uint64_t pathsRevision = UINT64_MAX;

    size_t staticCount() const { return type->attrs.defs.size(); }
    size_t dynamicCount() const {
        return !dynamic ? 0 : followed != 0 ? followed : dynamic->defs.size();
    }
    size_t attrCount() const { return staticCount() + dynamicCount(); }
    const AttrDef& attr(uint32_t i) const {
        return i < staticCount() ? type->attrs.defs[i] : dynamic->defs[i - staticCount()];
    }
    int32_t findAttr(std::string_view name) const;
};

// How an attribute of a node is computed: by the static table of its type, or, for an added
// attribute, by its name (TypeInfo::dynamicOutputs).
inline Computed computedAs(const Node& node, uint32_t attr) {
    const TypeInfo& t = *node.type;
    if (!t.record)
        return Computed::kNo;
    if (attr < t.computed.size())
        return t.computed[attr];
    if (t.dynamicOutputs.empty() || attr < node.staticCount())
        return Computed::kNo;
    const AttrDef& def = node.attr(attr);
    if (def.parent != kNoAttr)
        return Computed::kNo;
    for (const std::string& name : t.dynamicOutputs)
        if (def.longName == name || def.shortName == name)
            return Computed::kItself;
    return Computed::kNo;
}

// Whether reading the plug of this attribute asks the evaluator.
inline bool computes(const Node& node, uint32_t attr) {
    return computedAs(node, attr) != Computed::kNo;
}

struct ConnectionRec {
    uint32_t srcSlot = 0;
    PlugKey src;
    uint32_t dstSlot = 0;
    PlugKey dst;
    bool alive = true;
};

struct Scene {
    std::vector<std::unique_ptr<Node>> slots;
    NodeNames names;
    std::vector<ConnectionRec> connections;
    // Where the search for a free "<stem><number>" name resumes, so that thousands of unnamed
    // nodes of one type do not each walk every number taken before them.
    std::unordered_map<std::string, uint64_t> nextSuffix;
    size_t liveNodes = 0;
    uint32_t ordinals = 0;
    MTime::Unit unit = MTime::kFilm;
    double currentValue = 1.0;
    MTime::Unit currentUnit = MTime::kFilm;
    // Raised by every change of a stored value or a connection: evaluated values are kept per
    // revision and time.
    uint64_t revision = 0;
    // Raised by every change of a node's parents.
    uint64_t dagRevision = 0;
    // Raised by every attribute added (a name can then find another attribute).
    uint64_t attrRevision = 0;
    // Tables of added attributes that nodes share, by signature; the last node given one.
    std::unordered_multimap<uint64_t, std::weak_ptr<AttrTable>> sharedTables;
    uint32_t lastAttrSlot = UINT32_MAX;
    uint32_t lastAttrSerial = 0;
    size_t lastAttrCount = 0;             // how many that node added
    std::weak_ptr<AttrTable> lastShared;  // the table the last node done with added ones holds
};

// The store is made on first use and never destroyed. Nodes are looked up by the million, so the
// way to it once it exists is inline.
extern std::atomic<Scene*> g_madeScene;
Scene& makeScene();
inline Scene& scene() {
    Scene* s = g_madeScene.load(std::memory_order_acquire);
    return s ? *s : makeScene();
}
// The nodes named so (null for none).
const SlotList* nodesNamed(std::string_view name);

// Connection bookkeeping: every change of a connection goes through these.
void addConnection(Node& src, const PlugKey& srcKey, Node& dst, const PlugKey& dstKey);
void removeConnection(uint32_t id);
// Ids of the live connections at one plug of a node, in the order they were made (or null).
const std::vector<uint32_t>* connectionsAt(const Node& node, const PlugKey& key);
inline Node* nodeAt(uint32_t slot) {
    Scene& s = scene();
    return slot < s.slots.size() ? s.slots[slot].get() : nullptr;
}
inline Node* nodeOf(const MObject& object) {
    if (object.isNull())
        return nullptr;
    Node* n = nodeAt(ObjectInternals::slot(object));
    return n && n->serial == ObjectInternals::serial(object) ? n : nullptr;
}
MObject objectOf(const Node& node);

// Paths: every path is the chain of slots from the top of the DAG down to the node.
uint64_t pathCount(const Node& node);
bool pathChain(const Node& node, uint64_t instance, std::vector<uint32_t>& chain);
// The instance number of the node at the end of a chain.
bool instanceOfChain(const std::vector<uint32_t>& chain, uint32_t& instance);
std::string chainName(const std::vector<uint32_t>& chain);
MMatrix chainMatrix(const std::vector<uint32_t>& chain, bool includeLast);
MMatrix localMatrixOf(const Node& node);
// A transform's offsetParentMatrix and inheritsTransform, evaluated.
MMatrix parentOffsetOf(const Node& node);
bool inheritsTransformOf(const Node& node);

// Plug path text on one node. resolveInstance names the instance an instanced attribute without
// index takes; negative leaves such a plug an array plug (only allowed as the last level).
MStatus parsePlug(const Node& node, std::string_view path, int32_t resolveInstance, PlugKey& key);
// "node.plug" with the node by name or DAG path.
MStatus parseNodePlug(std::string_view text, Node*& node, PlugKey& key);
// A plug path on a node given as an object: what parseNodePlug is to "node.plug" text.
MStatus parseObjectPlug(const MObject& object, std::string_view path, Node*& node, PlugKey& key);
bool isArrayKey(const Node& node, const PlugKey& key);
bool isElementKey(const Node& node, const PlugKey& key);
std::string plugName(const Node& node, const PlugKey& key, bool longNames, bool withNode);

// The value a plug reads: through an incoming connection, from a parent's or children's
// values, from the scene's time, or the stored value or default.
Value readValue(const Node& node, const PlugKey& key, MStatus* status);
// The same without computing the plug on its own node (for the evaluator).
Value readPlainValue(const Node& node, const PlugKey& key, MStatus* status);
// The value a plug holds without following its incoming connection (getAttr's).
Value readOwnValue(const Node& node, const PlugKey& key, MStatus* status);
MStatus storeValue(Node& node, const PlugKey& key, const Value& value);

// Connections by keys; connectedDst receives the destination's key when given (the element
// nextAvailable picked).
MStatus connectKeys(Node& src, const PlugKey& srcKey, Node& dst, PlugKey dstKey,
                    ConnectOptions options, PlugKey* connectedDst);
MStatus disconnectKeys(Node& src, const PlugKey& srcKey, Node& dst, const PlugKey& dstKey);
const Value* storedValue(const Node& node, const PlugKey& key);

// Logical indices of an array plug's elements that hold a value or a connection.
std::vector<int32_t> existingElements(const Node& node, const PlugKey& arrayKey);

AttrInfo attrInfoOf(const Node& node, uint32_t index);

// Lookup of nodes by text.
MStatus resolveNode(std::string_view text, Node*& node, int32_t& instance);
bool splitNamespaces(const std::string& name, std::vector<std::string>& segments);
// A name without the root namespace's leading ':'.
inline std::string stripRoot(const std::string& name) {
    return !name.empty() && name[0] == ':' ? name.substr(1) : name;
}

// Fills an optional status out-parameter and hands the status on.
inline MStatus setStatus(MStatus* status, MStatus value) {
    if (status)
        *status = value;
    return value;
}

}  // namespace detail
}  // namespace mayastub
