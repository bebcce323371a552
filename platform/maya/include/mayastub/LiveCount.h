#pragma once

// The kinds of value the stand-in counts while they live, for leak checks (liveCount in
// mayastub/Scene.h). A header of its own so that the value classes can count themselves without
// the scene builder's header.

namespace mayastub {

enum class Counted { kObject, kPlug, kDagPath, kString, kFunctionSet, kSelectionList, kArray };

}  // namespace mayastub
