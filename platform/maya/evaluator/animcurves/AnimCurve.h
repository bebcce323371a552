#pragma once

// Evaluation of one animation curve, apart from any node: keys in, value out. Times in seconds
// (or the driver's value for driven keys), values in internal units.

#include <vector>

namespace mayastub {
namespace curve {

// The tangent type codes Maya writes in .tan, .kit and .kot.
enum TangentType {
    kFixed = 1,
    kLinear = 2,
    kFlat = 3,
    kStep = 5,
    kSlow = 6,
    kFast = 7,
    kSpline = 9,
    kClamped = 10,
    kPlateau = 16,
    kStepNext = 17,
    kAuto = 18,
};

// The infinity codes of .pre and .pst.
enum Infinity {
    kConstant = 0,
    kLinearInfinity = 1,
    kCycle = 3,
    kCycleRelative = 4,
    kOscillate = 5,
};

struct Key {
    double time = 0.0;
    double value = 0.0;
    int inType = kAuto;
    int outType = kAuto;
    // The tangent vectors Maya wrote (x in seconds, y in value units); when absent the tangent
    // follows from the type.
    bool inGiven = false;
    double inX = 1.0, inY = 0.0;
    bool outGiven = false;
    double outX = 1.0, outY = 0.0;
};

struct Curve {
    std::vector<Key> keys;  // in time order
    bool weighted = false;
    int preInfinity = kConstant;
    int postInfinity = kConstant;
};

// Whether the type code is one this evaluator knows (others evaluate as auto).
bool isKnownTangentType(int type);

// Fills every key's tangents (inX/inY, outX/outY) from its type where they were not given.
// Call once after the keys are in; evaluate() expects it.
void resolveTangents(Curve& curve);

// The value at time t; 0 for a curve without keys.
double evaluate(const Curve& curve, double t);

}  // namespace curve
}  // namespace mayastub
