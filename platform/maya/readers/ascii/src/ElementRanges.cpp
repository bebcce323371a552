// Setting a range of elements at once ("ktv[0:2]") on the attributes that keep them.

#include "ElementRanges.h"

#include <mayastub/Scene.h>

#include <cstdlib>

namespace mayaascii::detail {

namespace {

struct Range {
    std::string name;
    long first = 0;
    long last = 0;
};

// "ktv[0:2]": one attribute, no children, both bounds.
bool parseRange(const std::string& plugPath, Range& range) {
    const size_t open = plugPath.find('[');
    const size_t colon = plugPath.find(':', open);
    if (open == 0 || open == std::string::npos || colon == std::string::npos ||
        plugPath.back() != ']' || plugPath.find('.') != std::string::npos)
        return false;
    const std::string first = plugPath.substr(open + 1, colon - open - 1);
    const std::string last = plugPath.substr(colon + 1, plugPath.size() - colon - 2);
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 9 &&
               s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(first) || !digits(last))
        return false;
    range.name = plugPath.substr(0, open);
    range.first = std::strtol(first.c_str(), nullptr, 10);
    range.last = std::strtol(last.c_str(), nullptr, 10);
    return range.first <= range.last;
}

}  // namespace

bool keepsElementRange(const MObject& node, const std::string& plugPath) {
    Range range;
    mayastub::AttrInfo info;
    return parseRange(plugPath, range) && mayastub::attributeInfo(node, range.name, info) &&
           !info.dynamic && info.multi && info.parent.empty();
}

std::string setElementRange(const MObject& node, const std::string& plugPath,
                            std::vector<double> numbers, double linearFactor, double angularFactor,
                            double timeFactor) {
    Range range;
    mayastub::AttrInfo info;
    if (!parseRange(plugPath, range) || !mayastub::attributeInfo(node, range.name, info))
        return "not an element range";
    if (info.longName == "keyTimeValue") {
        // Key values are in the file's units, key times in frames of its time unit (which a
        // referenced file may not share with the scene); driver values stay as written.
        const std::string type = mayastub::nodeType(node);
        const bool linear = type == "animCurveTL" || type == "animCurveUL";
        const bool angular = type == "animCurveTA" || type == "animCurveUA";
        const double factor = linear ? linearFactor : angular ? angularFactor : 1.0;
        const double keyFactor = type.compare(0, 10, "animCurveT") == 0 ? timeFactor : 1.0;
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            numbers[i] *= keyFactor;
            numbers[i + 1] *= factor;
        }
    }
    if (!mayastub::setAttrElements(node, range.name, int32_t(range.first), int32_t(range.last),
                                   numbers))
        return std::to_string(numbers.size()) + " values do not fit elements " +
               std::to_string(range.first) + " to " + std::to_string(range.last);
    return std::string();
}

}  // namespace mayaascii::detail
