// The process-wide scene: nodes, their names and parents, connections, and the scene builder's
// calls on nodes. Paths through the DAG are DagPaths.cpp's, time SceneTime.cpp's.

#include "EvaluationSeam.h"
#include "FoundationCounts.h"
#include "ObjectInternals.h"
#include "SceneGraph.h"

#include <unordered_map>
#include <unordered_set>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace mayastub {
namespace detail {

namespace {

// Serial numbers are never reused within the process, so an MObject made before a reset or a
// deletion can never name a newer node.
uint32_t g_nextSerial = 0;

uint32_t mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

void eraseValue(std::vector<uint32_t>& v, uint32_t x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Letters and digits as the "C" locale the tool runs in classes them, '_', ':' and any byte of a
// UTF-8 sequence; a table, as names are checked for every node made.
struct NameBytes {
    bool ok[256] = {};
    constexpr NameBytes() {
        for (int c = 0; c < 256; ++c)
            ok[c] = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '_' || c == ':';
    }
};
constexpr NameBytes kNameBytes;

bool nameCharOk(char c) {
    return kNameBytes.ok[static_cast<unsigned char>(c)];
}

}  // namespace

std::atomic<Scene*> g_madeScene{nullptr};

Scene& makeScene() {
    // Never destroyed: objects in other libraries' statics may still ask about it at exit.
    static Scene* s = new Scene();
    g_madeScene.store(s, std::memory_order_release);
    return *s;
}

const SlotList* nodesNamed(std::string_view name) {
    Scene& s = scene();
    NameEntry* entry = s.names.find(name);
    return entry ? &entry->whole : nullptr;
}

MObject objectOf(const Node& node) {
    return ObjectInternals::makeObject(node.slot, node.serial);
}

void addConnection(Node& src, const PlugKey& srcKey, Node& dst, const PlugKey& dstKey) {
    Scene& s = scene();
    ConnectionRec rec;
    rec.srcSlot = src.slot;
    rec.src = srcKey;
    rec.dstSlot = dst.slot;
    rec.dst = dstKey;
    uint32_t id = static_cast<uint32_t>(s.connections.size());
    s.connections.push_back(rec);
    ++s.revision;
    src.connections.push_back(id);
    src.byPlug[srcKey].push_back(id);
    if (&src != &dst)
        dst.connections.push_back(id);
    if (&src != &dst || srcKey != dstKey)
        dst.byPlug[dstKey].push_back(id);
}

namespace {

void forget(Node& n, const PlugKey& key, uint32_t id) {
    eraseValue(n.connections, id);
    auto it = n.byPlug.find(key);
    if (it == n.byPlug.end())
        return;
    eraseValue(it->second, id);
    if (it->second.empty())
        n.byPlug.erase(it);
}

}  // namespace

void removeConnection(uint32_t id) {
    Scene& s = scene();
    if (id >= s.connections.size() || !s.connections[id].alive)
        return;
    ConnectionRec& c = s.connections[id];
    c.alive = false;
    ++s.revision;
    if (Node* a = nodeAt(c.srcSlot))
        forget(*a, c.src, id);
    if (Node* b = nodeAt(c.dstSlot))
        forget(*b, c.dst, id);
}

const std::vector<uint32_t>* connectionsAt(const Node& node, const PlugKey& key) {
    auto it = node.byPlug.find(key);
    return it == node.byPlug.end() ? nullptr : &it->second;
}

int32_t Node::findAttr(std::string_view attrName) const {
    const uint64_t hash = NameIndex::hashOf(attrName);
    int32_t i = type->attrs.find(attrName, hash);
    if (i == kNoAttr && dynamic) {
        i = dynamic->find(attrName, hash);
        if (followed != 0 && i != kNoAttr && static_cast<size_t>(i) >= staticCount() + followed)
            i = kNoAttr;  // a later definition of the table this node follows
    }
    return i;
}

bool splitNamespaces(const std::string& name, std::vector<std::string>& segments) {
    segments.clear();
    size_t start = 0;
    for (;;) {
        size_t colon = name.find(':', start);
        std::string seg = name.substr(start, colon == std::string::npos ? colon : colon - start);
        if (seg.empty())
            return false;
        segments.push_back(std::move(seg));
        if (colon == std::string::npos)
            return true;
        start = colon + 1;
    }
}

namespace {

// Allowed bytes, and no empty namespace segment (what splitNamespaces accepts).
bool validName(const std::string& name) {
    if (name.empty() || name.front() == ':' || name.back() == ':')
        return false;
    char previous = 0;
    for (char c : name) {
        if (!nameCharOk(c) || (c == ':' && previous == ':'))
            return false;
        previous = c;
    }
    return true;
}

bool shareParent(const Node& a, const std::vector<uint32_t>& parents) {
    if (a.parents.empty() && parents.empty())
        return true;
    for (uint32_t p : a.parents)
        if (std::find(parents.begin(), parents.end(), p) != parents.end())
            return true;
    return false;
}

// A DAG node may share its name with DAG nodes under other parents; anything else must be
// unique.
bool nameTaken(const std::string& name, bool dag, const std::vector<uint32_t>& parents,
               const Node* self) {
    Scene& s = scene();
    const NameEntry* entry = s.names.find(name);
    if (!entry)
        return false;
    const SlotList& same = entry->whole;
    size_t others = same.size() - (self && self->name == name ? 1 : 0);
    if (others == 0)
        return false;
    if (!dag)
        return true;
    if (entry->dgCount > (self && !self->dag && self->name == name ? 1u : 0u))
        return true;
    // Only siblings clash now; look at whichever is shorter, the siblings or the namesakes.
    size_t siblings = 0;
    for (uint32_t p : parents)
        if (const Node* pn = nodeAt(p))
            siblings += pn->children.size();
    if (!parents.empty() && siblings < same.size()) {
        for (uint32_t p : parents)
            if (const Node* pn = nodeAt(p))
                for (uint32_t c : pn->children) {
                    const Node* cn = nodeAt(c);
                    if (cn && cn != self && cn->name == name)
                        return true;
                }
        return false;
    }
    for (uint32_t slot : same) {
        const Node* n = nodeAt(slot);
        if (n && n != self && shareParent(*n, parents))
            return true;
    }
    return false;
}

std::string uniqueName(const std::string& wanted, bool dag, const std::vector<uint32_t>& parents,
                       const Node* self) {
    if (!nameTaken(wanted, dag, parents, self))
        return wanted;
    size_t end = wanted.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(wanted[end - 1])))
        --end;
    // Keep the last namespace segment's stem from losing its only character.
    size_t colon = wanted.rfind(':');
    if (colon != std::string::npos && end <= colon + 1)
        end = wanted.size();
    std::string stem = wanted.substr(0, end);
    uint64_t number = 0;
    if (end < wanted.size()) {
        std::string digits = wanted.substr(end);
        number = digits.size() > 9 ? 0 : std::strtoull(digits.c_str(), nullptr, 10);
    }
    uint64_t& resume = scene().nextSuffix[stem];
    for (uint64_t k = std::max(number + 1, resume);; ++k) {
        std::string candidate = stem + std::to_string(k);
        if (!nameTaken(candidate, dag, parents, self)) {
            resume = k + 1;
            return candidate;
        }
    }
}

// The name's last namespace segment, as a part of it.
std::string_view leafOf(const std::string& name) {
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? std::string_view(name)
                                      : std::string_view(name).substr(colon + 1);
}

void indexName(Node& n) {
    Scene& s = scene();
    const std::string_view leaf = leafOf(n.name);
    const bool inNamespace = leaf.size() != n.name.size();
    if (inNamespace)
        s.names.get(leaf).leaf.push_back(n.slot);
    // Taken after the leaf's: adding that one may move the entries.
    NameEntry& whole = s.names.get(n.name);
    whole.whole.push_back(n.slot);
    if (!n.dag)
        ++whole.dgCount;
    if (!inNamespace)
        whole.leaf.push_back(n.slot);
}

void uncountDg(Node& n) {
    Scene& s = scene();
    NameEntry* entry = s.names.find(n.name);
    if (entry && entry->dgCount > 0) {
        --entry->dgCount;
        s.names.dropIfUnused(n.name);
    }
}

// A node of an unknown type joins the DAG.
void makeDag(Node& n) {
    if (n.dag)
        return;
    uncountDg(n);
    n.dag = true;
}

void unindexName(Node& n) {
    Scene& s = scene();
    if (NameEntry* entry = s.names.find(n.name)) {
        entry->whole.erase(n.slot);
        if (!n.dag && entry->dgCount > 0)
            --entry->dgCount;
        s.names.dropIfUnused(n.name);
    }
    const std::string_view leaf = leafOf(n.name);
    if (NameEntry* entry = s.names.find(leaf)) {
        entry->leaf.erase(n.slot);
        s.names.dropIfUnused(leaf);
    }
}

// A node of a type the stand-in does not know turns into a DAG node when it takes part in the
// DAG; a known non-DAG type never does.
bool canBeDag(const Node& n) {
    return n.dag || !n.type->known;
}

// Below this many parents a scan is cheaper than a set.
constexpr size_t kParentSetFrom = 16;

bool hasParent(const Node& n, uint32_t slot) {
    if (n.parentSet)
        return n.parentSet->count(slot) != 0;
    return std::find(n.parents.begin(), n.parents.end(), slot) != n.parents.end();
}

void pushParent(Node& n, uint32_t slot) {
    n.parents.push_back(slot);
    if (n.parentSet) {
        n.parentSet->insert(slot);
    } else if (n.parents.size() >= kParentSetFrom) {
        n.parentSet =
            std::make_unique<std::unordered_set<uint32_t>>(n.parents.begin(), n.parents.end());
    }
}

void dropParent(Node& n, uint32_t slot) {
    eraseValue(n.parents, slot);
    if (n.parentSet)
        n.parentSet->erase(slot);
}

void clearParents(Node& n) {
    n.parents.clear();
    n.parentSet.reset();
}

// Each ancestor is visited once: instanced groups make the paths upwards exponentially many.
bool isAncestor(const Node& maybeAncestor, const Node& node) {
    std::unordered_set<uint32_t> seen;
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        for (uint32_t p : n->parents) {
            const Node* pn = nodeAt(p);
            if (!pn || !seen.insert(p).second)
                continue;
            if (pn == &maybeAncestor)
                return true;
            pending.push_back(pn);
        }
    }
    return false;
}

void deleteRecursive(uint32_t slot) {
    Scene& s = scene();
    Node* n = nodeAt(slot);
    if (!n)
        return;
    std::vector<uint32_t> children = n->children;
    ++s.dagRevision;
    for (uint32_t c : children) {
        Node* cn = nodeAt(c);
        if (!cn)
            continue;
        dropParent(*cn, slot);
        if (cn->parents.empty())
            deleteRecursive(c);
    }
    for (uint32_t p : n->parents)
        if (Node* pn = nodeAt(p))
            eraseValue(pn->children, slot);
    std::vector<uint32_t> conns = n->connections;
    for (uint32_t id : conns)
        removeConnection(id);
    unindexName(*n);
    s.slots[slot].reset();
    --s.liveNodes;
}

}  // namespace

}  // namespace detail

using namespace detail;

int64_t liveCount(Counted kind) {
    if (kind == Counted::kString)
        return liveStringCount();
    return ValueTally::live(static_cast<int>(kind));
}

void resetScene() {
    Scene& s = scene();
    s.slots.clear();
    s.names.clear();
    s.connections.clear();
    s.nextSuffix.clear();
    s.sharedTables.clear();
    ++s.dagRevision;
    s.lastAttrSlot = UINT32_MAX;
    s.lastAttrSerial = 0;
    s.lastAttrCount = 0;
    s.lastShared.reset();
    s.liveNodes = 0;
    s.ordinals = 0;
    s.unit = MTime::kFilm;
    s.currentValue = 1.0;
    s.currentUnit = MTime::kFilm;
    ++s.revision;
    clearEvaluation();
}

void addDefaultNodes() {
    static const struct {
        const char* type;
        const char* name;
    } kDefaults[] = {
        {"time", "time1"},
        {"partition", "renderPartition"},
        {"shadingEngine", "initialShadingGroup"},
        {"shadingEngine", "initialParticleSE"},
        {"lambert", "lambert1"},
        {"objectSet", "defaultLightSet"},
        {"objectSet", "defaultObjectSet"},
        {"lightList", "lightList1"},
    };
    for (const auto& d : kDefaults) {
        MStatus st;
        findNode(d.name, &st);
        if (st == MS::kNotFound)
            createNode(d.type, d.name);
    }
}

size_t nodeCount() {
    return scene().liveNodes;
}
size_t createdNodeCount() {
    return scene().ordinals;
}

MObject createNode(const std::string& type, const std::string& name, const MObject& parent,
                   MStatus* status) {
    Scene& s = scene();
    // A ':' only in the middle: the binary reader's "unknown:0x..." types for plug-in ids.
    if (type.empty() || type.find_first_of(" \t\r\n|.") != std::string::npos ||
        type.front() == ':' || type.back() == ':') {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    const TypeInfo& t = typeInfo(type);
    Node* parentNode = nullptr;
    if (!parent.isNull()) {
        parentNode = nodeOf(parent);
        if (!parentNode || !canBeDag(*parentNode) || (t.known && !t.dag)) {
            setStatus(status, MS::kInvalidParameter);
            return MObject();
        }
    }
    std::string wanted = stripRoot(name);
    if (wanted.empty())
        wanted = type.substr(type.rfind(':') + 1) + "1";
    if (!validName(wanted)) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    bool dag = t.dag || parentNode != nullptr;
    std::vector<uint32_t> parents;
    if (parentNode)
        parents.push_back(parentNode->slot);

    auto n = std::make_unique<Node>();
    n->serial = ++g_nextSerial;
    if (n->serial == 0)
        n->serial = ++g_nextSerial;
    n->slot = static_cast<uint32_t>(s.slots.size());
    n->ordinal = ++s.ordinals;
    n->hash = mix32(n->ordinal * 0x9E3779B1u + 0x7F4A7C15u);
    if (n->hash == 0)
        n->hash = 1;
    n->type = &t;
    n->dag = dag;
    n->name = uniqueName(wanted, dag, parents, nullptr);
    n->parents = std::move(parents);
    if (parentNode) {
        makeDag(*parentNode);
        parentNode->children.push_back(n->slot);
    }
    Node& ref = *n;
    s.slots.push_back(std::move(n));
    ++s.liveNodes;
    indexName(ref);
    setStatus(status, MS::kSuccess);
    return objectOf(ref);
}

MObject createNode(const std::string& type, const std::string& name,
                   const std::string& parentNameOrPath, MStatus* status) {
    if (parentNameOrPath.empty())
        return createNode(type, name, MObject::kNullObj, status);
    MStatus st;
    MObject parent = findNode(parentNameOrPath, &st);
    if (!st) {
        setStatus(status, st);
        return MObject();
    }
    return createNode(type, name, parent, status);
}

MObject findNode(const std::string& nameOrPath, MStatus* status) {
    Node* n = nullptr;
    int32_t instance = 0;
    MStatus st = resolveNode(nameOrPath, n, instance);
    setStatus(status, st);
    return st && n ? objectOf(*n) : MObject();
}

std::string renameNode(const MObject& node, const std::string& newName, MStatus* status) {
    Node* n = nodeOf(node);
    std::string wanted = stripRoot(newName);
    if (!n || !validName(wanted)) {
        setStatus(status, n ? MS::kInvalidParameter : MS::kFailure);
        return n ? n->name : std::string();
    }
    if (wanted == n->name) {
        setStatus(status, MS::kSuccess);
        return n->name;
    }
    std::string given = uniqueName(wanted, n->dag, n->parents, n);
    unindexName(*n);
    n->name = given;
    indexName(*n);
    setStatus(status, MS::kSuccess);
    return given;
}

bool isSelfOrAncestor(const MObject& maybeAncestor, const MObject& node) {
    const Node* a = nodeOf(maybeAncestor);
    const Node* n = nodeOf(node);
    return a && n && (a == n || isAncestor(*a, *n));
}

MStatus addParent(const MObject& child, const MObject& parent) {
    Node* c = nodeOf(child);
    Node* p = nodeOf(parent);
    if (!c || !p || c == p || !canBeDag(*c) || !canBeDag(*p))
        return MS::kInvalidParameter;
    if (hasParent(*c, p->slot))
        return MS::kInvalidParameter;
    if (isAncestor(*c, *p))
        return MS::kInvalidParameter;
    makeDag(*c);
    makeDag(*p);
    pushParent(*c, p->slot);
    p->children.push_back(c->slot);
    ++scene().dagRevision;
    return MS::kSuccess;
}

MStatus setParent(const MObject& child, const MObject& parent) {
    Node* c = nodeOf(child);
    if (!c || !canBeDag(*c))
        return MS::kInvalidParameter;
    Node* p = nullptr;
    if (!parent.isNull()) {
        p = nodeOf(parent);
        if (!p || p == c || !canBeDag(*p) || isAncestor(*c, *p))
            return MS::kInvalidParameter;
    }
    for (uint32_t old : c->parents)
        if (Node* on = nodeAt(old))
            eraseValue(on->children, c->slot);
    clearParents(*c);
    ++scene().dagRevision;
    makeDag(*c);
    if (p) {
        makeDag(*p);
        pushParent(*c, p->slot);
        p->children.push_back(c->slot);
    }
    std::string given = uniqueName(c->name, true, c->parents, c);
    if (given != c->name) {
        unindexName(*c);
        c->name = given;
        indexName(*c);
    }
    return MS::kSuccess;
}

MStatus removeParent(const MObject& child, const MObject& parent) {
    Node* c = nodeOf(child);
    Node* p = nodeOf(parent);
    if (!c || !p)
        return MS::kInvalidParameter;
    if (!hasParent(*c, p->slot) || c->parents.size() == 1)
        return MS::kInvalidParameter;
    dropParent(*c, p->slot);
    eraseValue(p->children, c->slot);
    ++scene().dagRevision;
    return MS::kSuccess;
}

MStatus deleteNode(const MObject& node) {
    Node* n = nodeOf(node);
    if (!n)
        return MS::kInvalidParameter;
    deleteRecursive(n->slot);
    return MS::kSuccess;
}

bool isAlive(const MObject& node) {
    return nodeOf(node) != nullptr;
}

bool isDagNode(const MObject& node) {
    Node* n = nodeOf(node);
    return n && n->dag;
}

std::string nodeName(const MObject& node) {
    Node* n = nodeOf(node);
    return n ? n->name : std::string();
}

std::string nodeType(const MObject& node) {
    Node* n = nodeOf(node);
    return n ? n->type->name : std::string();
}

MStatus setNodeUuid(const MObject& node, const std::string& uuid) {
    Node* n = nodeOf(node);
    if (!n)
        return MS::kInvalidParameter;
    n->uuid = uuid;
    return MS::kSuccess;
}

std::string nodeUuid(const MObject& node) {
    const Node* n = nodeOf(node);
    return n ? n->uuid : std::string();
}

MStatus retypeNode(const MObject& node, const std::string& type) {
    Node* n = nodeOf(node);
    // Only between types the stand-in knows nothing of: neither has attributes of its own, so
    // the node's values stay where they are.
    if (!n || n->type->known || type.empty() ||
        type.find_first_of(" \t\r\n|.") != std::string::npos || type.front() == ':' ||
        type.back() == ':')
        return MS::kInvalidParameter;
    const TypeInfo& t = typeInfo(type);
    if (t.known)
        return MS::kInvalidParameter;
    n->type = &t;
    return MS::kSuccess;
}

std::vector<MObject> parentsOf(const MObject& node) {
    std::vector<MObject> out;
    if (Node* n = nodeOf(node))
        for (uint32_t p : n->parents)
            if (Node* pn = nodeAt(p))
                out.push_back(objectOf(*pn));
    return out;
}

std::vector<MObject> childrenOf(const MObject& node) {
    std::vector<MObject> out;
    if (Node* n = nodeOf(node))
        for (uint32_t c : n->children)
            if (Node* cn = nodeAt(c))
                out.push_back(objectOf(*cn));
    return out;
}

std::vector<MObject> allNodes() {
    std::vector<MObject> out;
    for (const auto& n : scene().slots)
        if (n)
            out.push_back(objectOf(*n));
    return out;
}

std::vector<MObject> nodesOfType(const std::string& type) {
    std::vector<MObject> out;
    for (const auto& n : scene().slots)
        if (n && n->type->name == type)
            out.push_back(objectOf(*n));
    return out;
}

}  // namespace mayastub
