#pragma once

// setAttr of an element range (".ktv[0:2]", ".kit[1:3]"): kept for the arrays of numbers the
// stand-in defines for a node's type (animation curve keys, utility node inputs); any other
// range is bulk data that nothing reads.

#include <maya/MObject.h>

#include <string>
#include <vector>

namespace mayaascii::detail {

// Whether a range setAttr on this plug is to be kept.
bool keepsElementRange(const MObject& node, const std::string& plugPath);

// Stores the numbers (file units; curve key values are converted to internal units with the
// factors given, key times of time-driven curves to frames of the scene's time unit with
// timeFactor). Returns "" when stored, otherwise why not.
std::string setElementRange(const MObject& node, const std::string& plugPath,
                            std::vector<double> numbers, double linearFactor, double angularFactor,
                            double timeFactor = 1.0);

}  // namespace mayaascii::detail
