// The motionPath node: a point along its path curve at a parameter or (fraction mode) a fraction
// of the curve's length, and with follow on, a frame whose front axis runs along the curve and
// whose up axis leans towards the chosen world up, banked and twisted on request.
//
// Where Maya's documentation leaves the numbers open, this is what is computed: the up axis is
// the world up made square to the front; a normal world up is the curve's principal normal;
// banking turns the frame about its front axis towards the centre of curvature by bankScale x
// curvature radians, at most bankLimit; the twists turn the frame about its own front, up and
// side axes, in that order. Position markers key the u value and orientation markers the twists,
// so both arrive through those inputs.

#include "CurveInput.h"

#include <algorithm>
#include <cmath>

namespace mayastub {
namespace detail {

namespace {

using curves::Vec3;

enum WorldUp { kSceneUp = 0, kObjectUp = 1, kObjectRotationUp = 2, kVectorUp = 3, kNormalUp = 4 };

Vec3 anyPerpendicular(const Vec3& v) {
    const Vec3 a = std::fabs(v[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return rig::normalized(rig::cross(v, a));
}

struct Placement {
    Vec3 position = {0, 0, 0};
    MMatrix orientation;
};

class MotionPath final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_u = b.add("uValue", "u", Kind::kDouble);
        m_frontTwist = b.add("frontTwist", "ft", Kind::kDouble);
        m_upTwist = b.add("upTwist", "ut", Kind::kDouble);
        m_sideTwist = b.add("sideTwist", "st", Kind::kDouble);
        b.add("flowNode", "fn", Kind::kBool);
        m_path = b.add("geometryPath", "gp", Kind::kNurbsCurve);
        b.multi("positionMarkerTime", "pmt", Kind::kTime);
        b.multi("orientationMarkerTime", "omt", Kind::kTime);
        m_follow = b.add("follow", "f", Kind::kBool);
        b.add("normal", "nr", Kind::kBool);
        m_inverseUp = b.add("inverseUp", "iu", Kind::kBool);
        m_inverseFront = b.add("inverseFront", "if", Kind::kBool);
        m_frontAxis = b.add("frontAxis", "fa", Kind::kShort, Value(int16_t(1)));
        m_upAxis = b.add("upAxis", "ua", Kind::kShort, Value(int16_t(2)));
        m_upType = b.add("worldUpType", "wut", Kind::kShort, Value(int16_t(kVectorUp)));
        m_upVector = b.tuple(
            "worldUpVector", "wu", Kind::kDouble3, Kind::kDouble,
            {{"worldUpVectorX", "wux"}, {"worldUpVectorY", "wuy"}, {"worldUpVectorZ", "wuz"}},
            Value(Double3{0, 1, 0}));
        m_upMatrix = b.add("worldUpMatrix", "wum", Kind::kMatrix);
        m_bank = b.add("bank", "b", Kind::kBool);
        m_bankScale = b.add("bankScale", "bs", Kind::kDouble, Value(1.0));
        m_bankLimit = b.add("bankLimit", "bl", Kind::kDouble, Value(kPi / 2));
        m_fraction = b.add("fractionMode", "fm", Kind::kBool);
        m_position = b.output(
            b.tuple("allCoordinates", "ac", Kind::kDouble3, Kind::kDouble,
                    {{"xCoordinate", "xc"}, {"yCoordinate", "yc"}, {"zCoordinate", "zc"}}));
        m_matrix = b.output(b.add("orientMatrix", "om", Kind::kMatrix));
        m_rotate = b.output(b.tuple("rotate", "r", Kind::kDouble3, Kind::kDouble,
                                    {{"rotateX", "rx"}, {"rotateY", "ry"}, {"rotateZ", "rz"}}));
        m_rotateOrder = b.add("rotateOrder", "ro", Kind::kShort);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        Value holder;
        const NurbsCurveData* data = nullptr;
        if (!curveInput(eval, node, m_path, holder, data))
            return false;
        const Placement* p =
            eval.memo<Placement>(node, MemoLife::kFrame, [&] { return place(eval, node, *data); });
        if (!p) {
            eval.cycle();
            return false;
        }
        if (plug.attr == m_position) {
            out = vectorValue(p->position);
        } else if (plug.attr == m_matrix) {
            out = Value(p->orientation);
        } else {
            const int order = static_cast<int>(eval.number(node, m_rotateOrder));
            out = vectorValue(rig::matrixEuler(p->orientation, order));
        }
        return true;
    }

  private:
    static constexpr double kPi = 3.14159265358979323846;

    Placement place(Evaluation& eval, const Node& node, const NurbsCurveData& data) const {
        const curves::Curve curve(data);
        double u = eval.number(node, m_u);
        if (eval.number(node, m_fraction) != 0.0) {
            const double f = std::isnan(u) ? 0.0 : std::min(std::max(u, 0.0), 1.0);
            u = curve.paramAtLength(f * curve.length());
        }
        const curves::CurveSample s = curve.sample(u);
        Placement p;
        p.position = s.point;
        if (eval.number(node, m_follow) != 0.0)
            p.orientation = orientation(eval, node, s);
        return p;
    }

    MMatrix orientation(Evaluation& eval, const Node& node, const curves::CurveSample& s) const {
        Vec3 front = rig::normalized(s.d1);
        if (rig::length(front) == 0.0)
            front = {1, 0, 0};
        if (eval.number(node, m_inverseFront) != 0.0)
            front = rig::mul(front, -1);
        const MMatrix upMatrix = eval.matrix(node, m_upMatrix);
        Vec3 up = {0, 1, 0};
        switch (static_cast<int>(eval.number(node, m_upType, kVectorUp))) {
            case kObjectUp:
                up = rig::sub(rig::transformPoint({0, 0, 0}, upMatrix), s.point);
                break;
            case kObjectRotationUp:
                up = rig::transformVector(eval.triple(node, m_upVector), upMatrix);
                break;
            case kVectorUp:
                up = eval.triple(node, m_upVector);
                break;
            case kNormalUp: {
                const Vec3 n = curves::frenet(s).normal;
                if (rig::length(n) > 0)
                    up = n;
                break;
            }
            default:  // the scene's up axis, Y
                break;
        }
        if (eval.number(node, m_inverseUp) != 0.0)
            up = rig::mul(up, -1);
        up = rig::sub(up, rig::mul(front, rig::dot(up, front)));
        up = rig::length(up) > 1e-12 ? rig::normalized(up) : anyPerpendicular(front);
        Vec3 side = rig::cross(front, up);

        if (eval.number(node, m_bank) != 0.0) {
            const curves::Frenet f = curves::frenet(s);
            const double lean = rig::dot(f.normal, side);
            const double limit = std::fabs(eval.number(node, m_bankLimit));
            double angle = eval.number(node, m_bankScale, 1.0) * f.curvature;
            angle = std::max(-limit, std::min(angle, limit)) * (lean < 0   ? -1.0
                                                                : lean > 0 ? 1.0
                                                                           : 0.0);
            double sn, cs;
            rig::sinCos(angle, sn, cs);
            const Vec3 banked = rig::add(rig::mul(up, cs), rig::mul(side, sn));
            side = rig::sub(rig::mul(side, cs), rig::mul(up, sn));
            up = banked;
        }

        int fa = static_cast<int>(eval.number(node, m_frontAxis, 1));
        int ua = static_cast<int>(eval.number(node, m_upAxis, 2));
        fa = fa < 0 || fa > 2 ? 1 : fa;
        ua = ua < 0 || ua > 2 || ua == fa ? (fa + 1) % 3 : ua;
        const int third = 3 - fa - ua;
        Vec3 rows[3];
        rows[fa] = front;
        rows[ua] = up;
        rows[third] = rig::cross(rows[(third + 1) % 3], rows[(third + 2) % 3]);
        const MMatrix frame = rig::frameMatrix(rows[0], rows[1], rows[2]);
        const MMatrix twist = rig::axisRotation(fa, eval.number(node, m_frontTwist)) *
                              rig::axisRotation(ua, eval.number(node, m_upTwist)) *
                              rig::axisRotation(third, eval.number(node, m_sideTwist));
        return twist * frame;
    }

    uint32_t m_u = 0, m_frontTwist = 0, m_upTwist = 0, m_sideTwist = 0, m_path = 0;
    uint32_t m_follow = 0, m_inverseUp = 0, m_inverseFront = 0, m_frontAxis = 0, m_upAxis = 0;
    uint32_t m_upType = 0, m_upVector = 0, m_upMatrix = 0, m_bank = 0, m_bankScale = 0;
    uint32_t m_bankLimit = 0, m_fraction = 0, m_position = 0, m_matrix = 0, m_rotate = 0;
    uint32_t m_rotateOrder = 0;
};

}  // namespace

void addMotionPathType(NodeTypeList& list) {
    list.add<MotionPath>("motionPath");
}

}  // namespace detail
}  // namespace mayastub
