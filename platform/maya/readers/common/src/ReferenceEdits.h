#pragma once

// Replays the edits a reference node stores in its .ed attribute (dataReferenceEdits) after its
// file was read: in the order stored, with the names as the file holding them wrote them.
//
// The value is the owning node's name, then groups of `"<reference node>" <count>`, each
// followed by <count> records, each a kind number and its fields:
//   0 child parent flags                      parent
//   1 node longName shortName flags           addAttr
//   2 node attribute arguments                setAttr (arguments as setAttr takes them)
//   3 source destination flags                connectAttr
//   4 node attribute flags                    deleteAttr (an added attribute)
//   5 0 refNode source destination phSource phDestination flags
//   5 3 refNode source phDestination flags    connections through the reference node's
//   5 4 refNode destination phSource flags    placeHolderList[i] plugs
//   6 source destination flags                disconnectAttr
//   7 kind node n <n strings> m <m strings>   relationships and curve edits (not replayed)
//   8 node attribute / 9 node attribute       lock / unlock

#include <string>
#include <vector>

#include "References.h"

namespace mayaascii::detail {

void applyReferenceEdits(const std::vector<RawToken>& tokens, int line,
                         const std::string& referenceNode, FileScope& scope, ScopeNotes& notes);

}  // namespace mayaascii::detail
