#pragma once

// Single-precision linear algebra for 2-D and 3-D work: vectors, 3 x 3 and
// 4 x 4 column-major matrices (element (row r, column c) of an SxMat4 is
// m[4c + r]; vectors are columns, A·B applies B first), quaternions (w is
// the scalar part), planes and boxes.
//
// Every operation that makes a vector, matrix, quaternion or plane takes the
// output first and returns it, or returns nullptr where the result does not
// exist (a singular matrix, a degenerate projection, a missing argument).
// Only the element-wise vector operations (fill, assign, add, subtract,
// scale, normalise, cross) may write into one of their own inputs.
//
// Approximate comparisons use a tolerance of 1/64. Angles are radians except
// the field of view of mat4Perspective and the angles of quatFromYawPitchRoll
// (degrees). Normalising a zero vector or quaternion gives zero.

#include "core/geometry/SxGeometry.h"

struct SxVec2 { float x, y; };
struct SxVec3 { float x, y, z; };
struct SxVec4 { float x, y, z, w; };
struct SxQuaternion { float x, y, z, w; };
struct SxPlane { float a, b, c, d; };
struct SxMat3 { float m[9]; };
struct SxMat4 { float m[16]; };
struct SxBox3 { SxVec3 min, max; };

constexpr float kSxMathEpsilon = 1.0f / 64.0f;

// Scalars (square(x) = x·x comes from core/geometry/SxGeometry.h)
float degreesToRadians (float degrees);  // x 0.017453
float radiansToDegrees (float radians);  // x 57.29578
float minFloat (float a, float b);
float maxFloat (float a, float b);
bool almostEqual (float a, float b);

// 2-D vectors
SxVec2* vec2Fill (SxVec2* out, float x, float y);
float vec2Length (const SxVec2* v);
float vec2LengthSq (const SxVec2* v);
SxVec2* vec2Normalize (SxVec2* out, const SxVec2* v);
SxVec2* vec2Add (SxVec2* out, const SxVec2* a, const SxVec2* b);
SxVec2* vec2Subtract (SxVec2* out, const SxVec2* a, const SxVec2* b);
float vec2Dot (const SxVec2* a, const SxVec2* b);
SxVec2* vec2Scale (SxVec2* out, const SxVec2* v, float s);
bool vec2AreEqual (const SxVec2* a, const SxVec2* b);
// v through an SxMat3 as a 2-D affine map.
SxVec2* vec2Transform (SxVec2* out, const SxVec2* v, const SxMat3* m);

// 3-D vectors
SxVec3* vec3Fill (SxVec3* out, float x, float y, float z);
float vec3Length (const SxVec3* v);
float vec3LengthSq (const SxVec3* v);
SxVec3* vec3Normalize (SxVec3* out, const SxVec3* v);
SxVec3* vec3Add (SxVec3* out, const SxVec3* a, const SxVec3* b);
SxVec3* vec3Subtract (SxVec3* out, const SxVec3* a, const SxVec3* b);
float vec3Dot (const SxVec3* a, const SxVec3* b);
SxVec3* vec3Scale (SxVec3* out, const SxVec3* v, float s);
bool vec3AreEqual (const SxVec3* a, const SxVec3* b);
SxVec3* vec3Cross (SxVec3* out, const SxVec3* a, const SxVec3* b);
SxVec3* vec3Assign (SxVec3* out, const SxVec3* v);
SxVec3* vec3Zero (SxVec3* out);
SxVec3* vec3Transform (SxVec3* out, const SxVec3* v, const SxMat4* m);        // w = 1, no division
SxVec3* vec3TransformNormal (SxVec3* out, const SxVec3* v, const SxMat4* m);  // no translation
SxVec3* vec3TransformCoord (SxVec3* out, const SxVec3* v, const SxMat4* m);   // divided by w
SxVec3* vec3InverseTransform (SxVec3* out, const SxVec3* v, const SxMat4* m); // rigid matrices only
SxVec3* vec3InverseTransformNormal (SxVec3* out, const SxVec3* v, const SxMat4* m);

// 4-D vectors
SxVec4* vec4Fill (SxVec4* out, float x, float y, float z, float w);
float vec4Length (const SxVec4* v);
float vec4LengthSq (const SxVec4* v);
SxVec4* vec4Normalize (SxVec4* out, const SxVec4* v);
SxVec4* vec4Add (SxVec4* out, const SxVec4* a, const SxVec4* b);
SxVec4* vec4Subtract (SxVec4* out, const SxVec4* a, const SxVec4* b);
float vec4Dot (const SxVec4* a, const SxVec4* b);
SxVec4* vec4Scale (SxVec4* out, const SxVec4* v, float s); // the result has length s
bool vec4AreEqual (const SxVec4* a, const SxVec4* b);
SxVec4* vec4Assign (SxVec4* out, const SxVec4* v);
SxVec4* vec4Transform (SxVec4* out, const SxVec4* v, const SxMat4* m);
// out[i·outStride] = M·in[i·inStride] for i < count; strides count vectors.
SxVec4* vec4TransformArray (SxVec4* out, int outStride, const SxVec4* in, int inStride, const SxMat4* m, int count);

// 3 x 3 matrices
SxMat3* mat3Assign (SxMat3* out, const SxMat3* m);
SxMat3* mat3Identity (SxMat3* out);
bool mat3IsIdentity (const SxMat3* m);
bool mat3AreEqual (const SxMat3* a, const SxMat3* b);
SxMat3* mat3Transpose (SxMat3* out, const SxMat3* m);
float mat3Determinant (const SxMat3* m);
SxMat3* mat3Adjugate (SxMat3* out, const SxMat3* m);
SxMat3* mat3Inverse (SxMat3* out, float determinant, const SxMat3* m);
SxMat3* mat3Multiply (SxMat3* out, const SxMat3* a, const SxMat3* b);
SxMat3* mat3ScalarMultiply (SxMat3* out, const SxMat3* m, float s);
SxMat3* mat3RotationAxisAngle (SxMat3* out, const SxVec3* axis, float angle);
SxMat3* mat3RotationX (SxMat3* out, float angle);
SxMat3* mat3RotationY (SxMat3* out, float angle);
SxMat3* mat3RotationZ (SxMat3* out, float angle); // turns the opposite way to X and Y
SxMat3* mat3Rotation2d (SxMat3* out, float angle);
SxMat3* mat3Scaling (SxMat3* out, float x, float y);
SxMat3* mat3Translation (SxMat3* out, float x, float y);
SxMat3* mat3FromQuaternion (SxMat3* out, const SxQuaternion* q); // transposed against mat4FromQuaternion
SxVec3* mat3ToAxisAngle (SxVec3* axis, float* angle, const SxMat3* m);

// 4 x 4 matrices
SxMat4* mat4Assign (SxMat4* out, const SxMat4* m);
SxMat4* mat4Identity (SxMat4* out);
bool mat4IsIdentity (const SxMat4* m);
bool mat4AreEqual (const SxMat4* a, const SxMat4* b);
SxMat4* mat4Transpose (SxMat4* out, const SxMat4* m);
SxMat4* mat4Multiply (SxMat4* out, const SxMat4* a, const SxMat4* b);
SxMat4* mat4Inverse (SxMat4* out, const SxMat4* m);
SxMat4* mat4RotationX (SxMat4* out, float angle);
SxMat4* mat4RotationY (SxMat4* out, float angle);
SxMat4* mat4RotationZ (SxMat4* out, float angle);
SxMat4* mat4RotationAxisAngle (SxMat4* out, const SxVec3* axis, float angle);
// Each angle alone turns the opposite way to mat4RotationX, Y and Z.
SxMat4* mat4RotationPitchYawRoll (SxMat4* out, float pitch, float yaw, float roll);
SxMat4* mat4FromQuaternion (SxMat4* out, const SxQuaternion* q);
SxMat4* mat4FromRotationTranslation (SxMat4* out, const SxMat3* rotation, const SxVec3* translation);
SxMat3* mat4ExtractRotation (SxMat3* out, const SxMat4* m);
SxVec3* mat4ToAxisAngle (SxVec3* axis, float* angle, const SxMat4* m);
SxMat4* mat4Scaling (SxMat4* out, float x, float y, float z);
SxMat4* mat4Translation (SxMat4* out, float x, float y, float z);
SxVec3* mat4GetRightVec3 (SxVec3* out, const SxMat4* m);
SxVec3* mat4GetUpVec3 (SxVec3* out, const SxMat4* m);
SxVec3* mat4GetForwardVec3 (SxVec3* out, const SxMat4* m);
SxMat4* mat4Perspective (SxMat4* out, float fovYDegrees, float aspect, float zNear, float zFar);
SxMat4* mat4Orthographic (SxMat4* out, float left, float right, float bottom, float top, float zNear, float zFar);
SxMat4* mat4LookAt (SxMat4* out, const SxVec3* eye, const SxVec3* centre, const SxVec3* up);
// Clip plane 0..5 of a projection: left, right, bottom, top, near, far.
SxPlane* mat4ExtractPlane (SxPlane* out, const SxMat4* m, int index);
float mat4GetElement (const SxMat4* m, int row, int column);
void mat4SetElement (SxMat4* m, int row, int column, float value);
void mat4SwapElements (SxMat4* m, int row1, int column1, int row2, int column2);

// Quaternions
SxQuaternion* quatFill (SxQuaternion* out, float x, float y, float z, float w);
SxQuaternion* quatAssign (SxQuaternion* out, const SxQuaternion* q);
SxQuaternion* quatIdentity (SxQuaternion* out);
bool quatIsIdentity (const SxQuaternion* q);
SxQuaternion* quatConjugate (SxQuaternion* out, const SxQuaternion* q);
float quatDot (const SxQuaternion* a, const SxQuaternion* b);
float quatLength (const SxQuaternion* q);
float quatLengthSq (const SxQuaternion* q);
SxQuaternion* quatNormalize (SxQuaternion* out, const SxQuaternion* q);
SxQuaternion* quatInverse (SxQuaternion* out, const SxQuaternion* q);
SxQuaternion* quatAdd (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b);
SxQuaternion* quatScale (SxQuaternion* out, const SxQuaternion* q, float s);
SxQuaternion* quatMultiply (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b);
SxQuaternion* quatRotationAxisAngle (SxQuaternion* out, const SxVec3* axis, float angle);
SxQuaternion* quatFromYawPitchRoll (SxQuaternion* out, float yaw, float pitch, float roll);
SxQuaternion* quatFromMat3 (SxQuaternion* out, const SxMat3* m);
// No flip toward the shorter arc; nearly equal or opposite quaternions give
// a finite blend instead of dividing by zero.
SxQuaternion* quatSlerp (SxQuaternion* out, const SxQuaternion* a, const SxQuaternion* b, float t);
void quatToAxisAngle (const SxQuaternion* q, SxVec3* axis, float* angle);
SxQuaternion* quatRotationBetweenVec3 (SxQuaternion* out, const SxVec3* from, const SxVec3* to, const SxVec3* fallbackAxis);
SxVec3* quatMultiplyVec3 (SxVec3* out, const SxQuaternion* q, const SxVec3* v);

// Planes and boxes
float planeDot (const SxPlane* p, const SxVec4* v);
float planeDotCoord (const SxPlane* p, const SxVec3* v);
float planeDotNormal (const SxPlane* p, const SxVec3* v);
SxPlane* planeFromPointNormal (SxPlane* out, const SxVec3* point, const SxVec3* normal);
SxPlane* planeFromPoints (SxPlane* out, const SxVec3* p1, const SxVec3* p2, const SxVec3* p3);
SxPlane* planeNormalize (SxPlane* out, const SxPlane* p);
// 0 in front, 1 behind, 2 on the plane (within 0.001).
int planeClassifyPoint (const SxPlane* p, const SxVec3* point);
bool box3ContainsPoint (const SxVec3* point, const SxBox3* box);
SxBox3* box3Assign (SxBox3* out, const SxBox3* box);
