/*
 * Defines the value types that positions, rotations, colours and transforms are computed with, and
 * keeps the short operations inline. The types are plain floats without shared state, and
 * operations return new values except for the compound assignments and Matrix4's writable at(). A
 * usual path is from angles to a Quaternion, then with a position and scale into a Matrix4, which
 * is applied to points or directions. Lengths are not enforced: a Quaternion may hold any four
 * numbers, and the rotation operators assume a unit one.
 */
#pragma once

#include <array>
#include <cmath>

// Engine math. Left-handed: X right, Y up, Z forward. Angles are in degrees wherever the game
// sees them; rotations compose as yaw (Y) * pitch (X) * roll (Z), so roll applies first.
namespace sb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// NaN fails both comparisons and passes through unchanged, as it does in clampf.
inline float clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Clamping t means the result holds at the ends and does not extrapolate: lerp(10, 20, 1.5) is 20.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for zero, which gives infinities or NaN; normalized() tests the length before
    // dividing.
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison, component by component. It suits fixed values such as the zero that
    // normalized() returns; computed positions rarely match to the last bit.
    bool operator==(const Vector3&) const = default;
    // An index other than 0 or 1 reads z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: right cross up is forward, and up cross right is back. Parallel inputs give
    // zero, which lookRotation uses to detect an unusable up hint.
    static Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * clamp01(t); }
    // Angle between two directions in degrees, 0..180.
    static float angle(Vector3 a, Vector3 b);
};

inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Color {
    // The default is opaque white, so multiplying by it changes nothing.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color lerp(Color x, Color y, float t);
};

struct Quaternion {
    // w = 1 makes a default quaternion the identity, ready to use as "no rotation".
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees about X, Y, Z; composed yaw * pitch * roll.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quaternion angleAxis(float deg, Vector3 axis);
    // Rotation whose forward (Z) axis looks along `forward` with Y as close to `up` as possible.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Turns by the shortest arc; lengths do not matter, as both inputs are normalised first.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    // Negating the vector part inverts a unit quaternion only. For other lengths, normalise first,
    // or the product with q is not the identity.
    static Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // For unit quaternions, 1 and -1 both mean the same rotation; a negative value tells slerp and
    // lerp to flip one input.
    static float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float angle(Quaternion a, Quaternion b);

    // Each angle in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Compares the numbers, not the rotation: q and -q turn a vector alike but are unequal here.
    // Use angle() to compare rotations.
    bool operator==(const Quaternion&) const = default;
};

// Column-major 4x4 matrix, as GL expects it. m[col * 4 + row].
struct Matrix4 {
    // Starts as the identity. inverse() relies on this for singular input, and perspective() has
    // to clear it before filling in its own elements.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 trs(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    // View matrix of a camera at `position` with `rotation` (left-handed, looking along +Z).
    static Matrix4 view(Vector3 position, Quaternion rotation);

    // Takes the row first although storage runs by column: at(0, 3) is m[12], the x translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    // As with quaternions, the right-hand matrix applies first, so a projection goes to the left
    // of a view.
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 multiplyPoint(Vector3 p) const;
    Vector3 multiplyVector(Vector3 v) const;
    std::array<float, 4> multiply(std::array<float, 4> v) const;
    Matrix4 inverse() const;
};

}  // namespace sb
