// The matrix arithmetic of OpenGL 1.1 and GLU, in our own code: what the web backend keeps its
// matrix stacks with, step for step as the desktop's libraries compute them (single precision,
// except where GLU works in double), so that the two draw the same geometry.
#pragma once

namespace draw {

// Four columns of four: element (row r, column c) is m[4·c + r], as OpenGL lays them out.
struct Matrix {
    float m[16];
};

Matrix identityMatrix();
// a·b: b's coordinates carried through b, then a.
Matrix product(const Matrix &a, const Matrix &b);

// Each multiplies the matrix on the right by the transformation, as the OpenGL call of the
// same name does the current matrix.
void rotateMatrix(Matrix &matrix, float degrees, float x, float y, float z);
void scaleMatrix(Matrix &matrix, float x, float y, float z);
void translateMatrix(Matrix &matrix, float x, float y, float z);
void frustumMatrix(Matrix &matrix, double left, double right, double bottom, double top,
                   double zNear, double zFar);
void orthoMatrix(Matrix &matrix, double left, double right, double bottom, double top,
                 double zNear, double zFar);
// GLU's: nothing changes for a degenerate field of view, aspect or depth range.
void perspectiveMatrix(Matrix &matrix, double fovY, double aspect, double zNear, double zFar);
void lookAtMatrix(Matrix &matrix, double eyeX, double eyeY, double eyeZ, double centreX,
                  double centreY, double centreZ, double upX, double upY, double upZ);

// The inverse; false, and out untouched, for a singular matrix.
bool invertMatrix(const Matrix &matrix, Matrix &out);
// The point (x, y, z, 1) carried through the matrix.
void transformPoint(const Matrix &matrix, float x, float y, float z, float (&out)[4]);
// A plane equation given in the coordinates the matrix carries into the eye's, as the eye
// sees it: the equation times the matrix's inverse.
void planeThrough(const Matrix &inverse, const double (&equation)[4], float (&out)[4]);

} // namespace draw
