/*
 * Implements the vector, quaternion and matrix operations too long for the header. Rotations are
 * built by angleAxis or from three axes, combined by quaternion products, and turned into matrix
 * columns by trs, which view then inverts. Degenerate input gets a fixed fallback instead of NaN:
 * a zero vector from Vector3::normalized, the identity from the rotation builders and from
 * inverse. Several functions here test for exactly those fallbacks, so changing one means checking
 * its callers.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace sb {

Vector3 Vector3::normalized() const {
    float len = magnitude();
    // Too short or non-finite a length gives exactly zero, which angleAxis and lookRotation
    // compare against. Components beyond about 1.8e19 overflow when squared and end here too.
    if (len < 1e-20f || !std::isfinite(len)) return zero();
    return *this / len;
}

float Vector3::angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; hence
    // the clamp.
    return std::acos(clampf(dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Color Color::lerp(Color x, Color y, float t) {
    t = clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    // A unit quaternion holds the half angle: 90 degrees about Y gives (0, 0.7071, 0, 0.7071).
    float half = deg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

// The product applies o first and then this rotation, so swapping the operands changes the result.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w (q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // Cheaper than going through a matrix, but right only for a unit quaternion. A 90 degree yaw
    // of (0, 0, 1) gives t = (1.4142, 0, 0) and a result of (1, 0, 0).
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

Quaternion Quaternion::normalized() const {
    float len = std::sqrt(dot(*this, *this));
    // Falls back to the identity and not to zeros, because an all-zero quaternion is no rotation.
    if (len < 1e-20f || !std::isfinite(len)) return identity();
    return {x / len, y / len, z / len, w / len};
}

namespace {

float wrap360(float deg) {
    // fmod keeps the sign of its input: -450 becomes -90 here, then 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod of a tiny negative angle can round to exactly 360.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

// Turns three perpendicular unit axes into a quaternion. They must satisfy x cross y = z, as
// lookRotation's do; a mirrored set has no quaternion.
Quaternion fromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    // Columns are the rotated axes: R = [x y z].
    float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is well away from zero, so that dividing by s
    // stays accurate. A half turn about Y has the diagonal -1, 1, -1 and a trace of -1; it takes
    // the m11 branch, where s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

// Undoes euler(), though not always with the same numbers: pitch comes from asin and stays within
// 90 degrees of level, so euler(100, 0, 0) reads back as about (80, 180, 180), the same rotation.
Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that carry the three angles.
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    float sx = clampf(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // The limit is a pitch of about 89.7 degrees. Past it the four elements used here all shrink
    // towards zero with the cosine of the pitch, and atan2 would return noise.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

// Keeps forward exact and treats up as a hint: x is square to both, and y is then rebuilt from z
// and x. A zero forward gives the identity.
Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z == Vector3::zero()) return identity();
    Vector3 x = Vector3::cross(up, z).normalized();
    if (x == Vector3::zero()) {
        // Up hint parallel to forward: any perpendicular will do, prefer world forward/right.
        Vector3 alt = std::fabs(z.y) < 0.9f ? Vector3::up() : Vector3::forward();
        x = Vector3::cross(alt, z).normalized();
    }
    Vector3 y = Vector3::cross(z, x);
    return fromBasis(x, y, z);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so a half turn about any
    // perpendicular axis is used. X supplies that axis unless the vector itself runs along X, when
    // Y does.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // Normalising (sin, 1 + cos) of the full angle yields its half angle without trigonometry.
    // From right to up, c = (0, 0, 1) and d = 0 give 90 degrees about Z. A zero input leaves c and
    // d at zero, hence the identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 3.6 degrees of rotation the sine used as divisor nears zero, and a straight
    // blend is practically the same.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(clampf(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    // The straight blend leaves unit length, so it is normalised again. Turning speed is slightly
    // uneven between the ends.
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0..180.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Matrix4 Matrix4::trs(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4 out;
    Vector3 ax = r * Vector3{s.x, 0, 0};
    Vector3 ay = r * Vector3{0, s.y, 0};
    Vector3 az = r * Vector3{0, 0, s.z};
    // The columns are the rotated, scaled axes and the position, so a point is scaled first, then
    // rotated, then moved.
    out.m = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
    return out;
}

Matrix4 Matrix4::view(Vector3 position, Quaternion rotation) {
    return trs(position, rotation, Vector3::one()).inverse();
}

// Needs a field of view strictly between 0 and 180, a non-zero aspect, and farZ different from
// nearZ; none of these is checked.
Matrix4 Matrix4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Matrix4 p;
    p.m.fill(0.0f);
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // View space looks along +Z; depth near..far maps to -1..1 and w = z.
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    // At z = nearZ the depth row gives -nearZ, which over w = nearZ is -1; at farZ it gives farZ,
    // hence 1.
    p.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    p.at(3, 2) = 1.0f;
    return p;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    auto v = multiply({p.x, p.y, p.z, 1.0f});
    // Affine matrices leave w at 1 and skip the division. With w = 0 the point has no finite image
    // and is returned undivided.
    if (v[3] != 1.0f && v[3] != 0.0f) return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
    return {v[0], v[1], v[2]};
}

Vector3 Matrix4::multiplyVector(Vector3 d) const {
    // A w of 0 cancels the translation column, so directions are rotated and scaled but not moved.
    auto v = multiply({d.x, d.y, d.z, 0.0f});
    return {v[0], v[1], v[2]};
}

std::array<float, 4> Matrix4::multiply(std::array<float, 4> v) const {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[row] = at(row, 0) * v[0] + at(row, 1) * v[1] + at(row, 2) * v[2] + at(row, 3) * v[3];
    return r;
}

Matrix4 Matrix4::inverse() const {
    // Cofactor expansion; fine for the handful of matrices a frame inverts.
    const auto& a = m;
    // Filled with the transposed cofactors, still to be divided by the determinant.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 r;
    // A singular matrix, such as a trs with a zero scale on one axis, returns r as constructed:
    // the identity.
    if (std::fabs(det) < 1e-30f) return r;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace sb
