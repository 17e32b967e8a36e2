// OpenGL's and GLU's matrix arithmetic (matrix.h), in the order of operations the desktop's
// libraries use, so that the rounding is theirs too.
#include "draw/matrix.h"

#include <cmath>
#include <cstring>

namespace draw {

namespace {

constexpr double kPi = 3.14159265358979323846;

float &at(Matrix &matrix, int row, int column)
{
    return matrix.m[4 * column + row];
}

// The matrix times b, into the matrix.
void multiplyBy(Matrix &matrix, const Matrix &b)
{
    matrix = product(matrix, b);
}

void normalise(float (&v)[3])
{
    const float length = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    if (length == 0.0f)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void cross(const float (&a)[3], const float (&b)[3], float (&out)[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

Matrix identityMatrix()
{
    return Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix product(const Matrix &a, const Matrix &b)
{
    Matrix out;
    for (int row = 0; row < 4; ++row) {
        const float a0 = a.m[row], a1 = a.m[4 + row], a2 = a.m[8 + row], a3 = a.m[12 + row];
        for (int column = 0; column < 4; ++column) {
            const float *bColumn = &b.m[4 * column];
            out.m[4 * column + row] =
                a0 * bColumn[0] + a1 * bColumn[1] + a2 * bColumn[2] + a3 * bColumn[3];
        }
    }
    return out;
}

void rotateMatrix(Matrix &matrix, float degrees, float x, float y, float z)
{
    // The angle in radians worked out in double and rounded to single precision, its sine and
    // cosine in single precision, as Mesa does: for the many turns of a spinning disc the
    // rounded angle is what the desktop turns by.
    const float radians = static_cast<float>(degrees * kPi / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    Matrix r = identityMatrix();
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        // About the view axis, the stage's only turn: the sine as it is, no normalising.
        at(r, 0, 0) = c;
        at(r, 1, 1) = c;
        at(r, 0, 1) = z < 0.0f ? s : -s;
        at(r, 1, 0) = z < 0.0f ? -s : s;
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length <= 1.0e-4f)
            return;  // no axis: no turn
        x /= length;
        y /= length;
        z /= length;
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s;
        const float oneMinusC = 1.0f - c;
        at(r, 0, 0) = (oneMinusC * xx) + c;
        at(r, 0, 1) = (oneMinusC * xy) - zs;
        at(r, 0, 2) = (oneMinusC * zx) + ys;
        at(r, 1, 0) = (oneMinusC * xy) + zs;
        at(r, 1, 1) = (oneMinusC * yy) + c;
        at(r, 1, 2) = (oneMinusC * yz) - xs;
        at(r, 2, 0) = (oneMinusC * zx) - ys;
        at(r, 2, 1) = (oneMinusC * yz) + xs;
        at(r, 2, 2) = (oneMinusC * zz) + c;
    }
    multiplyBy(matrix, r);
}

void scaleMatrix(Matrix &matrix, float x, float y, float z)
{
    for (int row = 0; row < 4; ++row) {
        matrix.m[row] *= x;
        matrix.m[4 + row] *= y;
        matrix.m[8 + row] *= z;
    }
}

void translateMatrix(Matrix &matrix, float x, float y, float z)
{
    float *m = matrix.m;
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void frustumMatrix(Matrix &matrix, double leftIn, double rightIn, double bottomIn, double topIn,
                   double nearIn, double farIn)
{
    // OpenGL takes the planes in single precision.
    const float left = static_cast<float>(leftIn), right = static_cast<float>(rightIn);
    const float bottom = static_cast<float>(bottomIn), top = static_cast<float>(topIn);
    const float zNear = static_cast<float>(nearIn), zFar = static_cast<float>(farIn);
    Matrix f = identityMatrix();
    at(f, 0, 0) = (2.0f * zNear) / (right - left);
    at(f, 1, 1) = (2.0f * zNear) / (top - bottom);
    at(f, 0, 2) = (right + left) / (right - left);
    at(f, 1, 2) = (top + bottom) / (top - bottom);
    at(f, 2, 2) = -(zFar + zNear) / (zFar - zNear);
    at(f, 2, 3) = -(2.0f * zFar * zNear) / (zFar - zNear);
    at(f, 3, 2) = -1.0f;
    at(f, 3, 3) = 0.0f;
    multiplyBy(matrix, f);
}

void orthoMatrix(Matrix &matrix, double leftIn, double rightIn, double bottomIn, double topIn,
                 double nearIn, double farIn)
{
    const float left = static_cast<float>(leftIn), right = static_cast<float>(rightIn);
    const float bottom = static_cast<float>(bottomIn), top = static_cast<float>(topIn);
    const float zNear = static_cast<float>(nearIn), zFar = static_cast<float>(farIn);
    Matrix o = identityMatrix();
    at(o, 0, 0) = 2.0f / (right - left);
    at(o, 0, 3) = -(right + left) / (right - left);
    at(o, 1, 1) = 2.0f / (top - bottom);
    at(o, 1, 3) = -(top + bottom) / (top - bottom);
    at(o, 2, 2) = -2.0f / (zFar - zNear);
    at(o, 2, 3) = -(zFar + zNear) / (zFar - zNear);
    multiplyBy(matrix, o);
}

void perspectiveMatrix(Matrix &matrix, double fovY, double aspect, double zNear, double zFar)
{
    // GLU works in double and hands OpenGL a double matrix, which it takes in single precision.
    const double radians = fovY / 2 * kPi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    Matrix p = identityMatrix();
    at(p, 0, 0) = static_cast<float>(cotangent / aspect);
    at(p, 1, 1) = static_cast<float>(cotangent);
    at(p, 2, 2) = static_cast<float>(-(zFar + zNear) / deltaZ);
    at(p, 3, 2) = -1.0f;
    at(p, 2, 3) = static_cast<float>(-2 * zNear * zFar / deltaZ);
    at(p, 3, 3) = 0.0f;
    multiplyBy(matrix, p);
}

void lookAtMatrix(Matrix &matrix, double eyeX, double eyeY, double eyeZ, double centreX,
                  double centreY, double centreZ, double upX, double upY, double upZ)
{
    // GLU's vectors are single precision, normalised only when not of zero length.
    float forward[3] = {static_cast<float>(centreX - eyeX), static_cast<float>(centreY - eyeY),
                        static_cast<float>(centreZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    float side[3];
    normalise(forward);
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, up);
    Matrix view = identityMatrix();
    for (int column = 0; column < 3; ++column) {
        at(view, 0, column) = side[column];
        at(view, 1, column) = up[column];
        at(view, 2, column) = -forward[column];
    }
    multiplyBy(matrix, view);
    translateMatrix(matrix, static_cast<float>(-eyeX), static_cast<float>(-eyeY),
                    static_cast<float>(-eyeZ));
}

bool invertMatrix(const Matrix &matrix, Matrix &out)
{
    // Cofactors over the determinant.
    const float *m = matrix.m;
    float inverse[16];
    inverse[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
                 m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inverse[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
                 m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inverse[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
                 m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inverse[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
                  m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inverse[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
                 m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inverse[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
                 m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inverse[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
                 m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inverse[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
                  m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inverse[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
                 m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inverse[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
                 m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inverse[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
                  m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inverse[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
                  m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inverse[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
                 m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inverse[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
                 m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inverse[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
                  m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inverse[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
                  m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float determinant =
        m[0] * inverse[0] + m[1] * inverse[4] + m[2] * inverse[8] + m[3] * inverse[12];
    if (determinant == 0.0f)
        return false;
    for (int i = 0; i < 16; ++i)
        out.m[i] = inverse[i] / determinant;
    return true;
}

void transformPoint(const Matrix &matrix, float x, float y, float z, float (&out)[4])
{
    const float *m = matrix.m;
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void planeThrough(const Matrix &inverse, const double (&equation)[4], float (&out)[4])
{
    // OpenGL takes the equation in single precision.
    const float e[4] = {static_cast<float>(equation[0]), static_cast<float>(equation[1]),
                        static_cast<float>(equation[2]), static_cast<float>(equation[3])};
    const float *m = inverse.m;
    for (int column = 0; column < 4; ++column)
        out[column] = e[0] * m[4 * column] + e[1] * m[4 * column + 1] +
                      e[2] * m[4 * column + 2] + e[3] * m[4 * column + 3];
}

} // namespace draw
