// The listing of a node's stored values, for tools that show what a reader built.

#include <mayastub/SceneDump.h>

#include "PlugInternals.h"
#include "SceneGraph.h"

#include <algorithm>

namespace mayastub {

using namespace detail;

std::vector<StoredValue> storedValues(const MObject& node) {
    std::vector<StoredValue> out;
    const Node* n = nodeOf(node);
    if (!n)
        return out;
    // Plugs with a value of their own, and plugs driven through a connection that read as a
    // value, in key order.
    std::vector<PlugKey> keys;
    keys.reserve(n->values.size());
    for (const auto& entry : n->values)
        keys.push_back(entry.first);
    const Scene& s = scene();
    for (const auto& entry : n->byPlug) {
        bool driven = false;
        for (uint32_t id : entry.second)
            driven = driven ||
                     (id < s.connections.size() && s.connections[id].alive &&
                      s.connections[id].dstSlot == n->slot && s.connections[id].dst == entry.first);
        if (driven && !storedValue(*n, entry.first))
            keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    out.reserve(keys.size());
    for (const PlugKey& key : keys) {
        MStatus status;
        Value value = readValue(*n, key, &status);
        if (!status || value.isEmpty()) {
            const Value* stored = storedValue(*n, key);
            if (!stored)
                continue;
            value = *stored;
        }
        out.push_back({plugName(*n, key, true, false), value});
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
