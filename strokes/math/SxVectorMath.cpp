/*
 * Provides the arithmetic for small vectors, matrices, quaternions, planes and boxes that
 * transforms and hit tests are built from. Matrices are stored column by column and act on column
 * vectors, so a 4 x 4 translation sits in elements 12 to 14 and a 3 x 3 one in 6 and 7. Most
 * functions write through their first pointer and return it, so calls can be nested. Normalising
 * goes through one reciprocal that maps length 0 to 0, which keeps zero vectors zero instead of
 * producing infinities.
 */
#include "strokes/math/SxVectorMath.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// 1 / length, or 0 for a zero length so that a zero vector stays zero.
inline float inverseLength (float length)
{
    return length != 0.0f ? 1.0f / length : 0.0f;
}
} // namespace

//==============================================================================
float degreesToRadians (float degrees) { return degrees * 0.017453f; }
float radiansToDegrees (float radians) { return radians * 57.29578f; }
float minFloat (float a, float b) { return a < b ? a : b; }
float maxFloat (float a, float b) { return a > b ? a : b; }

bool almostEqual (float a, float b)
{
    // Equivalent to a difference strictly below the epsilon, an absolute margin that does not grow
    // with the values. It is not transitive: a may match b and b match c while a and c differ.
    return a + kSxMathEpsilon > b && b > a - kSxMathEpsilon;
}

//==============================================================================
SxVec2* vec2Fill (SxVec2* out, float x, float y)
{
    // The callers' expressions are evaluated before this body runs, so functions that finish in
    // one fill call accept an out that is also an input. The vec3, vec4 and quaternion fills give
    // the same guarantee.
    out->x = x;
    out->y = y;
    return out;
}

float vec2Length (const SxVec2* v) { return std::sqrt (vec2LengthSq (v)); }
// Enough for comparing lengths, and it spares the square root.
float vec2LengthSq (const SxVec2* v) { return v->x * v->x + v->y * v->y; }

SxVec2* vec2Normalize (SxVec2* out, const SxVec2* v)
{
    const float l = inverseLength (vec2Length (v));
    return vec2Fill (out, v->x * l, v->y * l);
}

SxVec2* vec2Add (SxVec2* out, const SxVec2* a, const SxVec2* b) { return vec2Fill (out, a->x + b->x, a->y + b->y); }
SxVec2* vec2Subtract (SxVec2* out, const SxVec2* a, const SxVec2* b) { return vec2Fill (out, a->x - b->x, a->y - b->y); }
float vec2Dot (const SxVec2* a, const SxVec2* b) { return a->x * b->x + a->y * b->y; }
SxVec2* vec2Scale (SxVec2* out, const SxVec2* v, float s) { return vec2Fill (out, v->x * s, v->y * s); }

bool vec2AreEqual (const SxVec2* a, const SxVec2* b)
{
    // Compares component by component, so the accepted region is a square around the point, not a
    // circle.
    return almostEqual (a->x, b->x) && almostEqual (a->y, b->y);
}

SxVec2* vec2Transform (SxVec2* out, const SxVec2* v, const SxMat3* m)
{
    const float* e = m->m;
    // The third coordinate is taken as 1, which is what lets e[6] and e[7] move the point.
    return vec2Fill (out, v->x * e[0] + v->y * e[3] + e[6], v->x * e[1] + v->y * e[4] + e[7]);
}

//==============================================================================
SxVec3* vec3Fill (SxVec3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

float vec3Length (const SxVec3* v) { return std::sqrt (vec3LengthSq (v)); }
float vec3LengthSq (const SxVec3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

SxVec3* vec3Normalize (SxVec3* out, const SxVec3* v)
{
    const float l = inverseLength (vec3Length (v));
    return vec3Fill (out, v->x * l, v->y * l, v->z * l);
}

SxVec3* vec3Add (SxVec3* out, const SxVec3* a, const SxVec3* b) { return vec3Fill (out, a->x + b->x, a->y + b->y, a->z + b->z); }
SxVec3* vec3Subtract (SxVec3* out, const SxVec3* a, const SxVec3* b) { return vec3Fill (out, a->x - b->x, a->y - b->y, a->z - b->z); }
float vec3Dot (const SxVec3* a, const SxVec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
SxVec3* vec3Scale (SxVec3* out, const SxVec3* v, float s) { return vec3Fill (out, v->x * s, v->y * s, v->z * s); }

bool vec3AreEqual (const SxVec3* a, const SxVec3* b)
{
    return almostEqual (a->x, b->x) && almostEqual (a->y, b->y) && almostEqual (a->z, b->z);
}

SxVec3* vec3Cross (SxVec3* out, const SxVec3* a, const SxVec3* b)
{
    // Order matters: x cross y gives z, y cross x gives -z. Parallel or zero inputs give the zero
    // vector.
    return vec3Fill (out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

SxVec3* vec3Assign (SxVec3* out, const SxVec3* v)
{
    if (out != v)
        *out = *v;
    return out;
}

SxVec3* vec3Zero (SxVec3* out) { return vec3Fill (out, 0.0f, 0.0f, 0.0f); }

SxVec3* vec3Transform (SxVec3* out, const SxVec3* v, const SxMat4* m)
{
    const float* e = m->m;
    // Treats v as a point (w = 1) and ignores the matrix's bottom row, so there is no perspective
    // divide; vec3TransformCoord makes that divide.
    return vec3Fill (out, e[0] * v->x + e[4] * v->y + e[8] * v->z + e[12],
                     e[1] * v->x + e[5] * v->y + e[9] * v->z + e[13],
                     e[2] * v->x + e[6] * v->y + e[10] * v->z + e[14]);
}

SxVec3* vec3TransformNormal (SxVec3* out, const SxVec3* v, const SxMat4* m)
{
    const float* e = m->m;
    // Leaves the translation out, as a direction has no position. It multiplies by the matrix
    // itself, so surface normals stay perpendicular only under rotation and uniform scale.
    return vec3Fill (out, e[0] * v->x + e[4] * v->y + e[8] * v->z,
                     e[1] * v->x + e[5] * v->y + e[9] * v->z,
                     e[2] * v->x + e[6] * v->y + e[10] * v->z);
}

SxVec3* vec3TransformCoord (SxVec3* out, const SxVec3* v, const SxMat4* m)
{
    const SxVec4 in { v->x, v->y, v->z, 1.0f };
    SxVec4 r;
    vec4Transform (&r, &in, m);
    // The divide makes projection matrices usable here. It needs a point whose transformed w is
    // not 0; with mat4Perspective that excludes points in the eye's own plane.
    return vec3Fill (out, r.x / r.w, r.y / r.w, r.z / r.w);
}

SxVec3* vec3InverseTransformNormal (SxVec3* out, const SxVec3* v, const SxMat4* m)
{
    const float* e = m->m;
    // Multiplies by the transposed 3 x 3 part, which equals the inverse only for a pure rotation.
    // With scale in the matrix this does not undo vec3TransformNormal.
    return vec3Fill (out, e[0] * v->x + e[1] * v->y + e[2] * v->z,
                     e[4] * v->x + e[5] * v->y + e[6] * v->z,
                     e[8] * v->x + e[9] * v->y + e[10] * v->z);
}

SxVec3* vec3InverseTransform (SxVec3* out, const SxVec3* v, const SxMat4* m)
{
    // The translation is removed before the rotation, the reverse of the order in vec3Transform.
    // For translation (5, 0, 0) without rotation, (7, 0, 0) returns to (2, 0, 0).
    const SxVec3 t { v->x - m->m[12], v->y - m->m[13], v->z - m->m[14] };
    return vec3InverseTransformNormal (out, &t, m);
}

//==============================================================================
SxVec4* vec4Fill (SxVec4* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

float vec4Length (const SxVec4* v) { return std::sqrt (vec4LengthSq (v)); }
float vec4LengthSq (const SxVec4* v) { return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w; }

SxVec4* vec4Normalize (SxVec4* out, const SxVec4* v)
{
    const float l = inverseLength (vec4Length (v));
    return vec4Fill (out, v->x * l, v->y * l, v->z * l, v->w * l);
}

SxVec4* vec4Add (SxVec4* out, const SxVec4* a, const SxVec4* b)
{
    return vec4Fill (out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

SxVec4* vec4Subtract (SxVec4* out, const SxVec4* a, const SxVec4* b)
{
    return vec4Fill (out, a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w);
}

float vec4Dot (const SxVec4* a, const SxVec4* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }

SxVec4* vec4Scale (SxVec4* out, const SxVec4* v, float s)
{
    vec4Normalize (out, v);
    return vec4Fill (out, out->x * s, out->y * s, out->z * s, out->w * s);
}

bool vec4AreEqual (const SxVec4* a, const SxVec4* b)
{
    return almostEqual (a->x, b->x) && almostEqual (a->y, b->y) && almostEqual (a->z, b->z) && almostEqual (a->w, b->w);
}

SxVec4* vec4Assign (SxVec4* out, const SxVec4* v)
{
    if (out != v)
        *out = *v;
    return out;
}

SxVec4* vec4Transform (SxVec4* out, const SxVec4* v, const SxMat4* m)
{
    const float* e = m->m;
    // A copy of the input, which allows out and v to be the same vector.
    const SxVec4 in = *v;
    return vec4Fill (out, e[0] * in.x + e[4] * in.y + e[8] * in.z + e[12] * in.w,
                     e[1] * in.x + e[5] * in.y + e[9] * in.z + e[13] * in.w,
                     e[2] * in.x + e[6] * in.y + e[10] * in.z + e[14] * in.w,
                     e[3] * in.x + e[7] * in.y + e[11] * in.z + e[15] * in.w);
}

SxVec4* vec4TransformArray (SxVec4* out, int outStride, const SxVec4* in, int inStride, const SxMat4* m, int count)
{
    // Strides count whole SxVec4 elements, not bytes, so tightly packed arrays use 1. Transforming
    // in place works when both strides are equal; a count of 0 or less writes nothing.
    for (int i = 0; i < count; ++i)
        vec4Transform (out + (long) i * outStride, in + (long) i * inStride, m);
    return out;
}

//==============================================================================
SxMat3* mat3Assign (SxMat3* out, const SxMat3* m)
{
    if (out != m)
        *out = *m;
    return out;
}

SxMat3* mat3Identity (SxMat3* out)
{
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = out->m[4] = out->m[8] = 1.0f;
    return out;
}

bool mat3IsIdentity (const SxMat3* m)
{
    SxMat3 identity;
    mat3Identity (&identity);
    // A bitwise comparison without tolerance: even a -0.0 element counts as different, and
    // mat3RotationX (out, 0) produces one. mat3AreEqual suits computed matrices better.
    return std::memcmp (m->m, identity.m, sizeof (identity.m)) == 0;
}

bool mat3AreEqual (const SxMat3* a, const SxMat3* b)
{
    // The shortcut makes a matrix equal to itself even when it holds elements that are not
    // numbers, which the loop would reject.
    if (a == b)
        return true;
    for (int i = 0; i < 9; ++i)
        if (! almostEqual (a->m[i], b->m[i]))
            return false;
    return true;
}

SxMat3* mat3Transpose (SxMat3* out, const SxMat3* m)
{
    // Elements are written while others are still to be read, so out must be a different matrix
    // from m.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[3 * c + r] = m->m[3 * r + c];
    return out;
}

float mat3Determinant (const SxMat3* mat)
{
    const float* m = mat->m;
    // The three products along the falling diagonals minus the three along the rising ones. The
    // value is the same for the transposed matrix, so the storage order does not matter here.
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7]
         - m[0] * m[5] * m[7] - m[2] * m[4] * m[6] - m[1] * m[3] * m[8];
}

SxMat3* mat3Adjugate (SxMat3* out, const SxMat3* mat)
{
    const float* m = mat->m;
    // Transposed cofactors, so that the matrix times this result is the determinant times the
    // identity. For diag (2, 4, 1) the diagonal is 4, 2, 8 and the determinant 8. Writes go
    // straight to out, which therefore must not be the input.
    out->m[0] = m[4] * m[8] - m[5] * m[7];
    out->m[1] = m[2] * m[7] - m[1] * m[8];
    out->m[2] = m[1] * m[5] - m[2] * m[4];
    out->m[3] = m[5] * m[6] - m[3] * m[8];
    out->m[4] = m[0] * m[8] - m[2] * m[6];
    out->m[5] = m[2] * m[3] - m[0] * m[5];
    out->m[6] = m[3] * m[7] - m[4] * m[6];
    out->m[7] = m[1] * m[6] - m[0] * m[7];
    out->m[8] = m[0] * m[4] - m[1] * m[3];
    return out;
}

SxMat3* mat3Inverse (SxMat3* out, float determinant, const SxMat3* m)
{
    // The caller supplies the determinant, which must belong to m, as from mat3Determinant. Only
    // an exact 0 is refused, and out is then left as it was.
    if (determinant == 0.0f)
        return nullptr;
    // The temporary lets out be the same matrix as m.
    SxMat3 adjugate;
    mat3Adjugate (&adjugate, m);
    return mat3ScalarMultiply (out, &adjugate, 1.0f / determinant);
}

SxMat3* mat3Multiply (SxMat3* out, const SxMat3* a, const SxMat3* b)
{
    // Computes a times b, so b acts on a vector first. Results are stored while a and b are still
    // being read, so out must be neither of them.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out->m[3 * c + r] = a->m[r] * b->m[3 * c] + a->m[3 + r] * b->m[3 * c + 1] + a->m[6 + r] * b->m[3 * c + 2];
    return out;
}

SxMat3* mat3ScalarMultiply (SxMat3* out, const SxMat3* m, float s)
{
    for (int i = 0; i < 9; ++i)
        out->m[i] = m->m[i] * s;
    return out;
}

SxMat3* mat3RotationAxisAngle (SxMat3* out, const SxVec3* axis, float angle)
{
    // Rodrigues' formula; it expects a unit axis and does not normalise it, unlike
    // mat4RotationAxisAngle. For a quarter turn about z, c = 0 and s = 1 put 1 in m[1] and -1 in
    // m[3], which takes x to y.
    const float c = std::cos (angle), s = std::sin (angle), t = 1.0f - c;
    const float x = axis->x, y = axis->y, z = axis->z;
    out->m[0] = x * x * t + c;
    out->m[1] = x * y * t + z * s;
    out->m[2] = x * z * t - y * s;
    out->m[3] = x * y * t - z * s;
    out->m[4] = y * y * t + c;
    out->m[5] = y * z * t + x * s;
    out->m[6] = x * z * t + y * s;
    out->m[7] = y * z * t - x * s;
    out->m[8] = z * z * t + c;
    return out;
}

SxMat3* mat3RotationX (SxMat3* out, float angle)
{
    // Starting from the identity leaves the row and column of the rotation axis untouched; only
    // the four elements of the turning plane change.
    mat3Identity (out);
    out->m[4] = std::cos (angle);
    out->m[5] = std::sin (angle);
    out->m[7] = -std::sin (angle);
    out->m[8] = std::cos (angle);
    return out;
}

SxMat3* mat3RotationY (SxMat3* out, float angle)
{
    mat3Identity (out);
    out->m[0] = std::cos (angle);
    out->m[2] = -std::sin (angle);
    out->m[6] = std::sin (angle);
    out->m[8] = std::cos (angle);
    return out;
}

SxMat3* mat3RotationZ (SxMat3* out, float angle)
{
    mat3Identity (out);
    out->m[0] = std::cos (angle);
    out->m[1] = -std::sin (angle);
    out->m[3] = std::sin (angle);
    out->m[4] = std::cos (angle);
    return out;
}

SxMat3* mat3Rotation2d (SxMat3* out, float angle)
{
    mat3Identity (out);
    // The first column is (cos, sin), so vec2Transform takes (1, 0) to (0, 1) for a quarter turn.
    out->m[0] = std::cos (angle);
    out->m[1] = std::sin (angle);
    out->m[3] = -std::sin (angle);
    out->m[4] = std::cos (angle);
    return out;
}

SxMat3* mat3Scaling (SxMat3* out, float x, float y)
{
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = x;
    out->m[4] = y;
    // Keeps the third coordinate at 1, so the scaling combines with mat3Translation in a product.
    out->m[8] = 1.0f;
    return out;
}

SxMat3* mat3Translation (SxMat3* out, float x, float y)
{
    mat3Identity (out);
    out->m[6] = x;
    out->m[7] = y;
    return out;
}

SxMat3* mat3FromQuaternion (SxMat3* out, const SxQuaternion* q)
{
    if (out == nullptr || q == nullptr)
        return nullptr;
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    out->m[0] = 1.0f - 2.0f * (y * y + z * z);
    out->m[1] = 2.0f * (x * y - w * z);
    out->m[2] = 2.0f * (w * y + x * z);
    out->m[3] = 2.0f * (w * z + x * y);
    out->m[4] = 1.0f - 2.0f * (x * x + z * z);
    out->m[5] = 2.0f * (y * z - w * x);
    out->m[6] = 2.0f * (x * z - w * y);
    out->m[7] = 2.0f * (y * z + w * x);
    out->m[8] = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

SxVec3* mat3ToAxisAngle (SxVec3* axis, float* angle, const SxMat3* m)
{
    SxQuaternion q;
    // Goes through the quaternion, so the special cases of quatToAxisAngle apply: a very small
    // turn comes back as angle 0 about z. A null matrix returns null with both outputs untouched.
    if (quatFromMat3 (&q, m) == nullptr)
        return nullptr;
    quatToAxisAngle (&q, axis, angle);
    return axis;
}

//==============================================================================
SxMat4* mat4Assign (SxMat4* out, const SxMat4* m)
{
    if (out != m)
        *out = *m;
    return out;
}

SxMat4* mat4Identity (SxMat4* out)
{
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
    return out;
}

bool mat4IsIdentity (const SxMat4* m)
{
    SxMat4 identity;
    mat4Identity (&identity);
    // Exact to the bit, like mat3IsIdentity; mat4AreEqual is the test with a tolerance.
    return std::memcmp (m->m, identity.m, sizeof (identity.m)) == 0;
}

bool mat4AreEqual (const SxMat4* a, const SxMat4* b)
{
    for (int i = 0; i < 16; ++i)
        if (! almostEqual (a->m[i], b->m[i]))
            return false;
    return true;
}

SxMat4* mat4Transpose (SxMat4* out, const SxMat4* m)
{
    // As with mat3Transpose, out and m must be different matrices.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[4 * c + r] = m->m[4 * r + c];
    return out;
}

SxMat4* mat4Multiply (SxMat4* out, const SxMat4* a, const SxMat4* b)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            // Element (r, c) is row r of a times column c of b. Each result is stored at once
            // while later ones still read a and b, so out must be separate storage; mat4LookAt
            // passes two local matrices for this reason.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[4 * k + r] * b->m[4 * c + k];
            out->m[4 * c + r] = sum;
        }
    return out;
}

SxMat4* mat4Inverse (SxMat4* out, const SxMat4* m)
{
    // Gauss-Jordan with full pivoting; element (row, column) is [row + 4 column].
    SxMat4 a = *m;
    SxMat4 b;
    mat4Identity (&b);
    auto at = [] (SxMat4& x, int row, int column) -> float& { return x.m[row + 4 * column]; };

    // Marks the rows and columns already used as pivots; after the row swap below a pivot lies on
    // the diagonal, so one flag per index serves for both.
    int pivoted[4] = { 0, 0, 0, 0 };
    int rowOf[4], columnOf[4];

    for (int step = 0; step < 4; ++step)
    {
        float largest = 0.0f;
        int pivotRow = 0, pivotColumn = 0;
        for (int r = 0; r < 4; ++r)
        {
            if (pivoted[r])
                continue;
            for (int c = 0; c < 4; ++c)
            {
                if (pivoted[c])
                    continue;
                const float v = std::fabs (at (a, r, c));
                // The comparison includes equality, so a remaining block of zeros still yields a
                // pivot position, and its zero value is caught below. Taking the largest candidate
                // keeps rounding errors small.
                if (v >= largest)
                {
                    largest = v;
                    pivotRow = r;
                    pivotColumn = c;
                }
            }
        }
        pivoted[pivotColumn] = 1;

        // Moves the pivot onto the diagonal. The swap is recorded in rowOf and columnOf because it
        // has to be undone on the finished inverse.
        if (pivotRow != pivotColumn)
            for (int c = 0; c < 4; ++c)
            {
                std::swap (at (a, pivotRow, c), at (a, pivotColumn, c));
                std::swap (at (b, pivotRow, c), at (b, pivotColumn, c));
            }
        rowOf[step] = pivotRow;
        columnOf[step] = pivotColumn;

        const float pivot = at (a, pivotColumn, pivotColumn);
        // No usable pivot is left, so the matrix is singular. Work was done on a copy and out has
        // not been touched.
        if (pivot == 0.0f)
            return nullptr;

        const float inverse = 1.0f / pivot;
        // The inverse is built inside a itself: putting 1 here before scaling leaves the
        // reciprocal in the pivot's place. A pivot of 2 ends up as 0.5.
        at (a, pivotColumn, pivotColumn) = 1.0f;
        for (int c = 0; c < 4; ++c)
        {
            at (a, pivotColumn, c) *= inverse;
            at (b, pivotColumn, c) *= inverse;
        }

        for (int r = 0; r < 4; ++r)
        {
            if (r == pivotColumn)
                continue;
            // The factor is saved before its cell is cleared, since the cell then collects its
            // part of the inverse in the loop below.
            const float factor = at (a, r, pivotColumn);
            at (a, r, pivotColumn) = 0.0f;
            for (int c = 0; c < 4; ++c)
            {
                at (a, r, c) -= at (a, pivotColumn, c) * factor;
                at (b, r, c) -= at (b, pivotColumn, c) * factor;
            }
        }
    }

    // Row swaps on the input amount to column swaps on the inverse. They are undone from last to
    // first, because later swaps acted on the result of earlier ones.
    for (int step = 3; step >= 0; --step)
        if (rowOf[step] != columnOf[step])
            for (int r = 0; r < 4; ++r)
                std::swap (at (a, r, rowOf[step]), at (a, r, columnOf[step]));

    *out = a;
    return out;
}

SxMat4* mat4RotationX (SxMat4* out, float angle)
{
    // Turns y towards z for a positive angle in radians; column 1 becomes (0, cos, sin).
    mat4Identity (out);
    out->m[5] = std::cos (angle);
    out->m[6] = std::sin (angle);
    out->m[9] = -std::sin (angle);
    out->m[10] = std::cos (angle);
    return out;
}

SxMat4* mat4RotationY (SxMat4* out, float angle)
{
    mat4Identity (out);
    out->m[0] = std::cos (angle);
    // The sine's sign is opposite to that in the X and Z versions at the matching place, because a
    // positive turn about y takes z towards x.
    out->m[2] = -std::sin (angle);
    out->m[8] = std::sin (angle);
    out->m[10] = std::cos (angle);
    return out;
}

SxMat4* mat4RotationZ (SxMat4* out, float angle)
{
    mat4Identity (out);
    // The x axis goes to (cos, sin, 0), the same sense as mat4RotationAxisAngle about (0, 0, 1).
    out->m[0] = std::cos (angle);
    out->m[1] = std::sin (angle);
    out->m[4] = -std::sin (angle);
    out->m[5] = std::cos (angle);
    return out;
}

SxMat4* mat4RotationAxisAngle (SxMat4* out, const SxVec3* axis, float angle)
{
    SxVec3 n;
    // The axis may have any length other than 0, since it is normalised here first.
    vec3Normalize (&n, axis);
    SxMat3 r;
    mat3RotationAxisAngle (&r, &n, angle);
    std::memset (out->m, 0, sizeof (out->m));
    // The 3 x 3 columns are three apart and the 4 x 4 ones four apart, so the elements must be
    // copied one by one.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            out->m[4 * c + row] = r.m[3 * c + row];
    out->m[15] = 1.0f;
    return out;
}

SxMat4* mat4RotationPitchYawRoll (SxMat4* out, float pitch, float yaw, float roll)
{
    // Angles are in radians, while quatFromYawPitchRoll takes degrees. The products are formed in
    // double and rounded once on storing. The result is the transpose of mat4RotationZ (roll)
    // times mat4RotationY (yaw) times mat4RotationX (pitch).
    const double cp = std::cos ((double) pitch), sp = std::sin ((double) pitch);
    const double cy = std::cos ((double) yaw), sy = std::sin ((double) yaw);
    const double cr = std::cos ((double) roll), sr = std::sin ((double) roll);
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = (float) (cy * cr);
    out->m[4] = (float) (cy * sr);
    out->m[8] = (float) (-sy);
    out->m[1] = (float) (sy * sp * cr - sr * cp);
    out->m[5] = (float) (sy * sp * sr + cr * cp);
    out->m[9] = (float) (sp * cy);
    out->m[2] = (float) (sy * cp * cr + sr * sp);
    out->m[6] = (float) (sy * cp * sr - cr * sp);
    out->m[10] = (float) (cp * cy);
    out->m[15] = 1.0f;
    return out;
}

SxMat4* mat4FromQuaternion (SxMat4* out, const SxQuaternion* q)
{
    // Expects a unit quaternion and does not normalise it; another length would distort the
    // matrix. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives m[0] = 0 and m[1] = 1,
    // matching mat4RotationZ.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = 1.0f - 2.0f * (y * y + z * z);
    out->m[1] = 2.0f * (x * y + w * z);
    out->m[2] = 2.0f * (x * z - w * y);
    out->m[4] = 2.0f * (x * y - w * z);
    out->m[5] = 1.0f - 2.0f * (x * x + z * z);
    out->m[6] = 2.0f * (y * z + w * x);
    out->m[8] = 2.0f * (x * z + w * y);
    out->m[9] = 2.0f * (y * z - w * x);
    out->m[10] = 1.0f - 2.0f * (x * x + y * y);
    out->m[15] = 1.0f;
    return out;
}

SxMat4* mat4FromRotationTranslation (SxMat4* out, const SxMat3* rotation, const SxVec3* translation)
{
    // A point transformed by the result is rotated first and then moved, so the translation is not
    // itself rotated.
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out->m[4 * c + r] = rotation->m[3 * c + r];
        out->m[4 * c + 3] = 0.0f;
    }
    out->m[12] = translation->x;
    out->m[13] = translation->y;
    out->m[14] = translation->z;
    out->m[15] = 1.0f;
    return out;
}

SxMat3* mat4ExtractRotation (SxMat3* out, const SxMat4* m)
{
    // Copies the upper left block as it stands, including any scale; nothing is normalised.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out->m[3 * c + r] = m->m[4 * c + r];
    return out;
}

SxVec3* mat4ToAxisAngle (SxVec3* axis, float* angle, const SxMat4* m)
{
    SxMat3 r;
    // The matrix should hold rotation only, since a scale would pass unchanged into the quaternion
    // conversion.
    mat4ExtractRotation (&r, m);
    return mat3ToAxisAngle (axis, angle, &r);
}

SxMat4* mat4Scaling (SxMat4* out, float x, float y, float z)
{
    mat4Identity (out);
    out->m[0] = x;
    out->m[5] = y;
    out->m[10] = z;
    return out;
}

SxMat4* mat4Translation (SxMat4* out, float x, float y, float z)
{
    mat4Identity (out);
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
    return out;
}

SxVec3* mat4GetRightVec3 (SxVec3* out, const SxMat4* m)
{
    // The first column is where the matrix sends the x axis; normalising removes the scale. The up
    // and forward versions do the same with the second and third columns, for y and z.
    const SxVec3 v { m->m[0], m->m[1], m->m[2] };
    return vec3Normalize (out, &v);
}

SxVec3* mat4GetUpVec3 (SxVec3* out, const SxMat4* m)
{
    const SxVec3 v { m->m[4], m->m[5], m->m[6] };
    return vec3Normalize (out, &v);
}

SxVec3* mat4GetForwardVec3 (SxVec3* out, const SxMat4* m)
{
    const SxVec3 v { m->m[8], m->m[9], m->m[10] };
    return vec3Normalize (out, &v);
}

SxMat4* mat4Perspective (SxMat4* out, float fovYDegrees, float aspect, float zNear, float zFar)
{
    const float r = degreesToRadians (fovYDegrees * 0.5f);
    const float delta = zFar - zNear;
    const float s = std::sin (r);
    // Equal depth limits, a zero field of view or a zero aspect would divide by zero; null is
    // returned and out keeps its contents.
    if (delta == 0.0f || s == 0.0f || aspect == 0.0f)
        return nullptr;
    const float cotangent = std::cos (r) / s;
    std::memset (out->m, 0, sizeof (out->m));
    out->m[0] = cotangent / aspect;
    out->m[5] = cotangent;
    // Depth runs from -1 at the near plane to 1 at the far plane after the divide by w = -z. With
    // near 1 and far 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    out->m[10] = -(zFar + zNear) / delta;
    out->m[11] = -1.0f;
    out->m[14] = -2.0f * zNear * zFar / delta;
    return out;
}

SxMat4* mat4Orthographic (SxMat4* out, float left, float right, float bottom, float top, float zNear, float zFar)
{
    std::memset (out->m, 0, sizeof (out->m));
    // Maps each range to -1..1: for left 0 and right 800 the scale is 0.0025 and the offset -1, so
    // x = 800 lands on 1. The two limits of a range must differ, as they are divided by without a
    // test.
    out->m[0] = 2.0f / (right - left);
    out->m[5] = 2.0f / (top - bottom);
    out->m[10] = -2.0f / (zFar - zNear);
    out->m[12] = -(right + left) / (right - left);
    out->m[13] = -(top + bottom) / (top - bottom);
    out->m[14] = -(zFar + zNear) / (zFar - zNear);
    out->m[15] = 1.0f;
    return out;
}

SxMat4* mat4LookAt (SxMat4* out, const SxVec3* eye, const SxVec3* centre, const SxVec3* up)
{
    SxVec3 f, u, s, uu;
    // Builds a right-handed view basis: f looks forward, s points right and uu is the true up. The
    // given up may lean, since uu is recomputed, but it must not be parallel to the view
    // direction, or the cross product vanishes and the rotation loses its axes.
    vec3Subtract (&f, centre, eye);
    vec3Normalize (&f, &f);
    vec3Normalize (&u, up);
    vec3Cross (&s, &f, &u);
    vec3Normalize (&s, &s);
    vec3Cross (&uu, &s, &f);

    SxMat4 rotation;
    std::memset (rotation.m, 0, sizeof (rotation.m));
    rotation.m[0] = s.x;
    rotation.m[4] = s.y;
    rotation.m[8] = s.z;
    rotation.m[1] = uu.x;
    rotation.m[5] = uu.y;
    rotation.m[9] = uu.z;
    // The viewer looks down -z, hence the negated forward vector. With the eye at (0, 0, 5)
    // looking at the origin, the origin ends up at z = -5.
    rotation.m[2] = -f.x;
    rotation.m[6] = -f.y;
    rotation.m[10] = -f.z;
    rotation.m[15] = 1.0f;

    SxMat4 translation;
    mat4Translation (&translation, -eye->x, -eye->y, -eye->z);
    // The translation stands on the right so that the eye moves to the origin before the axes are
    // turned.
    return mat4Multiply (out, &rotation, &translation);
}

SxPlane* mat4ExtractPlane (SxPlane* out, const SxMat4* mat, int index)
{
    const float* m = mat->m;
    // Expects 0 to 5: pairs belong to x, y and z, the even index giving the -w side and the odd
    // one the +w side. For a projection such as mat4Perspective these are left, right, bottom,
    // top, near and far.
    const int row = index / 2;
    const float sign = (index % 2 == 0) ? 1.0f : -1.0f;
    // Adds to or subtracts from the bottom row, so points inside the clip volume give values of 0
    // or more and the normal points inwards.
    out->a = m[3] + sign * m[row];
    out->b = m[7] + sign * m[4 + row];
    out->c = m[11] + sign * m[8 + row];
    out->d = m[15] + sign * m[12 + row];
    // Dividing all four by the normal's length makes planeDotCoord return a true distance.
    const float l = inverseLength (std::sqrt (out->a * out->a + out->b * out->b + out->c * out->c));
    out->a *= l;
    out->b *= l;
    out->c *= l;
    out->d *= l;
    return out;
}

// Row and column count from 0; the x translation is row 0, column 3, which is element 12. Indices
// are not checked.
float mat4GetElement (const SxMat4* m, int row, int column) { return m->m[row + 4 * column]; }
void mat4SetElement (SxMat4* m, int row, int column, float value) { m->m[row + 4 * column] = value; }

void mat4SwapElements (SxMat4* m, int row1, int column1, int row2, int column2)
{
    std::swap (m->m[row1 + 4 * column1], m->m[row2 + 4 * column2]);
}

//==============================================================================
SxQuaternion* quatFill (SxQuaternion* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

SxQuaternion* quatAssign (SxQuaternion* out, const SxQuaternion* q)
{
    if (out != q)
        *out = *q;
    return out;
}

SxQuaternion* quatIdentity (SxQuaternion* out) { return quatFill (out, 0.0f, 0.0f, 0.0f, 1.0f); }

bool quatIsIdentity (const SxQuaternion* q)
{
    // Exact comparison; (0, 0, 0, -1), which stands for the same rotation, is not accepted.
    return q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f;
}

// For a unit quaternion this is already the opposite rotation.
SxQuaternion* quatConjugate (SxQuaternion* out, const SxQuaternion* q) { return quatFill (out, -q->x, -q->y, -q->z, q->w); }
float quatDot (const SxQuaternion* a, const SxQuaternion* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }
float quatLength (const SxQuaternion* q) { return std::sqrt (quatLengthSq (q)); }
float quatLengthSq (const SxQuaternion* q) { return quatDot (q, q); }

SxQuaternion* quatNormalize (SxQuaternion* out, const SxQuaternion* q)
{
    const float l = inverseLength (quatLength (q));
    return quatFill (out, q->x * l, q->y * l, q->z * l, q->w * l);
}

SxQuaternion* quatInverse (SxQuaternion* out, const SxQuaternion* q)
{
    const float l = quatLength (q);
    // A quaternion this short has no dependable direction, so all zeros are returned instead of
    // dividing by it.
    if (l <= kSxMathEpsilon)
        return quatFill (out, 0.0f, 0.0f, 0.0f, 0.0f);
    const float s = 1.0f / l;
    return quatFill (out, -q->x * s, -q->y * s, -q->z * s, q->w * s);
}

SxQuaternion* quatAdd (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b)
{
    return quatFill (out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

SxQuaternion* quatScale (SxQuaternion* out, const SxQuaternion* q, float s)
{
    return quatFill (out, q->x * s, q->y * s, q->z * s, q->w * s);
}

SxQuaternion* quatMultiply (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b)
{
    // The Hamilton product: used with quatMultiplyVec3, the result applies b first and then a, so
    // swapping the arguments generally changes the rotation.
    return quatFill (out,
                     a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y,
                     a->w * b->y - a->x * b->z + a->y * b->w + a->z * b->x,
                     a->w * b->z + a->x * b->y - a->y * b->x + a->z * b->w,
                     a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z);
}

SxQuaternion* quatRotationAxisAngle (SxQuaternion* out, const SxVec3* axis, float angle)
{
    // Half the angle enters, because rotating a vector applies the quaternion twice. The axis must
    // have unit length; a quarter turn about z gives (0, 0, 0.7071, 0.7071).
    const float s = std::sin (angle * 0.5f);
    return quatFill (out, axis->x * s, axis->y * s, axis->z * s, std::cos (angle * 0.5f));
}

SxQuaternion* quatFromYawPitchRoll (SxQuaternion* out, float yaw, float pitch, float roll)
{
    // Angles are in degrees. The result is the product of roll about z, yaw about y and pitch
    // about x, in that order, so a vector is pitched first and rolled last.
    const float ey = degreesToRadians (yaw) * 0.5f;
    const float ex = degreesToRadians (pitch) * 0.5f;
    const float ez = degreesToRadians (roll) * 0.5f;
    const float cx = std::cos (ex), sx = std::sin (ex);
    const float cy = std::cos (ey), sy = std::sin (ey);
    const float cz = std::cos (ez), sz = std::sin (ez);
    quatFill (out,
              cz * cy * sx - sz * sy * cx,
              sx * cy * sz + sy * cx * cz,
              cy * cx * sz - sy * sx * cz,
              sz * sy * sx + cz * cy * cx);
    // Only removes rounding drift, as the product of three unit quaternions already has length 1.
    return quatNormalize (out, out);
}

SxQuaternion* quatFromMat3 (SxQuaternion* out, const SxMat3* mat)
{
    if (out == nullptr || mat == nullptr)
        return nullptr;
    const float* m = mat->m;
    // For a rotation matrix t is 4 w squared, so s below is 4 w and the differences of mirrored
    // elements, each 4 w times a component, give x, y and z. The identity has t = 4, s = 4 and w =
    // 1.
    const float t = m[0] + m[4] + m[8] + 1.0f;
    if (t > kSxMathEpsilon)
    {
        const float s = 2.0f * std::sqrt (t);
        return quatFill (out, (m[5] - m[7]) / s, (m[6] - m[2]) / s, (m[1] - m[3]) / s, s / 4.0f);
    }
    // Near a half turn w is close to 0 and would be a poor divisor, so the largest diagonal
    // element selects the component to solve for first. A half turn about x has the diagonal 1,
    // -1, -1, which gives s = 4 and x = 1.
    if (m[0] > m[4] && m[0] > m[8])
    {
        const float s = 2.0f * std::sqrt (m[0] + 1.0f - m[4] - m[8]);
        return quatFill (out, s / 4.0f, (m[1] + m[3]) / s, (m[2] + m[6]) / s, (m[5] - m[7]) / s);
    }
    if (m[4] > m[8])
    {
        const float s = 2.0f * std::sqrt (m[4] + 1.0f - m[0] - m[8]);
        return quatFill (out, (m[1] + m[3]) / s, s / 4.0f, (m[5] + m[7]) / s, (m[6] - m[2]) / s);
    }
    const float s = 2.0f * std::sqrt (m[8] + 1.0f - m[0] - m[4]);
    return quatFill (out, (m[2] + m[6]) / s, (m[5] + m[7]) / s, s / 4.0f, (m[1] - m[3]) / s);
}

SxQuaternion* quatSlerp (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b, float t)
{
    if (a->x == b->x && a->y == b->y && a->z == b->z && a->w == b->w)
        return quatAssign (out, a);

    // The cosine of the angle between the two, provided that both have unit length; k2 is then the
    // squared sine. The negated test below also catches a cosine rounded slightly past 1 and
    // values that are not numbers.
    const float c = quatDot (a, b);
    const float k2 = 1.0f - c * c;
    if (! (k2 > 1.0e-12f))
    {
        // No arc between them: nearly equal quaternions blend linearly;
        // opposite ones are the same rotation, so the nearer end is taken.
        if (c > 0.0f)
        {
            SxQuaternion r;
            quatFill (&r, a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t,
                      a->z + (b->z - a->z) * t, a->w + (b->w - a->w) * t);
            return quatAssign (out, &r);
        }
        return quatAssign (out, t < 0.5f ? a : b);
    }

    const float theta = std::acos (c);
    const float k = std::sqrt (k2);
    // The weights follow the arc at constant speed: t = 0 gives 0 and 1, and the middle of a right
    // angle gives 0.7071 to both. The arc runs to b as given, also for a negative c.
    const float wb = std::sin (theta * t) / k;
    const float wa = std::sin (theta * (1.0f - t)) / k;
    SxQuaternion r;
    quatFill (&r, b->x * wb + a->x * wa, b->y * wb + a->y * wa, b->z * wb + a->z * wa, b->w * wb + a->w * wa);
    return quatAssign (out, &r);
}

void quatToAxisAngle (const SxQuaternion* q, SxVec3* axis, float* angle)
{
    // The quaternion must have unit length, as w is read as the cosine of half the angle and needs
    // to lie within -1..1.
    const float a = std::acos (q->w);
    const float s = std::sqrt (q->x * q->x + q->y * q->y + q->z * q->z);
    if ((s > -kSxMathEpsilon && s < kSxMathEpsilon) || (s > 6.267559f && s < 6.298809f))
    {
        *angle = 0.0f;
        vec3Fill (axis, 0.0f, 0.0f, 1.0f);
        return;
    }
    *angle = 2.0f * a;
    // The vector part is the axis times the sine of half the angle, so dividing by its length s
    // recovers the axis.
    vec3Fill (axis, q->x / s, q->y / s, q->z / s);
    vec3Normalize (axis, axis);
}

SxQuaternion* quatRotationBetweenVec3 (SxQuaternion* out, const SxVec3* from, const SxVec3* to, const SxVec3* fallbackAxis)
{
    SxVec3 a, b;
    vec3Normalize (&a, from);
    vec3Normalize (&b, to);
    const float d = vec3Dot (&a, &b);
    // Same direction, where rounding may push the dot product just past 1. A zero vector gives d =
    // 0 and a zero cross product instead, and also ends as the identity through the branch below.
    if (d >= 1.0f)
        return quatIdentity (out);

    if (d >= -0.999999f)
    {
        // This is twice the cosine of half the angle, which yields the half-angle form without
        // trigonometric calls. From x to y, d = 0 and s = 1.4142, so z and w both become 0.7071.
        const float s = std::sqrt ((1.0f + d) * 2.0f);
        SxVec3 c;
        vec3Cross (&c, &a, &b);
        quatFill (out, c.x / s, c.y / s, c.z / s, s * 0.5f);
        return quatNormalize (out, out);
    }

    // Opposite directions have no unique axis and their cross product vanishes, so a half turn
    // about a chosen axis is built; half of that turn is the 1.570796 used here.
    const float sine = std::sin (1.570796f), cosine = std::cos (1.570796f);
    // The caller's axis is used as it is, so it should have unit length and be perpendicular to
    // from.
    if (fallbackAxis != nullptr && vec3LengthSq (fallbackAxis) >= kSxMathEpsilon)
        return quatFill (out, fallbackAxis->x * sine, fallbackAxis->y * sine, fallbackAxis->z * sine, cosine);

    const SxVec3 unitX { 1.0f, 0.0f, 0.0f }, unitY { 0.0f, 1.0f, 0.0f };
    SxVec3 axis;
    vec3Cross (&axis, &unitX, from);
    // When from lies almost along x the first cross product is too short to give a direction, and
    // y takes the place of x.
    if (vec3LengthSq (&axis) < kSxMathEpsilon)
        vec3Cross (&axis, &unitY, from);
    vec3Normalize (&axis, &axis);
    return quatFill (out, axis.x * sine, axis.y * sine, axis.z * sine, cosine);
}

SxVec3* quatMultiplyVec3 (SxVec3* out, const SxQuaternion* q, const SxVec3* v)
{
    const SxVec3 qv { q->x, q->y, q->z };
    SxVec3 uv, uuv;
    // Rotates with two cross products instead of building a matrix: v + 2 w (q x v) + 2 q x (q x
    // v). This holds for unit quaternions.
    vec3Cross (&uv, &qv, v);
    vec3Cross (&uuv, &qv, &uv);
    const float w2 = 2.0f * q->w;
    return vec3Fill (out, v->x + uv.x * w2 + uuv.x * 2.0f, v->y + uv.y * w2 + uuv.y * 2.0f, v->z + uv.z * w2 + uuv.z * 2.0f);
}

//==============================================================================
float planeDot (const SxPlane* p, const SxVec4* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }
// Taken with w = 1, so it is the signed distance when the plane's normal has unit length.
// planeDotNormal drops d, as befits a direction.
float planeDotCoord (const SxPlane* p, const SxVec3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float planeDotNormal (const SxPlane* p, const SxVec3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

SxPlane* planeFromPointNormal (SxPlane* out, const SxVec3* point, const SxVec3* normal)
{
    out->a = normal->x;
    out->b = normal->y;
    out->c = normal->z;
    // Chosen so that the given point evaluates to 0. The normal is stored without normalising, so
    // distances scale with its length.
    out->d = -vec3Dot (normal, point);
    return out;
}

SxPlane* planeFromPoints (SxPlane* out, const SxVec3* p1, const SxVec3* p2, const SxVec3* p3)
{
    SxVec3 e1, e2, n;
    vec3Subtract (&e1, p2, p1);
    vec3Subtract (&e2, p3, p1);
    // Points running counter-clockwise face the viewer: (0, 0, 0), (1, 0, 0), (0, 1, 0) give the
    // normal +z. Three points on a line give a zero normal, and planeClassifyPoint then answers 2
    // everywhere.
    vec3Cross (&n, &e1, &e2);
    vec3Normalize (&n, &n);
    return planeFromPointNormal (out, p1, &n);
}

SxPlane* planeNormalize (SxPlane* out, const SxPlane* p)
{
    // Scaling d along with the normal keeps the plane in place: (0, 0, 2, -6) becomes (0, 0, 1,
    // -3), still z = 3.
    const float l = inverseLength (std::sqrt (p->a * p->a + p->b * p->b + p->c * p->c));
    out->a = p->a * l;
    out->b = p->b * l;
    out->c = p->c * l;
    out->d = p->d * l;
    return out;
}

int planeClassifyPoint (const SxPlane* p, const SxVec3* point)
{
    // Returns 0 in front, on the side the normal points to, 1 behind and 2 on the plane. The
    // margin of 0.001 is a distance only when the normal has unit length.
    const float s = planeDotCoord (p, point);
    if (s > 0.001f)
        return 0;
    if (s < -0.001f)
        return 1;
    return 2;
}

bool box3ContainsPoint (const SxVec3* point, const SxBox3* box)
{
    // Points on the faces count as inside. A box whose min exceeds its max on some axis contains
    // nothing.
    return point->x >= box->min.x && point->x <= box->max.x
        && point->y >= box->min.y && point->y <= box->max.y
        && point->z >= box->min.z && point->z <= box->max.z;
}

SxBox3* box3Assign (SxBox3* out, const SxBox3* box)
{
    if (out != box)
        *out = *box;
    return out;
}
