#pragma once

// Replays the edits a reference node stores in its .ed attribute (dataReferenceEdits) after its
// file was read, with the names as the file holding them wrote them. Maya stores each group's
// records sorted by kind, so the stored order is not the order the edits were made in.
//
// The value is the owning node's name, then groups of `"<reference node>" <count>`, each
// followed by <count> records, each a kind number and its fields:
//   0 child parent flags                      parent
//   1 node longName shortName flags           addAttr
//   2 node attribute arguments                setAttr (arguments as setAttr takes them)
//   3 source destination flags                disconnectAttr (of a connection the file made)
//   4 node attribute flags                    deleteAttr (an added attribute)
//   5 0 refNode source destination phSource phDestination before
//   5 1|3 refNode source placeholder before    connections through the reference node's
//   5 2|4 refNode destination placeholder before  placeHolderList[i] plugs; 1 and 2 end at
//                                             another reference's placeholder, 3 and 4 at
//                                             a plug of the scene
//   7 kind node n <n strings> m <m strings>   relationships ("link", "ignore", "shadowLink",
//                                             "shadowIgnore" of object and light on a light
//                                             linker) and curve keys ("fcurve" curve 1
//                                             "add time value inType outType ...")
//   8 node attribute / 9 node attribute       lock / unlock
// `before` is the plug that end was connected to before the edit. Kind 6 and others are not
// known: each is counted as not applied.

#include <string>
#include <vector>

#include "References.h"

namespace mayaascii::detail {

void applyReferenceEdits(const std::vector<RawToken>& tokens, int line,
                         const std::string& referenceNode, FileScope& scope, ScopeNotes& notes);

}  // namespace mayaascii::detail
