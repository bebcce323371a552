#include <mayastub/SceneDump.h>

#include "SceneGraph.h"

namespace mayastub {

using namespace detail;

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

std::vector<StoredValue> storedValues(const MObject& node) {
    std::vector<StoredValue> out;
    const Node* n = nodeOf(node);
    if (!n)
        return out;
    out.reserve(n->values.size());
    for (const auto& entry : n->values) {
        MStatus status;
        Value value = readValue(*n, entry.first, &status);
        out.push_back({plugName(*n, entry.first, true, false), status ? value : entry.second});
    }
    return out;
}

std::string longPlugName(const MPlug& plug) {
    Node* n = nullptr;
    PlugKey key;
    if (!keyOf(plug, n, key))
        return std::string();
    return plugName(*n, key, true, true);
}

}  // namespace mayastub
