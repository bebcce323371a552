// Animation curve math: tangents from their types, Hermite segments for non-weighted curves,
// Bezier segments (with the time polynomial solved) for weighted ones, and the infinities.
//
// Tangent types whose definition Maya leaves to its documentation's prose are built as follows:
//   spline, slow, fast: slope of the chord through both neighbours; an end key aims at its
//     neighbour;
//   clamped: spline, but flat when either neighbour's value is (nearly) the key's own;
//   auto and plateau: the chord through both neighbours, flat at a local extremum and at the end
//     keys, and at most three times each neighbouring chord's slope so the curve never overshoots
//     its keys;
//   linear: the chord to the neighbour on that side; flat, step, step next and an unknown code
//     that is not given as a vector: flat (step and step next hold their values anyway).

#include "AnimCurve.h"

#include <algorithm>
#include <cmath>

namespace mayastub {
namespace curve {

namespace {

constexpr double kTimeTolerance = 1e-10;
// A neighbour this close in value makes a clamped tangent flat.
constexpr double kClampTolerance = 1e-5;

double slopeOf(double x, double y) {
    return x == 0.0 ? 0.0 : y / x;
}

double spanOrOne(double span) {
    return span > 0.0 ? span : 1.0;
}

// The slope a computed tangent of key k has on one side (both sides agree except for linear).
double typeSlope(const std::vector<Key>& keys, size_t k, int type, bool in) {
    const size_t n = keys.size();
    const bool hasPrev = k > 0, hasNext = k + 1 < n;
    const double sp =
        hasPrev ? slopeOf(keys[k].time - keys[k - 1].time, keys[k].value - keys[k - 1].value) : 0.0;
    const double sn =
        hasNext ? slopeOf(keys[k + 1].time - keys[k].time, keys[k + 1].value - keys[k].value) : 0.0;
    auto throughNeighbours = [&]() {
        if (hasPrev && hasNext)
            return slopeOf(keys[k + 1].time - keys[k - 1].time,
                           keys[k + 1].value - keys[k - 1].value);
        return hasPrev ? sp : sn;
    };
    switch (type) {
        case kLinear:
            if (in)
                return hasPrev ? sp : sn;
            return hasNext ? sn : sp;
        case kSpline:
        case kSlow:
        case kFast:
            return throughNeighbours();
        case kClamped: {
            const double v = keys[k].value;
            if ((hasPrev && std::fabs(keys[k - 1].value - v) <= kClampTolerance) ||
                (hasNext && std::fabs(keys[k + 1].value - v) <= kClampTolerance))
                return 0.0;
            return throughNeighbours();
        }
        case kFixed:
        case kFlat:
        case kStep:
        case kStepNext:
            return 0.0;
        default: {  // auto, plateau and codes this evaluator does not know
            if (!hasPrev || !hasNext || sp * sn <= 0.0)
                return 0.0;
            double s = throughNeighbours();
            const double limit = 3.0 * std::min(std::fabs(sp), std::fabs(sn));
            if (std::fabs(s) > limit)
                s = std::copysign(limit, s);
            return s;
        }
    }
}

double inSlope(const Key& k) {
    return slopeOf(k.inX, k.inY);
}
double outSlope(const Key& k) {
    return slopeOf(k.outX, k.outY);
}

// A tangent's handle kept within the span so that time stays monotonic along the segment.
void keepInSpan(double& x, double& y, double span) {
    if (x < 0.0)
        x = 0.0;
    if (x > 3.0 * span) {
        y *= 3.0 * span / x;
        x = 3.0 * span;
    }
}

double bezier(double p0, double p1, double p2, double p3, double s) {
    const double r = 1.0 - s;
    return r * r * r * p0 + 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s * p3;
}

double bezierSlope(double p0, double p1, double p2, double p3, double s) {
    const double r = 1.0 - s;
    return 3.0 * (r * r * (p1 - p0) + 2.0 * r * s * (p2 - p1) + s * s * (p3 - p2));
}

// The parameter at which the (monotonic) time polynomial reaches t: Newton steps, kept inside a
// shrinking bracket that falls back on halving.
double solveBezier(double x0, double x1, double x2, double x3, double t) {
    double lo = 0.0, hi = 1.0;
    double s = (t - x0) / (x3 - x0);
    for (int i = 0; i < 64; ++i) {
        const double f = bezier(x0, x1, x2, x3, s) - t;
        if (std::fabs(f) < 1e-12)
            break;
        if (f < 0.0)
            lo = s;
        else
            hi = s;
        const double d = bezierSlope(x0, x1, x2, x3, s);
        double next = d != 0.0 ? s - f / d : -1.0;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (hi - lo < 1e-15)
            break;
        s = next;
    }
    return s;
}

double segment(const Curve& c, size_t k, double t) {
    const Key& a = c.keys[k];
    const Key& b = c.keys[k + 1];
    if (a.outType == kStep)
        return a.value;
    if (a.outType == kStepNext)
        return b.value;
    const double span = b.time - a.time;
    if (!c.weighted) {
        const double s = (t - a.time) / span;
        const double s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * outSlope(a) +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * inSlope(b);
    }
    double ox = a.outX, oy = a.outY, ix = b.inX, iy = b.inY;
    keepInSpan(ox, oy, span);
    keepInSpan(ix, iy, span);
    const double x1 = a.time + ox / 3.0, x2 = b.time - ix / 3.0;
    const double y1 = a.value + oy / 3.0, y2 = b.value - iy / 3.0;
    const double s = solveBezier(a.time, x1, x2, b.time, t);
    return bezier(a.value, y1, y2, b.value, s);
}

// Within the keys' range.
double inside(const Curve& c, double t) {
    const std::vector<Key>& keys = c.keys;
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](double time, const Key& key) { return time < key.time; });
    size_t k = after == keys.begin() ? 0 : size_t(after - keys.begin()) - 1;
    if (std::fabs(keys[k].time - t) <= kTimeTolerance)
        return keys[k].value;
    if (k + 1 < keys.size() && std::fabs(keys[k + 1].time - t) <= kTimeTolerance)
        return keys[k + 1].value;
    if (k + 1 >= keys.size())
        return keys.back().value;
    return segment(c, k, t);
}

}  // namespace

bool isKnownTangentType(int type) {
    switch (type) {
        case kFixed:
        case kLinear:
        case kFlat:
        case kStep:
        case kSlow:
        case kFast:
        case kSpline:
        case kClamped:
        case kPlateau:
        case kStepNext:
        case kAuto:
            return true;
        default:
            return false;
    }
}

void resolveTangents(Curve& curve) {
    std::vector<Key>& keys = curve.keys;
    const size_t n = keys.size();
    for (size_t k = 0; k < n; ++k) {
        Key& key = keys[k];
        const double spanPrev = k > 0 ? keys[k].time - keys[k - 1].time : 0.0;
        const double spanNext = k + 1 < n ? keys[k + 1].time - keys[k].time : 0.0;
        if (!key.inGiven) {
            key.inX = spanOrOne(k > 0 ? spanPrev : spanNext);
            key.inY = typeSlope(keys, k, key.inType, true) * key.inX;
        }
        if (!key.outGiven) {
            key.outX = spanOrOne(k + 1 < n ? spanNext : spanPrev);
            key.outY = typeSlope(keys, k, key.outType, false) * key.outX;
        }
    }
}

double evaluate(const Curve& c, double t) {
    const std::vector<Key>& keys = c.keys;
    if (keys.empty())
        return 0.0;
    const Key& first = keys.front();
    const Key& last = keys.back();
    const double range = last.time - first.time;
    const bool before = t < first.time - kTimeTolerance;
    const bool past = t > last.time + kTimeTolerance;
    if (!before && !past)
        return inside(c, t);
    const int mode = before ? c.preInfinity : c.postInfinity;
    if (mode == kLinearInfinity) {
        if (before)
            return first.value - (first.time - t) * inSlope(first);
        return last.value + (t - last.time) * outSlope(last);
    }
    if (range <= 0.0 || (mode != kCycle && mode != kCycleRelative && mode != kOscillate))
        return before ? first.value : last.value;
    const double u = t - first.time;
    const double cycles = std::floor(u / range);
    double local = u - cycles * range;  // in [0, range)
    if (mode == kOscillate && std::fmod(std::fabs(cycles), 2.0) == 1.0)
        local = range - local;
    double v = inside(c, first.time + local);
    if (mode == kCycleRelative)
        v += cycles * (last.value - first.value);
    return v;
}

}  // namespace curve
}  // namespace mayastub
