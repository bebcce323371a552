// setAttr of an element range ("ktv[0:2]"): many elements of an array plug from one list of
// numbers.

#include "SceneGraph.h"

#include <algorithm>
#include <utility>

namespace mayastub {

using namespace detail;

namespace {

// The value of one element of a numeric or tuple type from its numbers.
Value elementValue(AttrType type, const double* n) {
    switch (type) {
        case AttrType::kDouble2:
            return Value(Double2{n[0], n[1]});
        case AttrType::kFloat2:
            return Value(Float2{float(n[0]), float(n[1])});
        case AttrType::kDouble3:
            return Value(Double3{n[0], n[1], n[2]});
        case AttrType::kFloat3:
            return Value(Float3{float(n[0]), float(n[1]), float(n[2])});
        default:
            return Value(n[0]);
    }
}

unsigned int numbersPerElement(AttrType type) {
    switch (type) {
        case AttrType::kBool:
        case AttrType::kShort:
        case AttrType::kInt:
        case AttrType::kFloat:
        case AttrType::kDouble:
        case AttrType::kTime:
            return 1;
        case AttrType::kDouble2:
        case AttrType::kFloat2:
            return 2;
        case AttrType::kDouble3:
        case AttrType::kFloat3:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

MStatus setAttrElements(const MObject& object, const std::string& arrayPlug, int32_t first,
                        int32_t last, const std::vector<double>& numbers) {
    Node* node = nodeOf(object);
    PlugKey key;
    if (!node || first < 0 || last < first || !parsePlug(*node, arrayPlug, -1, key) ||
        !isArrayKey(*node, key) || key.count >= kMaxPlugDepth)
        return MS::kInvalidParameter;
    const AttrType type = node->attr(key.attr).type;
    const unsigned int per = numbersPerElement(type);
    const uint64_t count = uint64_t(last) - uint64_t(first) + 1;
    if (per == 0 || numbers.size() != count * per)
        return MS::kInvalidParameter;
    // The elements come in key order: one merge with what the node holds, so that a long range
    // written after other arrays costs no more than one written first.
    const AttrDef& def = node->attr(key.attr);
    std::vector<std::pair<PlugKey, Value>> added;
    added.reserve(count);
    PlugKey element = key;
    ++element.count;
    for (uint64_t i = 0; i < count; ++i) {
        element.idx[key.count] = first + static_cast<int32_t>(i);
        Value v = elementValue(type, &numbers[i * per]).convertedTo(def.type);
        if (v.isEmpty())
            return MS::kInvalidParameter;
        added.emplace_back(element, std::move(v));
    }
    std::vector<std::pair<PlugKey, Value>> merged;
    merged.reserve(node->values.size() + added.size());
    auto a = node->values.begin();
    auto b = added.begin();
    while (a != node->values.end() || b != added.end()) {
        if (b == added.end() || (a != node->values.end() && a->first < b->first)) {
            merged.push_back(std::move(*a++));
        } else {
            if (a != node->values.end() && a->first == b->first)
                ++a;  // replaced
            merged.push_back(std::move(*b++));
        }
    }
    node->values.swap(merged);
    ++scene().revision;
    // Every multi level on the way down now has an element this high.
    for (uint32_t level = 0; level < element.count && level < def.multiChain.size(); ++level) {
        PlugKey array;
        array.attr = def.multiChain[level];
        array.count = level;
        for (uint32_t i = 0; i < level; ++i)
            array.idx[i] = element.idx[i];
        int32_t& high = node->highestElement.emplace(array, -1).first->second;
        high = std::max(high, element.idx[level]);
    }
    return MS::kSuccess;
}

}  // namespace mayastub
