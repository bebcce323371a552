// The vector utility nodes: distanceBetween (two points, each through its matrix), angleBetween
// (the rotation from vector1 to vector2 as axis, angle and xyz Euler angles), vectorProduct (dot,
// cross, vector or point times matrix; a dot product with normalizeOutput on is that of the
// unit inputs) and pointMatrixMult.

#include "UtilityNodes.h"

#include <mayastub/RigMath.h>

#include <cmath>

namespace mayastub {
namespace detail {

namespace {

using namespace rig;

class DistanceBetween final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_point1 = b.double3("point1", "p1", kXYZLong, kXYZShort);
        m_matrix1 = b.add("inMatrix1", "im1", Kind::kMatrix);
        m_point2 = b.double3("point2", "p2", kXYZLong, kXYZShort);
        m_matrix2 = b.add("inMatrix2", "im2", Kind::kMatrix);
        b.output(b.add("distance", "d", Kind::kDouble));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const Vec3 a = transformPoint(eval.triple(node, m_point1), eval.matrix(node, m_matrix1));
        const Vec3 b = transformPoint(eval.triple(node, m_point2), eval.matrix(node, m_matrix2));
        out = Value(length(sub(b, a)));
        return true;
    }

  private:
    uint32_t m_point1 = 0, m_matrix1 = 0, m_point2 = 0, m_matrix2 = 0;
};

class AngleBetween final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_vector1 = b.double3("vector1", "v1", kXYZLong, kXYZShort, {1, 0, 0});
        m_vector2 = b.double3("vector2", "v2", kXYZLong, kXYZShort, {0, 0, 1});
        m_axis = b.output(b.double3("axis", "a", kXYZLong, kXYZShort));
        m_angle = b.output(b.add("angle", "ang", Kind::kDouble));
        b.output(b.double3("euler", "eu", kXYZLong, kXYZShort));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        const Vec3 a = eval.triple(node, m_vector1), b = eval.triple(node, m_vector2);
        if (plug.attr == m_axis)
            out = Value(normalized(cross(a, b)));
        else if (plug.attr == m_angle)
            out = Value(std::atan2(length(cross(a, b)), dot(a, b)));
        else
            out = Value(matrixEuler(arcRotation(a, b), kXYZ));
        return true;
    }

  private:
    uint32_t m_vector1 = 0, m_vector2 = 0, m_axis = 0, m_angle = 0;
};

class VectorProduct final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_operation = b.add("operation", "op", Kind::kShort, Value(int16_t(1)));
        m_input1 = float3Attr(b, "input1", "i1", {0, 0, 0});
        m_input2 = float3Attr(b, "input2", "i2", {0, 0, 0});
        m_matrix = b.add("matrix", "m", Kind::kMatrix);
        m_normalize = b.add("normalizeOutput", "no", Kind::kBool);
        b.output(float3Attr(b, "output", "o", {0, 0, 0}));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const bool unit = eval.number(node, m_normalize) != 0.0;
        Vec3 a = eval.triple(node, m_input1), b = eval.triple(node, m_input2);
        Vec3 r = a;  // 0: no operation
        switch (static_cast<int>(eval.number(node, m_operation, 1))) {
            case 1: {
                if (unit)
                    a = normalized(a), b = normalized(b);
                const double d = dot(a, b);
                out = float3Value({d, d, d});
                return true;
            }
            case 2:
                r = cross(a, b);
                break;
            case 3:
                r = transformVector(a, eval.matrix(node, m_matrix));
                break;
            case 4:
                r = transformPoint(a, eval.matrix(node, m_matrix));
                break;
            default:
                break;
        }
        out = float3Value(unit ? normalized(r) : r);
        return true;
    }

  private:
    uint32_t m_operation = 0, m_input1 = 0, m_input2 = 0, m_matrix = 0, m_normalize = 0;
};

class PointMatrixMult final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_point = b.double3("inPoint", "ip", kXYZLong, kXYZShort);
        m_matrix = b.add("inMatrix", "im", Kind::kMatrix);
        m_vector = b.add("vectorMultiply", "vm", Kind::kBool);
        b.output(b.double3("output", "o", kXYZLong, kXYZShort));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const Vec3 p = eval.triple(node, m_point);
        const MMatrix m = eval.matrix(node, m_matrix);
        out = Value(eval.number(node, m_vector) != 0.0 ? transformVector(p, m)
                                                       : transformPoint(p, m));
        return true;
    }

  private:
    uint32_t m_point = 0, m_matrix = 0, m_vector = 0;
};

}  // namespace

void addVectorTypes(NodeTypeList& list) {
    list.add<DistanceBetween>("distanceBetween");
    list.add<AngleBetween>("angleBetween");
    list.add<VectorProduct>("vectorProduct");
    list.add<PointMatrixMult>("pointMatrixMult");
}

}  // namespace detail
}  // namespace mayastub
