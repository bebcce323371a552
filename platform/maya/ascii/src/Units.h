#pragma once

// How distances and angles in a file read, and which attributes hold them.

#include <string>

namespace mayaascii::detail {

enum class UnitKind { kNone, kLinear, kAngular };

// Centimetres per unit of a currentUnit -l name ("mm", "centimeter", "in", ...).
bool linearUnitFactor(const std::string& name, double& centimetres);
// Radians per unit of a currentUnit -a name ("deg", "radian", ...).
bool angularUnitFactor(const std::string& name, double& radians);

// What the built-in attribute of this long name holds, whatever node type carries it; the
// names are specific enough that no type uses one of them for something else.
UnitKind builtInUnitKind(const std::string& longName);

}  // namespace mayaascii::detail
