// A node's local matrix from its stored transform attributes (Maya's transform and joint
// compositions), its parent offset and whether it inherits its parent's transform.

#include "SceneGraph.h"

#include <mayastub/RigMath.h>

using namespace mayastub;
using namespace mayastub::detail;

namespace {

MMatrix translation(const Double3& t) {
    return rig::translationMatrix(t);
}

MMatrix negTranslation(const Double3& t) {
    return rig::translationMatrix({-t[0], -t[1], -t[2]});
}

MMatrix rotation(const Double3& r, int order) {
    return rig::eulerMatrix(r, order);
}

MMatrix scaling(const Double3& s) {
    return rig::scaleMatrix(s);
}

MMatrix shearing(const Double3& sh) {
    return rig::shearMatrix(sh);
}

// The plug of one of a node's matrix attributes; false for a node without it. A static
// attribute is always the one a name finds; others are looked up by name.
bool keyByName(const Node& node, MatrixAttr which, PlugKey& key) {
    int32_t a = node.type->matrixAttrs[which];
    if (a == kNoAttr)
        a = node.findAttr(kMatrixAttrNames[which]);
    if (a == kNoAttr)
        return false;
    key.attr = static_cast<uint32_t>(a);
    return true;
}

Double3 read3(const Node& node, MatrixAttr which) {
    PlugKey key;
    return keyByName(node, which, key) ? readValue(node, key, nullptr).asDouble3()
                                       : Double3{0, 0, 0};
}

int readInt(const Node& node, MatrixAttr which) {
    PlugKey key;
    return keyByName(node, which, key) ? readValue(node, key, nullptr).asInt() : 0;
}

}  // namespace

namespace mayastub {
namespace detail {

MMatrix localMatrixOf(const Node& node) {
    if (!node.type->transform)
        return MMatrix();
    Double3 t = read3(node, kMaT);
    Double3 r = read3(node, kMaR);
    Double3 s = read3(node, kMaS);
    Double3 ra = read3(node, kMaRa);
    if (node.type->joint) {
        // Joints compose [S][Ra][R][JO][IS][T]; IS undoes the parent's scale (its inverseScale
        // connection) only with segment scale compensation on.
        Double3 inv = {1, 1, 1};
        if (readInt(node, kMaSsc) != 0) {
            Double3 is = read3(node, kMaIs);
            inv = {is[0] != 0 ? 1 / is[0] : 1, is[1] != 0 ? 1 / is[1] : 1,
                   is[2] != 0 ? 1 / is[2] : 1};
        }
        return scaling(s) * rotation(ra, 0) * rotation(r, readInt(node, kMaRo)) *
               rotation(read3(node, kMaJo), 0) * scaling(inv) * translation(t);
    }
    Double3 sh = read3(node, kMaSh);
    Double3 rp = read3(node, kMaRp);
    Double3 rpt = read3(node, kMaRpt);
    Double3 sp = read3(node, kMaSp);
    Double3 spt = read3(node, kMaSpt);
    int order = readInt(node, kMaRo);
    return negTranslation(sp) * scaling(s) * shearing(sh) * translation(sp) * translation(spt) *
           negTranslation(rp) * rotation(ra, 0) * rotation(r, order) * translation(rp) *
           translation(rpt) * translation(t);
}

MMatrix parentOffsetOf(const Node& node) {
    PlugKey key;
    return keyByName(node, kMaOpm, key) ? readValue(node, key, nullptr).asMatrix() : MMatrix();
}

bool inheritsTransformOf(const Node& node) {
    PlugKey key;
    return !keyByName(node, kMaIt, key) || readValue(node, key, nullptr).asBool();
}

}  // namespace detail

MMatrix localMatrix(const MObject& node) {
    const Node* n = nodeOf(node);
    return n ? localMatrixOf(*n) : MMatrix();
}

}  // namespace mayastub
