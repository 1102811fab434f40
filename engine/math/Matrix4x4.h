#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// A 4x4 matrix, column-major (m[column * 4 + row]), acting on column vectors.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine only
    Vector3 MultiplyVector(Vector3 v) const;    // no translation
    // The general inverse; the identity when the matrix is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
};

}  // namespace engine
