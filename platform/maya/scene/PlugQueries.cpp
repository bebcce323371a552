// What a reader asks of plugs it names by text (arrays and their elements, sources, names), and
// the connections it moves, answered from the store's keys: readers hold no plug objects.

#include "SceneGraph.h"

#include <utility>

namespace mayastub {

using namespace detail;

namespace {

// The other ends of a plug's connections on one side, in connection order.
std::vector<std::pair<Node*, PlugKey>> peersOf(const Node& node, const PlugKey& key, bool sources) {
    std::vector<std::pair<Node*, PlugKey>> out;
    const std::vector<uint32_t>* ids = connectionsAt(node, key);
    if (!ids)
        return out;
    const Scene& s = scene();
    for (uint32_t id : *ids) {
        const ConnectionRec& c = s.connections[id];
        if (!c.alive)
            continue;
        if (sources && c.dstSlot == node.slot && c.dst == key) {
            if (Node* n = nodeAt(c.srcSlot))
                out.emplace_back(n, c.src);
        } else if (!sources && c.srcSlot == node.slot && c.src == key) {
            if (Node* n = nodeAt(c.dstSlot))
                out.emplace_back(n, c.dst);
        }
    }
    return out;
}

std::string nameOf(const Node& node, const PlugKey& key) {
    return plugName(node, key, true, true);
}

}  // namespace

bool isArrayPlug(const std::string& nodeDotPlug, MStatus* status) {
    Node* node = nullptr;
    PlugKey key;
    const MStatus st = setStatus(status, parseNodePlug(nodeDotPlug, node, key));
    return st && isArrayKey(*node, key);
}

std::string plugName(const MObject& node, const std::string& plugPath, MStatus* status) {
    Node* n = nullptr;
    PlugKey key;
    const MStatus st = setStatus(status, parseObjectPlug(node, plugPath, n, key));
    return st ? nameOf(*n, key) : std::string();
}

std::vector<int32_t> plugElements(const MObject& node, const std::string& arrayPlug,
                                  MStatus* status) {
    Node* n = nullptr;
    PlugKey key;
    const MStatus st = setStatus(status, parseObjectPlug(node, arrayPlug, n, key));
    return st && isArrayKey(*n, key) ? existingElements(*n, key) : std::vector<int32_t>();
}

std::string plugSource(const MObject& node, const std::string& plugPath) {
    Node* n = nullptr;
    PlugKey key;
    if (!parseObjectPlug(node, plugPath, n, key))
        return std::string();
    const auto peers = peersOf(*n, key, true);
    return peers.empty() ? std::string() : nameOf(*peers.front().first, peers.front().second);
}

std::vector<std::string> detachPlug(const std::string& nodeDotPlug, bool sources, MStatus* status) {
    std::vector<std::string> out;
    Node* node = nullptr;
    PlugKey key;
    if (!setStatus(status, parseNodePlug(nodeDotPlug, node, key)))
        return out;
    for (const auto& peer : peersOf(*node, key, sources)) {
        out.push_back(nameOf(*peer.first, peer.second));
        if (sources)
            disconnectKeys(*peer.first, peer.second, *node, key);
        else
            disconnectKeys(*node, key, *peer.first, peer.second);
    }
    return out;
}

size_t disconnectElements(const std::string& src, const std::string& dst, MStatus* srcFound,
                          MStatus* dstFound) {
    Node* s = nullptr;
    Node* d = nullptr;
    PlugKey sk, dk;
    const MStatus sf = setStatus(srcFound, parseNodePlug(src, s, sk));
    const MStatus df = setStatus(dstFound, parseNodePlug(dst, d, dk));
    if (!sf || !df)
        return 0;
    std::vector<PlugKey> sources;
    if (isArrayKey(*s, sk)) {
        for (int32_t index : existingElements(*s, sk)) {
            PlugKey element = sk;
            element.idx[element.count++] = index;
            sources.push_back(element);
        }
    } else {
        sources.push_back(sk);
    }
    const bool dstArray = isArrayKey(*d, dk);
    size_t removed = 0;
    for (const PlugKey& from : sources)
        for (const auto& peer : peersOf(*s, from, false)) {
            bool match = peer.first == d && peer.second == dk;
            if (!match && dstArray && peer.first == d && isElementKey(*d, peer.second)) {
                PlugKey array = peer.second;
                --array.count;
                match = array == dk;
            }
            if (match)
                removed += disconnectKeys(*s, from, *d, peer.second) ? 1 : 0;
        }
    return removed;
}

}  // namespace mayastub
