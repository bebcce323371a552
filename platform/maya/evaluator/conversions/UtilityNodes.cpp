// The utility nodes rigs and crowd set-ups drive transforms and attributes with, as Maya's node
// documentation describes them. Where it is silent: a division by zero gives 0, a clamp whose
// minimum exceeds its maximum passes its input through, a choice selector outside its inputs
// gives 0, and an additive scale layer multiplies (accumulationMode 0) the base by
// 1 + weightB x (inputB - 1), or adds weightB x (inputB - 1) to it (mode 1).

#include "ComputeFunctions.h"

#include <mayastub/RigMath.h>

#include <cmath>
#include <string>

namespace mayastub {
namespace detail {

namespace {

Value float3(const Double3& v) {
    return Value(Float3{float(v[0]), float(v[1]), float(v[2])});
}

std::string element(const char* array, int32_t index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

bool computeAddDoubleLinear(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value(eval.number(node, "input1") + eval.number(node, "input2"));
    return true;
}

bool computeMultDoubleLinear(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value(eval.number(node, "input1") * eval.number(node, "input2"));
    return true;
}

bool computePlusMinusAverage(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    const char* array = nullptr;
    unsigned int size = 0;
    if (Evaluation::is(node, plug, "output1D"))
        array = "input1D", size = 1;
    else if (Evaluation::is(node, plug, "output2D"))
        array = "input2D", size = 2;
    else if (Evaluation::is(node, plug, "output3D"))
        array = "input3D", size = 3;
    else
        return false;
    const int operation = static_cast<int>(eval.number(node, "operation", 1));
    double sum[3] = {0, 0, 0};
    const std::vector<int32_t> indices = eval.elements(node, array);
    for (size_t k = 0; k < indices.size(); ++k) {
        const Value v = eval.input(node, element(array, indices[k]).c_str());
        for (unsigned int c = 0; c < size; ++c) {
            const double x = v.component(c);
            if (k == 0 || operation == 1 || operation == 3)
                sum[c] += x;
            else if (operation == 2)
                sum[c] -= x;
        }
    }
    if (operation == 3 && !indices.empty())
        for (double& x : sum)
            x /= double(indices.size());
    if (size == 1)
        out = Value(sum[0]);
    else if (size == 2)
        out = Value(Double2{sum[0], sum[1]});
    else
        out = Value(Double3{sum[0], sum[1], sum[2]});
    return true;
}

bool computeMultiplyDivide(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const int operation = static_cast<int>(eval.number(node, "operation", 1));
    const Double3 a = eval.triple(node, "input1");
    const Double3 b = eval.triple(node, "input2");
    Double3 r = a;
    for (int c = 0; c < 3; ++c) {
        if (operation == 1)
            r[c] = a[c] * b[c];
        else if (operation == 2)
            r[c] = b[c] != 0.0 ? a[c] / b[c] : 0.0;
        else if (operation == 3)
            r[c] = std::pow(a[c], b[c]);
        if (!std::isfinite(r[c]))
            r[c] = 0.0;
    }
    out = float3(r);
    return true;
}

bool computeReverse(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const Double3 v = eval.triple(node, "input");
    out = float3({1 - v[0], 1 - v[1], 1 - v[2]});
    return true;
}

bool computeClamp(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const Double3 lo = eval.triple(node, "min"), hi = eval.triple(node, "max");
    Double3 v = eval.triple(node, "input");
    for (int c = 0; c < 3; ++c)
        if (lo[c] <= hi[c])
            v[c] = v[c] < lo[c] ? lo[c] : (v[c] > hi[c] ? hi[c] : v[c]);
    out = float3(v);
    return true;
}

bool computeCondition(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "outColor"))
        return false;
    const double a = eval.number(node, "firstTerm"), b = eval.number(node, "secondTerm");
    bool holds = false;
    switch (static_cast<int>(eval.number(node, "operation"))) {
        case 0:
            holds = a == b;
            break;
        case 1:
            holds = a != b;
            break;
        case 2:
            holds = a > b;
            break;
        case 3:
            holds = a >= b;
            break;
        case 4:
            holds = a < b;
            break;
        case 5:
            holds = a <= b;
            break;
        default:
            break;
    }
    out = float3(eval.triple(node, holds ? "colorIfTrue" : "colorIfFalse"));
    return true;
}

bool computeBlendColors(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const double t = eval.number(node, "blender", 0.5);
    const Double3 a = eval.triple(node, "color1"), b = eval.triple(node, "color2");
    out = float3({lerp(b[0], a[0], t), lerp(b[1], a[1], t), lerp(b[2], a[2], t)});
    return true;
}

bool computeBlendTwoAttr(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const double t = eval.number(node, "attributesBlender");
    out = Value(lerp(eval.number(node, "input[0]"), eval.number(node, "input[1]"), t));
    return true;
}

bool computePairBlend(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    const double w = eval.number(node, "weight", 1.0);
    if (Evaluation::is(node, plug, "outTranslate")) {
        const Double3 a = eval.triple(node, "inTranslate1"), b = eval.triple(node, "inTranslate2");
        out = Value(Double3{lerp(a[0], b[0], w), lerp(a[1], b[1], w), lerp(a[2], b[2], w)});
        return true;
    }
    if (!Evaluation::is(node, plug, "outRotate"))
        return false;
    const Double3 a = eval.triple(node, "inRotate1"), b = eval.triple(node, "inRotate2");
    if (eval.number(node, "rotInterpolation") == 0.0) {
        out = Value(Double3{lerp(a[0], b[0], w), lerp(a[1], b[1], w), lerp(a[2], b[2], w)});
        return true;
    }
    const int order = static_cast<int>(eval.number(node, "rotateOrder"));
    const rig::Quat q = rig::slerp(rig::eulerQuat(a, order), rig::eulerQuat(b, order), w);
    out = Value(rig::quatEuler(q, order));
    return true;
}

bool computeChoice(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const double selector = eval.number(node, "selector");
    const bool inRange = selector >= 0 && selector <= 2147483647.0;
    out = inRange ? Value(eval.number(node, element("input", int32_t(selector)).c_str()))
                  : Value(0.0);
    return true;
}

bool computeAnimBlendAdditive(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    out = Value(eval.number(node, "inputA") * eval.number(node, "weightA", 1.0) +
                eval.number(node, "inputB") * eval.number(node, "weightB", 1.0));
    return true;
}

bool computeAnimBlendScale(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const double base =
        lerp(1.0, eval.number(node, "inputA", 1.0), eval.number(node, "weightA", 1.0));
    const double layer =
        eval.number(node, "weightB", 1.0) * (eval.number(node, "inputB", 1.0) - 1.0);
    out = Value(eval.number(node, "accumulationMode") == 0.0 ? base * (1.0 + layer) : base + layer);
    return true;
}

bool computeAnimBlendRotation(Evaluation& eval, const Node& node, const PlugKey& plug, Value& out) {
    if (!Evaluation::is(node, plug, "output"))
        return false;
    const Double3 a = eval.triple(node, "inputA"), b = eval.triple(node, "inputB");
    const double wa = eval.number(node, "weightA", 1.0), wb = eval.number(node, "weightB", 1.0);
    out = Value(Double3{a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb});
    return true;
}

}  // namespace detail
}  // namespace mayastub
