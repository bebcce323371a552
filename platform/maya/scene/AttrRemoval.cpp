// deleteAttr: a dynamic attribute leaves the node with everything stored under it.

#include <mayastub/Scene.h>

#include "AttrSharing.h"
#include "SceneGraph.h"

#include <algorithm>
#include <vector>

namespace mayastub {

using namespace detail;

MStatus removeAttribute(const MObject& object, const std::string& name) {
    Node* node = nodeOf(object);
    if (!node) {
        return MS::kFailure;
    }
    const int32_t found = node->findAttr(name);
    if (found == kNoAttr || static_cast<size_t>(found) < node->staticCount() ||
        node->attr(static_cast<uint32_t>(found)).parent != kNoAttr) {
        return MS::kInvalidParameter;
    }
    std::vector<uint32_t> gone = {static_cast<uint32_t>(found)};
    for (size_t i = 0; i < gone.size(); ++i) {
        for (uint32_t child : node->attr(gone[i]).children) {
            gone.push_back(child);
        }
    }
    auto isGone = [&gone](uint32_t attr) {
        return std::find(gone.begin(), gone.end(), attr) != gone.end();
    };

    Scene& s = scene();
    const std::vector<uint32_t> ids = node->connections;
    for (uint32_t id : ids) {
        const ConnectionRec& c = s.connections[id];
        if (c.alive && ((c.srcSlot == node->slot && isGone(c.src.attr)) ||
                        (c.dstSlot == node->slot && isGone(c.dst.attr)))) {
            removeConnection(id);
        }
    }
    node->values.erase(std::remove_if(node->values.begin(), node->values.end(),
                                      [&](const std::pair<PlugKey, Value>& entry) {
                                          return isGone(entry.first.attr);
                                      }),
                       node->values.end());
    for (auto it = node->highestElement.begin(); it != node->highestElement.end();) {
        it = isGone(it->first.attr) ? node->highestElement.erase(it) : std::next(it);
    }

    attrsMoveTo(*node);
    AttrTable& table = ownAttrTable(*node);
    for (uint32_t attr : gone) {
        AttrDef& def = table.defs[attr - node->staticCount()];
        table.byName.erase(def.longName);
        table.byName.erase(def.shortName);
        def.removed = true;
    }
    // Another node's table with the same attributes added is no longer this one's.
    table.signature = ~table.signature;
    ++s.revision;
    return MS::kSuccess;
}

}  // namespace mayastub
