// Vector3: three single-precision floats, the points of the mirror layouts and of the discs.
#pragma once

struct Vector3 {
    float x, y, z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
};

void setVector(Vector3 &vector, float x, float y, float z);
// out = a − b, component by component.
void subtractVectors(Vector3 &out, const Vector3 &a, const Vector3 &b);
// The Euclidean length, in single precision.
float vectorLength(const Vector3 &vector);
