// Paths through the DAG: how many lead to a node, the chain of one, its name and matrix, and
// the node or instance a name or path text stands for.

#include "SceneGraph.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace mayastub {
namespace detail {

// Instanced groups make the DAG a lattice whose path count grows exponentially with its depth,
// so each ancestor is counted once (and the count saturates) instead of walking every path.
uint64_t pathCount(const Node& node) {
    if (node.parents.empty())
        return 1;
    // Kept on each node until the DAG changes: a path lookup asks once per level.
    const uint64_t revision = scene().dagRevision;
    if (node.pathsRevision == revision)
        return node.paths;
    std::vector<std::pair<const Node*, size_t>> pending{{&node, 0}};
    while (!pending.empty()) {
        const Node* n = pending.back().first;
        size_t& next = pending.back().second;
        if (next < n->parents.size()) {
            const Node* pn = nodeAt(n->parents[next++]);
            if (pn && pn->pathsRevision != revision)
                pending.emplace_back(pn, 0);
            continue;
        }
        uint64_t total = n->parents.empty() ? 1 : 0;
        for (uint32_t p : n->parents) {
            const Node* pn = nodeAt(p);
            if (!pn || pn->pathsRevision != revision)
                continue;
            total = pn->paths > UINT64_MAX - total ? UINT64_MAX : total + pn->paths;
        }
        n->paths = total;
        n->pathsRevision = revision;
        pending.pop_back();
    }
    return node.paths;
}

bool pathChain(const Node& node, uint64_t instance, std::vector<uint32_t>& chain) {
    // Walked upwards without recursion (hierarchies can be deeper than the stack), into a
    // buffer of this thread's that keeps its room from one path to the next.
    thread_local std::vector<uint32_t> upwards;
    upwards.clear();
    const Node* n = &node;
    while (!n->parents.empty()) {
        upwards.push_back(n->slot);
        const Node* chosen = nullptr;
        for (uint32_t p : n->parents) {
            const Node* pn = nodeAt(p);
            if (!pn)
                continue;
            // A lone parent holds every remaining instance; only forks need counting.
            const uint64_t count = n->parents.size() == 1 ? UINT64_MAX : pathCount(*pn);
            if (instance < count) {
                chosen = pn;
                break;
            }
            instance -= count;
        }
        if (!chosen)
            return false;
        n = chosen;
    }
    if (instance != 0)
        return false;
    upwards.push_back(n->slot);
    chain.assign(upwards.rbegin(), upwards.rend());
    return true;
}

bool instanceOfChain(const std::vector<uint32_t>& chain, uint32_t& instance) {
    if (chain.empty())
        return false;
    const Node* top = nodeAt(chain[0]);
    if (!top || !top->parents.empty())
        return false;
    uint64_t inst = 0;
    for (size_t i = 1; i < chain.size(); ++i) {
        const Node* n = nodeAt(chain[i]);
        if (!n)
            return false;
        uint64_t offset = 0;
        bool found = false;
        for (uint32_t p : n->parents) {
            if (p == chain[i - 1]) {
                found = true;
                break;
            }
            if (const Node* pn = nodeAt(p))
                offset += pathCount(*pn);
        }
        if (!found)
            return false;
        inst += offset;
    }
    if (inst > 0xffffffffu)
        return false;
    instance = static_cast<uint32_t>(inst);
    return true;
}

std::string chainName(const std::vector<uint32_t>& chain) {
    std::string out;
    for (uint32_t slot : chain) {
        out += '|';
        if (const Node* n = nodeAt(slot))
            out += n->name;
    }
    return out;
}

// World = local x offsetParentMatrix x parent's world, up to the first node that does not
// inherit its parent's transform.
MMatrix chainMatrix(const std::vector<uint32_t>& chain, bool includeLast) {
    MMatrix m;
    size_t count = includeLast ? chain.size() : (chain.empty() ? 0 : chain.size() - 1);
    for (size_t i = count; i-- > 0;) {
        const Node* n = nodeAt(chain[i]);
        if (!n || !n->type->transform)
            continue;
        m = m * localMatrixOf(*n) * parentOffsetOf(*n);
        if (!inheritsTransformOf(*n))
            break;
    }
    return m;
}

namespace {

// Candidate chains for the '|' components of a path.
MStatus resolvePath(const std::string& text, std::vector<uint32_t>& chainOut) {
    std::vector<std::string> comps;
    size_t start = 0;
    bool absolute = !text.empty() && text[0] == '|';
    if (absolute)
        start = 1;
    for (;;) {
        size_t bar = text.find('|', start);
        std::string comp =
            stripRoot(text.substr(start, bar == std::string::npos ? bar : bar - start));
        if (comp.empty())
            return MS::kInvalidParameter;
        comps.push_back(comp);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::vector<uint32_t>> chains;
    if (const SlotList* named = nodesNamed(comps[0])) {
        for (uint32_t slot : *named) {
            const Node* n = nodeAt(slot);
            if (!n || !n->dag)
                continue;
            if (absolute && !n->parents.empty())
                continue;
            std::vector<uint32_t> chain;
            if (pathChain(*n, 0, chain))
                chains.push_back(chain);
        }
    }
    for (size_t i = 1; i < comps.size(); ++i) {
        std::vector<std::vector<uint32_t>> next;
        for (const auto& chain : chains) {
            const Node* last = nodeAt(chain.back());
            if (!last)
                continue;
            for (uint32_t c : last->children) {
                const Node* cn = nodeAt(c);
                if (cn && cn->name == comps[i]) {
                    next.push_back(chain);
                    next.back().push_back(c);
                }
            }
        }
        chains.swap(next);
    }
    if (chains.empty())
        return MS::kNotFound;
    if (chains.size() > 1)
        return MS::kInvalidParameter;
    chainOut = chains[0];
    return MS::kSuccess;
}

}  // namespace

MStatus resolveNode(std::string_view text, Node*& node, int32_t& instance) {
    node = nullptr;
    instance = 0;
    if (text.empty())
        return MS::kInvalidParameter;
    if (text.find('|') != std::string::npos) {
        std::vector<uint32_t> chain;
        MStatus st = resolvePath(std::string(text), chain);
        if (!st)
            return st;
        uint32_t inst = 0;
        if (!instanceOfChain(chain, inst))
            return MS::kFailure;
        node = nodeAt(chain.back());
        instance = static_cast<int32_t>(inst);
        return MS::kSuccess;
    }
    const SlotList* named = nodesNamed(text[0] == ':' ? text.substr(1) : text);
    if (!named || named->empty())
        return MS::kNotFound;
    if (named->size() > 1)
        return MS::kInvalidParameter;
    node = nodeAt((*named)[0]);
    return node ? MS::kSuccess : MS::kNotFound;
}

}  // namespace detail
}  // namespace mayastub
