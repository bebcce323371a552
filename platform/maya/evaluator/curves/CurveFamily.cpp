// The curves family's node types, each added by its record's file, and the reading of a curve
// input they share.

#include "CurveInput.h"

namespace mayastub {
namespace detail {

bool curveInput(Evaluation& eval, const Node& node, uint32_t attr, Value& holder,
                const NurbsCurveData*& curve) {
    holder = eval.input(node, attr);
    curve = holder.asNurbsCurve();
    std::string why;
    if (curve && checkCurveData(*curve, why))
        return true;
    if (!curve)
        why = "it holds no curve data";
    eval.warn(node.name + "." + node.attr(attr).longName + " cannot be evaluated (" + why +
              "): what the node drives keeps its stored values");
    eval.keepStored();
    curve = nullptr;
    return false;
}

void addCurveTypes(NodeTypeList& list) {
    addNurbsCurveShapeType(list);
    addMotionPathType(list);
    addPointOnCurveInfoType(list);
    addCurveInfoType(list);
}

}  // namespace detail
}  // namespace mayastub
