// Rotation orders, quaternions and transform matrices composed and taken apart, for the rig nodes.

#include <mayastub/RigMath.h>

#include <cmath>
#include <cstdint>

namespace mayastub {
namespace rig {

namespace {

// Below this a length or a sine counts as zero (directions, gimbal lock).
constexpr double kTiny = 1e-12;

}  // namespace

// mingw-w64's sin and cos leave the argument reduction to the x87 and its 66-bit pi, so near a
// multiple of pi/2 they are off in the fifth digit (cos(pi/2) comes out 6.12303e-17, not
// 6.12323e-17) and matrices would differ from every other platform's. There the angle is first
// brought within pi/4 with pi/2 in three parts (as fdlibm does), where the x87 is exact.
void sinCos(double a, double& s, double& c) {
#if defined(__MINGW32__)
    constexpr double kInvPio2 = 6.36619772367581382433e-01;
    constexpr double kPio2_1 = 1.57079632673412561417e+00;   // first 33 bits of pi/2
    constexpr double kPio2_1t = 6.07710050650619224932e-11;  // pi/2 - kPio2_1
    constexpr double kPio2_2 = 6.07710050630396597660e-11;   // next 33 bits
    constexpr double kPio2_2t = 2.02226624879595063154e-21;
    constexpr double kPio2_3 = 2.02226624871116645580e-21;  // next 33 bits
    constexpr double kPio2_3t = 8.47842766036889956997e-32;
    // Beyond 2^19 * pi/2 the products below are no longer exact.
    if (std::fabs(a) > 0.78539816339744830962 && std::fabs(a) < 8.0e5) {
        const double n = std::nearbyint(a * kInvPio2);
        double r = a - n * kPio2_1;
        double w = n * kPio2_1t;
        double y = r - w;
        if (std::ilogb(a) - std::ilogb(y) > 16) {
            double t = r;
            w = n * kPio2_2;
            r = t - w;
            w = n * kPio2_2t - ((t - r) - w);
            y = r - w;
            if (std::ilogb(a) - std::ilogb(y) > 49) {
                t = r;
                w = n * kPio2_3;
                r = t - w;
                w = n * kPio2_3t - ((t - r) - w);
                y = r - w;
            }
        }
        // The reduced angle with its low part, in extended precision.
        const long double x = static_cast<long double>(y) + static_cast<long double>((r - y) - w);
        const double sx = static_cast<double>(std::sin(x));
        const double cx = static_cast<double>(std::cos(x));
        switch (static_cast<int64_t>(n) & 3) {
            case 0:
                s = sx, c = cx;
                break;
            case 1:
                s = cx, c = -sx;
                break;
            case 2:
                s = -sx, c = -cx;
                break;
            default:
                s = -cx, c = sx;
                break;
        }
        return;
    }
#endif
    s = std::sin(a);
    c = std::cos(a);
}

namespace {

// Axis sequence of each rotate order, first acting first.
const int kOrderAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};

int validOrder(int order) {
    return order >= 0 && order < 6 ? order : 0;
}

// Hamilton product: the rotation of b followed by that of a.
Quat product(const Quat& a, const Quat& b) {
    Quat q;
    q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    q.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    q.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return q;
}

}  // namespace

MMatrix translationMatrix(const Vec3& t) {
    MMatrix m;
    m.matrix[3][0] = t[0];
    m.matrix[3][1] = t[1];
    m.matrix[3][2] = t[2];
    return m;
}

MMatrix scaleMatrix(const Vec3& s) {
    MMatrix m;
    m.matrix[0][0] = s[0];
    m.matrix[1][1] = s[1];
    m.matrix[2][2] = s[2];
    return m;
}

MMatrix shearMatrix(const Vec3& sh) {
    MMatrix m;
    m.matrix[1][0] = sh[0];  // xy
    m.matrix[2][0] = sh[1];  // xz
    m.matrix[2][1] = sh[2];  // yz
    return m;
}

MMatrix axisRotation(int axis, double angle) {
    // Axis x turns y towards z, y turns z towards x, z turns x towards y.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    MMatrix m;
    double s, c;
    sinCos(angle, s, c);
    m.matrix[i][i] = c;
    m.matrix[i][j] = s;
    m.matrix[j][i] = -s;
    m.matrix[j][j] = c;
    return m;
}

MMatrix eulerMatrix(const Vec3& r, int order) {
    const int* axes = kOrderAxes[validOrder(order)];
    return axisRotation(axes[0], r[axes[0]]) * axisRotation(axes[1], r[axes[1]]) *
           axisRotation(axes[2], r[axes[2]]);
}

Vec3 matrixEuler(const MMatrix& m, int order) {
    // Relabel the axes so that the order reads xyz; an odd relabelling mirrors every angle.
    order = validOrder(order);
    const int* ax = kOrderAxes[order];
    const bool odd = order >= 3;
    double n[3][3];
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            n[p][q] = m.matrix[ax[p]][ax[q]];
    // Rx(a) Ry(b) Rz(c) has row 0 = (cb cc, cb sc, -sb) and column 2 = (-sb, sa cb, ca cb).
    const double cb = std::sqrt(n[0][0] * n[0][0] + n[0][1] * n[0][1]);
    double a, b, c;
    b = std::atan2(-n[0][2], cb);
    if (cb > kTiny) {
        a = std::atan2(n[1][2], n[2][2]);
        c = std::atan2(n[0][1], n[0][0]);
    } else {
        // Gimbal lock: only a - c (or a + c) is known; c is taken as 0.
        a = std::atan2(-n[0][2] * n[1][0], n[1][1]);
        c = 0.0;
    }
    if (odd) {
        a = -a, b = -b, c = -c;
    }
    Vec3 r;
    r[ax[0]] = a;
    r[ax[1]] = b;
    r[ax[2]] = c;
    return r;
}

Quat normalized(const Quat& q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n < kTiny)
        return Quat();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

double dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat eulerQuat(const Vec3& r, int order) {
    const int* axes = kOrderAxes[validOrder(order)];
    Quat q;
    for (int k = 0; k < 3; ++k) {
        const int axis = axes[k];
        double s, c;
        sinCos(r[axis] * 0.5, s, c);
        Quat step;
        step.w = c;
        (axis == 0 ? step.x : axis == 1 ? step.y : step.z) = s;
        q = product(step, q);
    }
    return q;
}

Vec3 quatEuler(const Quat& q, int order) {
    return matrixEuler(quatMatrix(normalized(q)), order);
}

MMatrix quatMatrix(const Quat& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    MMatrix m;
    m.matrix[0][0] = 1 - 2 * (y * y + z * z);
    m.matrix[0][1] = 2 * (x * y + z * w);
    m.matrix[0][2] = 2 * (x * z - y * w);
    m.matrix[1][0] = 2 * (x * y - z * w);
    m.matrix[1][1] = 1 - 2 * (x * x + z * z);
    m.matrix[1][2] = 2 * (y * z + x * w);
    m.matrix[2][0] = 2 * (x * z + y * w);
    m.matrix[2][1] = 2 * (y * z - x * w);
    m.matrix[2][2] = 1 - 2 * (x * x + y * y);
    return m;
}

Quat matrixQuat(const MMatrix& mm) {
    const auto& m = mm.matrix;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q.w = s / 4;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = s / 4;
        q.y = (m[1][0] + m[0][1]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[1][0] + m[0][1]) / s;
        q.y = s / 4;
        q.z = (m[2][1] + m[1][2]) / s;
    } else {
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[2][1] + m[1][2]) / s;
        q.z = s / 4;
    }
    if (q.w < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
    return normalized(q);
}

Quat slerp(const Quat& a, const Quat& b, double t) {
    const double c = dot(a, b);
    double wa, wb;
    if (std::fabs(c) > 1.0 - 1e-9) {
        // Nearly the same (or opposite) quaternion: the straight line is as good and safe.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double angle = std::acos(c);
        double s, sa, sb, unused;
        sinCos(angle, s, unused);
        sinCos((1.0 - t) * angle, sa, unused);
        sinCos(t * angle, sb, unused);
        wa = sa / s;
        wb = sb / s;
    }
    return normalized(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

double length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}

Vec3 normalized(const Vec3& v) {
    const double n = length(v);
    return n < kTiny ? Vec3{0, 0, 0} : mul(v, 1.0 / n);
}

Decomposed decompose(const MMatrix& m, int order) {
    Decomposed d;
    d.translate = {m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]};
    Vec3 row[3];
    for (int i = 0; i < 3; ++i)
        row[i] = {m.matrix[i][0], m.matrix[i][1], m.matrix[i][2]};
    // Gram-Schmidt down the rows: m's upper 3x3 is [S] x [Sh] x [R].
    Vec3 r0 = row[0];
    d.scale[0] = length(r0);
    if (d.scale[0] < kTiny) {
        d.scale = {0, 0, 0};
        return d;
    }
    r0 = mul(r0, 1.0 / d.scale[0]);
    const double xy = dot(row[1], r0);
    Vec3 r1 = sub(row[1], mul(r0, xy));
    d.scale[1] = length(r1);
    if (d.scale[1] < kTiny) {
        d.scale[1] = d.scale[2] = 0;
        return d;
    }
    r1 = mul(r1, 1.0 / d.scale[1]);
    const double xz = dot(row[2], r0), yz = dot(row[2], r1);
    Vec3 r2 = sub(sub(row[2], mul(r0, xz)), mul(r1, yz));
    d.scale[2] = length(r2);
    if (d.scale[2] < kTiny) {
        d.scale[2] = 0;
        return d;
    }
    r2 = mul(r2, 1.0 / d.scale[2]);
    d.shear = {xy / d.scale[1], xz / d.scale[2], yz / d.scale[2]};
    if (dot(cross(r0, r1), r2) < 0) {
        r0 = mul(r0, -1.0);
        d.scale[0] = -d.scale[0];
        d.shear[0] = -d.shear[0];
        d.shear[1] = -d.shear[1];
    }
    d.rotation = frameMatrix(r0, r1, r2);
    d.quat = matrixQuat(d.rotation);
    d.rotate = matrixEuler(d.rotation, order);
    return d;
}

MMatrix compose(const Vec3& translate, const MMatrix& rotation, const Vec3& scale,
                const Vec3& shear) {
    MMatrix r = rotation;
    r.matrix[3][0] = translate[0];
    r.matrix[3][1] = translate[1];
    r.matrix[3][2] = translate[2];
    return scaleMatrix(scale) * shearMatrix(shear) * r;
}

MMatrix rotationOf(const MMatrix& m) {
    return decompose(m).rotation;
}

Vec3 transformPoint(const Vec3& p, const MMatrix& m) {
    Vec3 out;
    for (int c = 0; c < 3; ++c)
        out[c] =
            p[0] * m.matrix[0][c] + p[1] * m.matrix[1][c] + p[2] * m.matrix[2][c] + m.matrix[3][c];
    return out;
}

Vec3 transformVector(const Vec3& v, const MMatrix& m) {
    Vec3 out;
    for (int c = 0; c < 3; ++c)
        out[c] = v[0] * m.matrix[0][c] + v[1] * m.matrix[1][c] + v[2] * m.matrix[2][c];
    return out;
}

MMatrix arcRotation(const Vec3& from, const Vec3& to) {
    const Vec3 f = normalized(from), t = normalized(to);
    if (length(f) < kTiny || length(t) < kTiny)
        return MMatrix();
    const double c = dot(f, t);
    Vec3 axis = cross(f, t);
    if (length(axis) < 1e-9) {
        if (c > 0)
            return MMatrix();
        // Half a turn about any axis square to from.
        axis = normalized(cross(f, std::fabs(f[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
        return quatMatrix({axis[0], axis[1], axis[2], 0.0});
    }
    // The quaternion of half the angle, from (f x t, 1 + f.t) normalised.
    return quatMatrix(normalized(Quat{axis[0], axis[1], axis[2], 1.0 + c}));
}

MMatrix axisAngleRotation(const Vec3& axis, double angle) {
    const Vec3 n = normalized(axis);
    if (length(n) < kTiny)
        return MMatrix();
    double s, c;
    sinCos(angle * 0.5, s, c);
    return quatMatrix({n[0] * s, n[1] * s, n[2] * s, c});
}

MMatrix frameMatrix(const Vec3& x, const Vec3& y, const Vec3& z) {
    MMatrix m;
    const Vec3* rows[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.matrix[i][j] = (*rows[i])[j];
    return m;
}

}  // namespace rig
}  // namespace mayastub
