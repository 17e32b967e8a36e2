// Vector3 operations, all in single precision.
#include "vector3.h"

#include <cmath>

void setVector(Vector3 &vector, float x, float y, float z)
{
    vector.x = x;
    vector.y = y;
    vector.z = z;
}

// out may be a or b itself: no component is read again once written.
void subtractVectors(Vector3 &out, const Vector3 &a, const Vector3 &b)
{
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
}

float vectorLength(const Vector3 &vector)
{
    // The float overload of std::sqrt; (3, 4, 0) gives √25 = 5.
    return std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
}
