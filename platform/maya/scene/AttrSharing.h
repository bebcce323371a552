#pragma once

// Nodes of a scene file usually add the same attributes in the same order (every proxy of a
// shot declares the same forty): they share one table instead of each holding a copy. A node
// changes only a table of its own, copied first when others share it.

#include "SceneGraph.h"

namespace mayastub {
namespace detail {

// The node's table of added attributes, made or copied so the node alone holds it.
AttrTable& ownAttrTable(Node& node);
// Folds a new definition into the table's signature.
void noteAddedAttr(AttrTable& table, const AttrDef& def, bool defaultGiven);
// Offers the node's table for sharing, or takes an equal one that is already shared.
void shareAttrTable(Node& node);
// To be called before adding to node: the node given attributes before it is done with them.
void attrsMoveTo(Node& node);
// An attribute without a parent that addAttribute is about to define, before anything of it is
// copied: a node following a shared table copies nothing.
struct AttrDraft {
    const std::string& longName;
    const std::string& shortName;
    AttrType type;
    bool multi;
    uint32_t index;  // the number it takes on the node
    const Value& defaultValue;
    bool defaultGiven;
};

// Adds the draft by following a shared table whose next definition it is, built the same way:
// no table of its own until the node adds something else. False: add it as usual.
bool followSharedTable(Node& node, const AttrDraft& draft);

}  // namespace detail
}  // namespace mayastub
