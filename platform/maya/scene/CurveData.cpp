// Curve shape data in the store: its checks, its reading from a file's numbers, and dropping
// the data of curves nothing reads.

#include <mayastub/CurveData.h>

#include "SceneGraph.h"

#include <algorithm>
#include <cmath>

namespace mayastub {

bool checkCurveData(const NurbsCurveData& c, std::string& why) {
    const size_t n = c.cvs.size();
    if (c.degree < 1 || c.degree > NurbsCurveData::kMaxDegree) {
        why = "degree " + std::to_string(c.degree) + " is not within 1 to " +
              std::to_string(NurbsCurveData::kMaxDegree);
        return false;
    }
    if (c.form < NurbsCurveData::kOpen || c.form > NurbsCurveData::kPeriodic) {
        why = "form " + std::to_string(c.form) + " is not 0, 1 or 2";
        return false;
    }
    if (c.dimension != 2 && c.dimension != 3) {
        why = "dimension " + std::to_string(c.dimension) + " is not 2 or 3";
        return false;
    }
    if (n < size_t(c.degree) + 1) {
        why = std::to_string(n) + " control vertices are too few for degree " +
              std::to_string(c.degree);
        return false;
    }
    if (c.knots.size() != n + size_t(c.degree) - 1) {
        why = std::to_string(c.knots.size()) + " knots where " + std::to_string(n) +
              " vertices of degree " + std::to_string(c.degree) + " need " +
              std::to_string(n + size_t(c.degree) - 1);
        return false;
    }
    for (size_t i = 0; i < c.knots.size(); ++i) {
        if (!std::isfinite(c.knots[i]) || (i > 0 && c.knots[i] < c.knots[i - 1])) {
            why = "knot " + std::to_string(i) + " is not a number at or above the one before";
            return false;
        }
    }
    if (!(c.knots[n - 1] > c.knots[size_t(c.degree) - 1])) {
        why = "the knots span no parameter range";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        for (double x : c.cvs[i])
            if (!std::isfinite(x)) {
                why = "control vertex " + std::to_string(i) + " is not finite";
                return false;
            }
        if (!(c.cvs[i][3] > 0.0)) {
            why = "control vertex " + std::to_string(i) + " has a weight that is not positive";
            return false;
        }
    }
    return true;
}

bool curveDataFromNumbers(const std::vector<double>& numbers, NurbsCurveData& out,
                          std::string& why) {
    size_t at = 0;
    // A count or a flag: a whole number within reach of what follows it.
    auto whole = [&](const char* what, double lo, double hi, double& v) {
        if (at >= numbers.size()) {
            why = std::string("the ") + what + " is missing";
            return false;
        }
        v = numbers[at++];
        if (!(v >= lo && v <= hi) || v != std::floor(v)) {
            why = std::string("the ") + what + " is not a whole number from " +
                  std::to_string(int64_t(lo)) + " to " + std::to_string(int64_t(hi));
            return false;
        }
        return true;
    };
    const double most = double(numbers.size());
    double degree, spans, form, rational, dimension, knotCount, cvCount;
    if (!whole("degree", 1, NurbsCurveData::kMaxDegree, degree) ||
        !whole("span count", 1, most, spans) || !whole("form", 0, 2, form) ||
        !whole("rational flag", 0, 1, rational) || !whole("dimension", 2, 3, dimension) ||
        !whole("knot count", 0, most, knotCount))
        return false;
    NurbsCurveData c;
    c.degree = int32_t(degree);
    c.form = int32_t(form);
    c.rational = rational != 0;
    c.dimension = int32_t(dimension);
    if (numbers.size() - at < size_t(knotCount)) {
        why = "the knots end early";
        return false;
    }
    c.knots.assign(numbers.begin() + long(at), numbers.begin() + long(at + size_t(knotCount)));
    at += size_t(knotCount);
    if (!whole("vertex count", 0, most, cvCount))
        return false;
    const size_t per = size_t(dimension) + (c.rational ? 1 : 0);
    if ((numbers.size() - at) / per < size_t(cvCount)) {
        why = "the control vertices end early";
        return false;
    }
    c.cvs.reserve(size_t(cvCount));
    for (size_t i = 0; i < size_t(cvCount); ++i, at += per) {
        std::array<double, 4> cv = {numbers[at], numbers[at + 1], 0.0, 1.0};
        if (c.dimension == 3)
            cv[2] = numbers[at + 2];
        if (c.rational)
            cv[3] = numbers[at + per - 1];
        c.cvs.push_back(cv);
    }
    if (at != numbers.size()) {
        why = std::to_string(numbers.size() - at) + " numbers follow the last control vertex";
        return false;
    }
    if (size_t(spans) + size_t(degree) != c.cvs.size()) {
        why = std::to_string(int64_t(spans)) + " spans of degree " + std::to_string(c.degree) +
              " need " + std::to_string(int64_t(spans + degree)) + " control vertices, not " +
              std::to_string(c.cvs.size());
        return false;
    }
    if (!checkCurveData(c, why))
        return false;
    out = std::move(c);
    return true;
}

size_t dropUnreadCurveData() {
    using namespace detail;
    Scene& s = scene();
    size_t dropped = 0;
    for (const std::unique_ptr<Node>& slot : s.slots) {
        Node* n = slot.get();
        if (!n || n->type->name != "nurbsCurve")
            continue;
        const int32_t cached = n->type->attrs.find("cached");
        if (cached < 0)
            continue;
        // Read means connected into an attribute that takes a curve (a motion path's path, a
        // curve info's input, another shape's history); messages and the plugs a connection
        // made on a node type the stand-in does not know evaluate nothing.
        bool feeds = false;
        for (uint32_t id : n->connections) {
            const ConnectionRec& c = s.connections[id];
            const Node* dst = c.alive && c.srcSlot == n->slot ? nodeAt(c.dstSlot) : nullptr;
            feeds = feeds || (dst && dst->type->known && c.dst.attr < dst->staticCount() &&
                              dst->attr(c.dst.attr).type == AttrType::kNurbsCurve);
        }
        if (feeds)
            continue;
        const size_t before = n->values.size();
        n->values.erase(std::remove_if(n->values.begin(), n->values.end(),
                                       [&](const std::pair<PlugKey, Value>& v) {
                                           return v.first.attr == uint32_t(cached);
                                       }),
                        n->values.end());
        if (n->values.size() != before) {
            ++dropped;
            ++s.revision;
        }
    }
    return dropped;
}

}  // namespace mayastub
