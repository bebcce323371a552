// MDagPath: paths through instanced parents, their names and their world matrices.

#include <maya/MDagPath.h>

#include "Evaluator.h"
#include "ObjectInternals.h"
#include "PlugInternals.h"
#include "SceneGraph.h"

#include <mayastub/PlugBuilder.h>

using namespace mayastub;
using namespace mayastub::detail;

namespace {

// The chain of slots a path stands for; false for a dead node or an instance it no longer has.
bool chainOf(const MObject& node, uint32_t instance, std::vector<uint32_t>& chain) {
    const Node* n = nodeOf(node);
    return n && n->dag && pathChain(*n, instance, chain);
}

// chainOf() for a query: kFailure for a path that no longer exists.
bool chainFor(const MObject& node, uint32_t instance, std::vector<uint32_t>& chain,
              MStatus* status) {
    const bool found = chainOf(node, instance, chain);
    setStatus(status, found ? MS::kSuccess : MS::kFailure);
    return found;
}

// The last few path matrices computed, with what they follow from: the camera's is asked for
// once or twice per proxy, and each time walks its chain and reads a dozen plugs per node.
struct MatrixMemo {
    bool used = false;
    uint32_t slot = 0;
    uint32_t serial = 0;
    uint32_t instance = 0;
    bool inclusive = false;
    uint64_t revision = 0;
    uint64_t dagRevision = 0;
    uint64_t attrRevision = 0;
    double time = 0.0;
    MTime::Unit timeUnit = MTime::kInvalid;
    MMatrix matrix;
    uint64_t lastUse = 0;

    bool holds(const Scene& s) const {
        return used && revision == s.revision && dagRevision == s.dagRevision &&
               attrRevision == s.attrRevision && time == s.currentValue &&
               timeUnit == s.currentUnit;
    }
};

// The least recently used one makes room, so a camera asked for between every two proxies stays.
MatrixMemo g_memos[4];
uint64_t g_memoUses = 0;

MMatrix pathMatrix(const MObject& node, uint32_t instance, bool inclusive, MStatus* status) {
    const Scene& s = scene();
    const uint32_t slot = ObjectInternals::slot(node);
    const uint32_t serial = ObjectInternals::serial(node);
    for (MatrixMemo& m : g_memos)
        if (m.slot == slot && m.serial == serial && m.instance == instance &&
            m.inclusive == inclusive && m.holds(s)) {
            m.lastUse = ++g_memoUses;
            setStatus(status, MS::kSuccess);
            return m.matrix;
        }
    std::vector<uint32_t> chain;
    if (!chainFor(node, instance, chain, status))
        return MMatrix();
    // What the matrix follows from, as it was before computing it.
    MatrixMemo memo{true,           slot,          serial,        instance,
                    inclusive,      s.revision,    s.dagRevision, s.attrRevision,
                    s.currentValue, s.currentUnit, MMatrix(),     0};
    const bool keep = !evaluationRunning();
    const uint64_t cutShort = evaluationsCutShort();
    memo.matrix = chainMatrix(chain, inclusive);
    if (keep && evaluationsCutShort() == cutShort) {
        MatrixMemo* oldest = &g_memos[0];
        for (MatrixMemo& m : g_memos)
            if (m.lastUse < oldest->lastUse)
                oldest = &m;
        memo.lastUse = ++g_memoUses;
        *oldest = memo;
    }
    return memo.matrix;
}

}  // namespace

namespace mayastub {

namespace {
NodeUseObserver g_nodeUseObserver = nullptr;
void* g_nodeUseUser = nullptr;
}  // namespace

void setNodeUseObserver(NodeUseObserver observer, void* user) {
    g_nodeUseObserver = observer;
    g_nodeUseUser = user;
}

void PlugInternals::noteNodeUse(const MObject& node, int instance) {
    if (g_nodeUseObserver != nullptr)
        g_nodeUseObserver(g_nodeUseUser, node, instance);
}

}  // namespace mayastub

MDagPath::MDagPath() {
    countUp(Counted::kDagPath);
}
MDagPath::MDagPath(const MDagPath& other)
    : m_node(other.m_node), m_instance(other.m_instance), m_reserved(other.m_reserved) {
    countUp(Counted::kDagPath);
}
MDagPath::~MDagPath() {
    countDown(Counted::kDagPath);
}
MDagPath& MDagPath::operator=(const MDagPath& other) {
    m_node = other.m_node;
    m_instance = other.m_instance;
    m_reserved = other.m_reserved;
    return *this;
}

bool MDagPath::isValid(MStatus* status) const {
    // Asked for before most path queries: the chain itself is not wanted, only its room reused.
    thread_local std::vector<uint32_t> chain;
    setStatus(status, MS::kSuccess);
    return chainOf(m_node, m_instance, chain);
}

MObject MDagPath::node(MStatus* status) const {
    if (!isValid()) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    PlugInternals::noteNodeUse(m_node, static_cast<int>(m_instance));
    setStatus(status, MS::kSuccess);
    return m_node;
}

MObject MDagPath::transform(MStatus* status) const {
    std::vector<uint32_t> chain;
    if (!chainOf(m_node, m_instance, chain)) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    for (size_t i = chain.size(); i-- > 0;) {
        const Node* n = nodeAt(chain[i]);
        if (n && n->type->transform) {
            setStatus(status, MS::kSuccess);
            return objectOf(*n);
        }
    }
    setStatus(status, MS::kInvalidParameter);
    return MObject();
}

unsigned int MDagPath::length(MStatus* status) const {
    std::vector<uint32_t> chain;
    if (!chainFor(m_node, m_instance, chain, status))
        return 0;
    return static_cast<unsigned int>(chain.size());
}

MString MDagPath::fullPathName(MStatus* status) const {
    std::vector<uint32_t> chain;
    if (!chainFor(m_node, m_instance, chain, status))
        return MString();
    return toMString(chainName(chain));
}

MString MDagPath::partialPathName(MStatus* status) const {
    std::vector<uint32_t> chain;
    if (!chainFor(m_node, m_instance, chain, status))
        return MString();
    // The shortest tail of the full path that names this path alone.
    std::string full = chainName(chain);
    for (size_t k = 1; k <= chain.size(); ++k) {
        std::string tail;
        for (size_t i = chain.size() - k; i < chain.size(); ++i) {
            if (!tail.empty())
                tail += '|';
            tail += nodeAt(chain[i])->name;
        }
        if (k == chain.size())
            return toMString(full);
        MDagPath found;
        if (mayastub::findDagPath(tail, found) && found == *this)
            return toMString(tail);
    }
    return toMString(full);
}

unsigned int MDagPath::instanceNumber(MStatus* status) const {
    if (!isValid()) {
        setStatus(status, MS::kFailure);
        return 0;
    }
    setStatus(status, MS::kSuccess);
    return m_instance;
}

bool MDagPath::isInstanced(MStatus* status) const {
    const Node* n = nodeOf(m_node);
    if (!n || !n->dag) {
        setStatus(status, MS::kFailure);
        return false;
    }
    setStatus(status, MS::kSuccess);
    return pathCount(*n) > 1;
}

MFn::Type MDagPath::apiType(MStatus* status) const {
    setStatus(status, isValid() ? MS::kSuccess : MS::kFailure);
    return isValid() ? m_node.apiType() : MFn::kInvalid;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* status) const {
    setStatus(status, isValid() ? MS::kSuccess : MS::kFailure);
    return isValid() && m_node.hasFn(type);
}

MMatrix MDagPath::inclusiveMatrix(MStatus* status) const {
    PlugInternals::noteNodeUse(m_node, static_cast<int>(m_instance));
    return pathMatrix(m_node, m_instance, true, status);
}

MMatrix MDagPath::exclusiveMatrix(MStatus* status) const {
    return pathMatrix(m_node, m_instance, false, status);
}

MMatrix MDagPath::inclusiveMatrixInverse(MStatus* status) const {
    return inclusiveMatrix(status).inverse();
}

MMatrix MDagPath::exclusiveMatrixInverse(MStatus* status) const {
    return exclusiveMatrix(status).inverse();
}

unsigned int MDagPath::childCount(MStatus* status) const {
    const Node* n = isValid() ? nodeOf(m_node) : nullptr;
    setStatus(status, n ? MS::kSuccess : MS::kFailure);
    return n ? static_cast<unsigned int>(n->children.size()) : 0;
}

MObject MDagPath::child(unsigned int index, MStatus* status) const {
    const Node* n = isValid() ? nodeOf(m_node) : nullptr;
    if (!n || index >= n->children.size()) {
        setStatus(status, n ? MS::kInvalidParameter : MS::kFailure);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return objectOf(*nodeAt(n->children[index]));
}

MStatus MDagPath::push(const MObject& child) {
    std::vector<uint32_t> chain;
    const Node* c = nodeOf(child);
    if (!c || !chainOf(m_node, m_instance, chain))
        return MS::kInvalidParameter;
    chain.push_back(c->slot);
    uint32_t instance = 0;
    if (!instanceOfChain(chain, instance))
        return MS::kInvalidParameter;
    m_node = child;
    m_instance = instance;
    return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned int count) {
    std::vector<uint32_t> chain;
    if (!chainOf(m_node, m_instance, chain))
        return MS::kFailure;
    if (count >= chain.size())
        return MS::kInvalidParameter;
    chain.resize(chain.size() - count);
    uint32_t instance = 0;
    if (!instanceOfChain(chain, instance))
        return MS::kFailure;
    m_node = objectOf(*nodeAt(chain.back()));
    m_instance = instance;
    return MS::kSuccess;
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const {
    count = 0;
    const Node* n = isValid() ? nodeOf(m_node) : nullptr;
    if (!n)
        return MS::kFailure;
    for (uint32_t c : n->children) {
        const Node* cn = nodeAt(c);
        if (cn && !cn->type->transform)
            ++count;
    }
    return MS::kSuccess;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index) {
    const Node* n = isValid() ? nodeOf(m_node) : nullptr;
    if (!n)
        return MS::kFailure;
    unsigned int k = 0;
    for (uint32_t c : n->children) {
        const Node* cn = nodeAt(c);
        if (cn && !cn->type->transform) {
            if (k == index)
                return push(objectOf(*cn));
            ++k;
        }
    }
    return MS::kInvalidParameter;
}

MStatus MDagPath::extendToShape() {
    const Node* n = isValid() ? nodeOf(m_node) : nullptr;
    if (!n)
        return MS::kFailure;
    if (!n->type->transform)
        return MS::kSuccess;
    unsigned int count = 0;
    numberOfShapesDirectlyBelow(count);
    if (count != 1)
        return MS::kInvalidParameter;
    return extendToShapeDirectlyBelow(0);
}

bool MDagPath::operator==(const MDagPath& other) const {
    return m_node == other.m_node && m_instance == other.m_instance;
}

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path) {
    const Node* n = nodeOf(node);
    if (!n || !n->dag)
        return MS::kInvalidParameter;
    path = PlugInternals::makePath(node, 0);
    return MS::kSuccess;
}

MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& paths) {
    paths.clear();
    const Node* n = nodeOf(node);
    if (!n || !n->dag)
        return MS::kInvalidParameter;
    for (const MDagPath& p : mayastub::dagPaths(node))
        paths.append(p);
    return MS::kSuccess;
}
