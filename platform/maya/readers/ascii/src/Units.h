#pragma once

// How distances and angles in a file read, and which attributes hold them.

#include <string>
#include <string_view>

namespace mayaascii::detail {

enum class UnitKind { kNone, kLinear, kAngular };

// Centimetres per unit of a currentUnit -l name ("mm", "centimeter", "in", ...).
bool linearUnitFactor(std::string_view name, double& centimetres);
// Radians per unit of a currentUnit -a name ("deg", "radian", ...).
bool angularUnitFactor(std::string_view name, double& radians);

// What the built-in attribute of this long name holds on a node of this type. Most names are
// specific enough that no type uses one of them for something else; a constraint's "offset" is
// a distance on a point constraint and an angle on an orient or aim constraint.
UnitKind builtInUnitKind(const std::string& nodeType, const std::string& longName);

}  // namespace mayaascii::detail
