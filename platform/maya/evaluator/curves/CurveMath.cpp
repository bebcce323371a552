// NURBS curve evaluation: basis functions and their derivatives on Maya's knot vector, the
// rational quotient rule, and arc length by adaptive Gauss-Legendre quadrature per knot span.

#include "CurveMath.h"

#include <algorithm>
#include <cmath>

namespace mayastub {

namespace curves {

namespace {

constexpr int kMaxOrder = NurbsCurveData::kMaxDegree + 1;

// Ten-point Gauss-Legendre nodes and weights on [-1, 1] (positive half).
constexpr double kNodes[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                              0.8650633666889845, 0.9739065285171717};
constexpr double kWeights[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                0.1494513491505806, 0.0666713443086881};

// Nonzero basis functions of a span and their derivatives up to the second:
// ders[k][r] is the k-th derivative of the basis of vertex (span - degree + 1 + r).
void basisDerivatives(const std::vector<double>& knot, int degree, int span, double u,
                      double ders[3][kMaxOrder]) {
    const int p = degree;
    double ndu[kMaxOrder][kMaxOrder];
    double left[kMaxOrder], right[kMaxOrder];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - knot[size_t(span + 1 - j)];
        right[j] = knot[size_t(span + j)] - u;
        double carried = 0.0;
        for (int r = 0; r < j; ++r) {
            // Knot differences below the diagonal, basis values above it; every difference
            // covers the span itself, so none is zero.
            ndu[j][r] = right[r + 1] + left[j - r];
            const double t = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = carried + right[r + 1] * t;
            carried = left[j - r] * t;
        }
        ndu[j][j] = carried;
    }
    const int top = std::min(2, p);
    for (int r = 0; r <= p; ++r) {
        ders[0][r] = ndu[r][p];
        double a[2][kMaxOrder];
        int cur = 0, next = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k, pk = p - k;
            if (r >= k) {
                a[next][0] = a[cur][0] / ndu[pk + 1][rk];
                d = a[next][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[next][j] = (a[cur][j] - a[cur][j - 1]) / ndu[pk + 1][rk + j];
                d += a[next][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[next][k] = -a[cur][k - 1] / ndu[pk + 1][r];
                d += a[next][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(cur, next);
        }
        for (int k = top + 1; k <= 2; ++k)
            ders[k][r] = 0.0;
    }
    double factor = p;
    for (int k = 1; k <= top; ++k) {
        for (int r = 0; r <= p; ++r)
            ders[k][r] *= factor;
        factor *= p - k;
    }
}

}  // namespace

Curve::Curve(const NurbsCurveData& data) : m_data(data) {
    const int d = data.degree;
    const int n = static_cast<int>(data.cvs.size());
    m_min = data.knots[size_t(d - 1)];
    m_max = data.knots[size_t(n - 1)];
    double total = 0.0;
    for (int j = d - 1; j <= n - 2; ++j) {
        if (!(data.knots[size_t(j + 1)] > data.knots[size_t(j)]))
            continue;
        total += spanLength(j, data.knots[size_t(j)], data.knots[size_t(j + 1)]);
        m_spans.push_back(j);
        m_lengths.push_back(total);
    }
}

double Curve::fit(double u) const {
    if (std::isnan(u))
        return m_min;
    if (m_data.form == NurbsCurveData::kPeriodic && (u < m_min || u > m_max)) {
        const double range = m_max - m_min;
        double t = std::fmod(u - m_min, range);
        if (t < 0)
            t += range;
        return m_min + t;
    }
    return std::min(std::max(u, m_min), m_max);
}

// The span [knot j, knot j+1) of non-zero width that holds u; the last one holds the end.
int Curve::spanOf(double u) const {
    const std::vector<double>& k = m_data.knots;
    const int d = m_data.degree;
    const int n = static_cast<int>(m_data.cvs.size());
    if (u >= k[size_t(n - 1)]) {
        int j = n - 2;
        while (j > d - 1 && !(k[size_t(j + 1)] > k[size_t(j)]))
            --j;
        return j;
    }
    // The last knot at or below u among the range's knots.
    auto it = std::upper_bound(k.begin() + (d - 1), k.begin() + (n - 1), u);
    return std::max(d - 1, static_cast<int>(it - k.begin()) - 1);
}

CurveSample Curve::sample(double u) const {
    u = fit(u);
    const int d = m_data.degree;
    const int span = spanOf(u);
    double ders[3][kMaxOrder];
    basisDerivatives(m_data.knots, d, span, u, ders);
    // Weighted sums of the homogeneous vertices (w x, w y, w z) and of the weights.
    double a[3][3] = {};
    double w[3] = {};
    for (int r = 0; r <= d; ++r) {
        const std::array<double, 4>& cv = m_data.cvs[size_t(span - d + 1 + r)];
        for (int k = 0; k < 3; ++k) {
            const double b = ders[k][r] * cv[3];
            for (int c = 0; c < 3; ++c)
                a[k][c] += b * cv[c];
            w[k] += b;
        }
    }
    CurveSample s;
    for (int c = 0; c < 3; ++c) {
        const double p = a[0][c] / w[0];
        const double p1 = (a[1][c] - w[1] * p) / w[0];
        const double p2 = (a[2][c] - 2.0 * w[1] * p1 - w[2] * p) / w[0];
        s.point[size_t(c)] = p;
        s.d1[size_t(c)] = p1;
        s.d2[size_t(c)] = p2;
    }
    return s;
}

double Curve::speed(double u) const {
    return rig::length(sample(u).d1);
}

double Curve::spanLength(int span, double a, double b) const {
    // Gauss-Legendre on [a, b], refined by halves until two levels agree.
    struct Piece {
        double a, b, estimate;
        int depth;
    };
    auto rule = [&](double lo, double hi) {
        const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
        double sum = 0.0;
        for (int i = 0; i < 5; ++i)
            sum += kWeights[i] * (speed(mid - half * kNodes[i]) + speed(mid + half * kNodes[i]));
        return sum * half;
    };
    (void)span;
    double total = 0.0;
    std::vector<Piece> todo{{a, b, rule(a, b), 0}};
    while (!todo.empty()) {
        const Piece p = todo.back();
        todo.pop_back();
        const double mid = 0.5 * (p.a + p.b);
        const double left = rule(p.a, mid), right = rule(mid, p.b);
        const double both = left + right;
        if (p.depth >= 24 || std::fabs(both - p.estimate) <= 1e-13 * std::max(1.0, both)) {
            total += both;
            continue;
        }
        todo.push_back({p.a, mid, left, p.depth + 1});
        todo.push_back({mid, p.b, right, p.depth + 1});
    }
    return total;
}

double Curve::lengthTo(double u) const {
    u = fit(u);
    double total = 0.0;
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const int j = m_spans[i];
        const double lo = m_data.knots[size_t(j)], hi = m_data.knots[size_t(j + 1)];
        if (u >= hi) {
            total = m_lengths[i];
            continue;
        }
        if (u > lo)
            total += spanLength(j, lo, u);
        break;
    }
    return total;
}

double Curve::paramAtLength(double s) const {
    if (m_spans.empty() || !(s > 0.0))
        return m_min;
    if (s >= length())
        return m_max;
    const size_t i = static_cast<size_t>(std::lower_bound(m_lengths.begin(), m_lengths.end(), s) -
                                         m_lengths.begin());
    const int j = m_spans[i];
    const double before = i == 0 ? 0.0 : m_lengths[i - 1];
    const double want = s - before;
    double lo = m_data.knots[size_t(j)], hi = m_data.knots[size_t(j + 1)];
    // Newton's steps on the length within the span, kept inside a shrinking bracket.
    double u = lo + (hi - lo) * want / (m_lengths[i] - before);
    for (int it = 0; it < 100; ++it) {
        const double err = spanLength(j, m_data.knots[size_t(j)], u) - want;
        if (std::fabs(err) <= 1e-14 * std::max(1.0, s))
            break;
        if (err > 0)
            hi = u;
        else
            lo = u;
        const double v = speed(u);
        double next = v > 0 ? u - err / v : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (next == u)
            break;
        u = next;
    }
    return u;
}

NurbsCurveData transformed(const NurbsCurveData& data, const MMatrix& m) {
    NurbsCurveData out = data;
    for (std::array<double, 4>& cv : out.cvs) {
        const Vec3 p = rig::transformPoint({cv[0], cv[1], cv[2]}, m);
        cv[0] = p[0];
        cv[1] = p[1];
        cv[2] = p[2];
    }
    return out;
}

Frenet frenet(const CurveSample& s) {
    Frenet f;
    const double v = rig::length(s.d1);
    if (v <= 0.0)
        return f;
    f.tangent = rig::mul(s.d1, 1.0 / v);
    // The part of the second derivative across the tangent, over the speed squared.
    const Vec3 across = rig::sub(s.d2, rig::mul(f.tangent, rig::dot(s.d2, f.tangent)));
    const double k = rig::length(across) / (v * v);
    if (k > 1e-12) {
        f.curvature = k;
        f.normal = rig::normalized(across);
    }
    return f;
}

}  // namespace curves
}  // namespace mayastub
