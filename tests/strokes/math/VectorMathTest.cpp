/*
 * Tests the vector, matrix, quaternion, plane and box functions, mainly at the places where
 * conventions and limits matter: which way a rotation turns, how wide a tolerance is, and what
 * singular or zero input returns. The functions write through their first argument, and several
 * return null to refuse their input, so tests check the return value before using the result.
 * Where GLM is available, random inputs are also compared with it, which pins down element order,
 * argument order and handedness.
 */
#include "strokes/math/SxVectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#if LUMETRA_HAVE_GLM
 #include <glm/glm.hpp>
 #include <glm/gtc/matrix_transform.hpp>
 #include <glm/gtc/quaternion.hpp>
 #include <glm/gtc/type_ptr.hpp>
#endif

namespace
{
constexpr float pi = 3.14159265358979f;

// The tolerance is absolute and applies to each element, so callers must widen it when the
// elements are large.
void expectMat4Near (const SxMat4& a, const SxMat4& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST (VectorMathTest, RotationsTurnTheWayTheirTablesSay)
{
    const SxVec3 x { 1, 0, 0 }, y { 0, 1, 0 };
    SxVec3 c;
    // x cross y = +z fixes the system as right-handed. The inputs are only zeros and ones, so
    // exact comparison is fine.
    vec3Cross (&c, &x, &y);
    EXPECT_EQ (c.x, 0.0f);
    EXPECT_EQ (c.y, 0.0f);
    EXPECT_EQ (c.z, 1.0f);

    struct Case
    {
        const char* name;
        SxVec2 expected;
        // A pointer to the maker lets both rotations run through the same check with different
        // expected signs.
        SxMat3* (*make) (SxMat3*, float);
    };
    // The 3 x 3 Z rotation deliberately turns the other way to the 2-D one.
    const Case cases[] = { { "mat3RotationZ", { 0, -1 }, mat3RotationZ }, { "mat3Rotation2d", { 0, 1 }, mat3Rotation2d } };
    for (const Case& k : cases)
    {
        SxMat3 m;
        k.make (&m, pi / 2);
        const SxVec2 v { 1, 0 };
        SxVec2 r;
        vec2Transform (&r, &v, &m);
        EXPECT_NEAR (r.x, k.expected.x, 1e-6f) << k.name;
        EXPECT_NEAR (r.y, k.expected.y, 1e-6f) << k.name;
    }

    SxMat4 rz;
    mat4RotationZ (&rz, pi / 2);
    SxVec3 r;
    // The 4 x 4 Z rotation takes x to +y, like the 2-D one and unlike the 3 x 3 Z rotation above.
    vec3Transform (&r, &x, &rz);
    EXPECT_NEAR (r.x, 0.0f, 1e-6f);
    EXPECT_NEAR (r.y, 1.0f, 1e-6f);

    // Pitch, yaw and roll alone each turn against mat4RotationX, Y and Z.
    struct Single
    {
        float pitch, yaw, roll;
        SxMat4* (*plain) (SxMat4*, float);
    };
    const Single singles[] = { { 0.7f, 0, 0, mat4RotationX }, { 0, 0.7f, 0, mat4RotationY }, { 0, 0, 0.7f, mat4RotationZ } };
    for (const Single& s : singles)
    {
        SxMat4 pyr, opposite;
        mat4RotationPitchYawRoll (&pyr, s.pitch, s.yaw, s.roll);
        // Two of the three angles are zero, so the sum is just the one in use, and 0.7 is compared
        // with a plain turn of -0.7.
        s.plain (&opposite, -(s.pitch + s.yaw + s.roll));
        expectMat4Near (pyr, opposite, 1e-6f);
    }
}

TEST (VectorMathTest, SmallOperationsAndTheirTolerances)
{
    const SxVec4 v { 2, 0, 0, 0 };
    SxVec4 s;
    // The number is the wanted length, not a factor: a vector of length 2 becomes 3 long, where
    // multiplying would give 6.
    vec4Scale (&s, &v, 3);
    EXPECT_FLOAT_EQ (s.x, 3.0f);
    EXPECT_FLOAT_EQ (s.w, 0.0f);

    SxMat3 a, b;
    mat3Identity (&a);
    EXPECT_TRUE (mat3IsIdentity (&a));
    b = a;
    // An element of 1.01 is close enough for the equality test but not for the identity test,
    // which is stricter. Do not swap one for the other.
    b.m[4] += 0.01f;
    EXPECT_TRUE (mat3AreEqual (&a, &b));
    EXPECT_FALSE (mat3IsIdentity (&b));
    b.m[4] = 1.02f;
    EXPECT_FALSE (mat3AreEqual (&a, &b));

    const SxPlane p { 0, 0, 1, 0 };
    struct Case
    {
        float z;
        int side;
    };
    // The plane is z = 0 with its normal along +z, so x and y play no part. The result is 0 on the
    // normal's side, 1 behind and 2 on the plane, which has a small thickness: 0.0005 still counts
    // as on it, 0.01 does not.
    const Case cases[] = { { 0.0005f, 2 }, { -0.0005f, 2 }, { 0.01f, 0 }, { -0.01f, 1 } };
    for (const Case& c : cases)
    {
        const SxVec3 point { 3, 4, c.z };
        EXPECT_EQ (planeClassifyPoint (&p, &point), c.side) << c.z;
    }

    const SxBox3 box { { 0, 0, 0 }, { 1, 1, 1 } };
    // Points on the faces belong to the box, and there is no tolerance: 0.001 too far along x is
    // already outside.
    const SxVec3 corner { 1, 1, 0 }, outside { 1.001f, 0.5f, 0.5f };
    EXPECT_TRUE (box3ContainsPoint (&corner, &box));
    EXPECT_FALSE (box3ContainsPoint (&outside, &box));

    // The shortened factor is part of the expected result: 180 degrees gives 3.14154, which an
    // exact pi would not match at this precision.
    EXPECT_FLOAT_EQ (degreesToRadians (180.0f), 180.0f * 0.017453f);
    EXPECT_TRUE (almostEqual (1.0f, 1.015f));
    EXPECT_FALSE (almostEqual (1.0f, 1.016f));
}

TEST (VectorMathTest, InversesAndSingularMatrices)
{
    SxMat4 t, inverse, expected;
    mat4Translation (&t, 1, 2, 3);
    ASSERT_NE (mat4Inverse (&inverse, &t), nullptr);
    mat4Translation (&expected, -1, -2, -3);
    expectMat4Near (inverse, expected, 1e-6f);

    // A matrix with a row of zeros has determinant 0, so there is no inverse and the call must
    // return null.
    SxMat4 zeroRow;
    mat4Identity (&zeroRow);
    mat4SetElement (&zeroRow, 2, 0, 0);
    mat4SetElement (&zeroRow, 2, 1, 0);
    mat4SetElement (&zeroRow, 2, 2, 0);
    mat4SetElement (&zeroRow, 2, 3, 0);
    EXPECT_EQ (mat4Inverse (&inverse, &zeroRow), nullptr);

    // A general matrix times its inverse is the identity.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> d (-2.0f, 2.0f);
    for (int trial = 0; trial < 20; ++trial)
    {
        SxMat4 m, product, identity;
        for (float& e : m.m)
            e = d (rng);
        ASSERT_NE (mat4Inverse (&inverse, &m), nullptr);
        mat4Multiply (&product, &m, &inverse);
        mat4Identity (&identity);
        // The single-precision product only comes close to the identity, hence the tolerant
        // comparison.
        EXPECT_TRUE (mat4AreEqual (&product, &identity)) << trial;
    }

    // The determinant is 2 x 4 x 1 = 8. The caller passes it in, so a wrong value would scale the
    // inverse wrongly.
    SxMat3 m3 { { 2, 0, 0, 0, 4, 0, 1, 0, 1 } }, i3, p3, id3;
    ASSERT_NE (mat3Inverse (&i3, mat3Determinant (&m3), &m3), nullptr);
    mat3Multiply (&p3, &m3, &i3);
    mat3Identity (&id3);
    EXPECT_TRUE (mat3AreEqual (&p3, &id3));
    // The matrix itself can be inverted; the zero passed as its determinant is what makes the call
    // refuse.
    EXPECT_EQ (mat3Inverse (&i3, 0.0f, &m3), nullptr);

    // A projection with no depth range is refused and leaves the output alone.
    SxMat4 out;
    mat4Identity (&out);
    // With near and far both 5, the depth terms would be divided by 5 - 5 = 0. The aspect ratio of
    // 0 below is another zero divisor.
    EXPECT_EQ (mat4Perspective (&out, 60, 1.5f, 5, 5), nullptr);
    EXPECT_TRUE (mat4IsIdentity (&out));
    EXPECT_EQ (mat4Perspective (&out, 60, 0, 1, 5), nullptr);
}

TEST (VectorMathTest, QuaternionCornerCases)
{
    SxQuaternion identity;
    quatIdentity (&identity);
    SxVec3 axis;
    // Starting at 5 shows that the call really writes the angle. An identity has no axis of its
    // own, so a usable one with z = 1 must come back.
    float angle = 5.0f;
    quatToAxisAngle (&identity, &axis, &angle);
    EXPECT_EQ (angle, 0.0f);
    EXPECT_EQ (axis.z, 1.0f);

    // Opposite vectors with no fallback: (1,0,0) x from is zero, so the turn
    // is about (0,1,0) x (1,0,0) = (0,0,-1).
    const SxVec3 from { 1, 0, 0 }, to { -1, 0, 0 }, none { 0, 0, 0 };
    SxQuaternion q;
    quatRotationBetweenVec3 (&q, &from, &to, &none);
    EXPECT_NEAR (q.x, 0.0f, 1e-6f);
    EXPECT_NEAR (q.y, 0.0f, 1e-6f);
    EXPECT_NEAR (q.z, -1.0f, 1e-6f);
    SxVec3 turned;
    quatMultiplyVec3 (&turned, &q, &from);
    // A half turn has w = cos 90 degrees = 0, so the quaternion's vector part is the axis itself,
    // and turning about -z still takes x to -x.
    EXPECT_NEAR (turned.x, -1.0f, 1e-5f);

    const SxVec3 up { 0, 1, 0 };
    quatRotationBetweenVec3 (&q, &from, &up, &none);
    quatMultiplyVec3 (&turned, &q, &from);
    EXPECT_NEAR (turned.y, 1.0f, 1e-5f);

    // Zero vectors normalise to zero; slerp between equal, nearly equal and
    // opposite quaternions stays finite.
    SxVec3 zero { 0, 0, 0 }, n;
    // Dividing by the zero length would be 0 / 0, which is not a number.
    vec3Normalize (&n, &zero);
    EXPECT_EQ (n.x, 0.0f);
    EXPECT_FALSE (std::isnan (n.y));

    // A quaternion and its negative describe the same rotation, which is why w is checked without
    // its sign. For the equal and nearly equal pairs the angle between them is about zero, so the
    // usual division by its sine has to be avoided.
    SxQuaternion a { 0, 0, 0, 1 }, opposite { 0, 0, 0, -1 }, nearly { 0, 0, 1e-8f, 1 }, r;
    const SxQuaternion* others[] = { &a, &opposite, &nearly };
    for (auto* b : others)
        for (float t : { 0.0f, 0.3f, 0.5f, 1.0f })
        {
            quatSlerp (&r, &a, b, t);
            EXPECT_TRUE (std::isfinite (r.x) && std::isfinite (r.y) && std::isfinite (r.z) && std::isfinite (r.w));
            EXPECT_NEAR (std::fabs (r.w), 1.0f, 1e-5f);
        }

    // Slerp half way between identity and a quarter turn is an eighth turn.
    const SxVec3 zAxis { 0, 0, 1 };
    SxQuaternion quarter, eighth, expected;
    quatRotationAxisAngle (&quarter, &zAxis, pi / 2);
    // A quarter turn stores half its angle, 45 degrees, so half way is 22.5: z = 0.3827 and w =
    // 0.9239.
    quatSlerp (&eighth, &a, &quarter, 0.5f);
    quatRotationAxisAngle (&expected, &zAxis, pi / 4);
    EXPECT_NEAR (eighth.z, expected.z, 1e-6f);
    EXPECT_NEAR (eighth.w, expected.w, 1e-6f);

    // A rotation matrix comes back to its quaternion.
    SxMat3 m;
    // Already of unit length: 0.2304 + 0.36 + 0.4096 = 1. The axis read back can therefore be
    // compared with 0.6 directly.
    const SxVec3 tilted { 0.48f, 0.6f, 0.64f };
    SxQuaternion back, source;
    quatRotationAxisAngle (&source, &tilted, 1.1f);
    SxMat4 m4;
    mat4FromQuaternion (&m4, &source);
    // The 3 x 3 matrix has to come from the 4 x 4 one. The direct 3 x 3 form of a quaternion is
    // the transpose, which turns the other way and would bring x back with its sign flipped.
    mat4ExtractRotation (&m, &m4);
    ASSERT_NE (quatFromMat3 (&back, &m), nullptr);
    EXPECT_NEAR (back.x, source.x, 1e-5f);
    EXPECT_NEAR (back.w, source.w, 1e-5f);
    float a2 = 0;
    mat4ToAxisAngle (&axis, &a2, &m4);
    EXPECT_NEAR (a2, 1.1f, 1e-4f);
    EXPECT_NEAR (axis.y, 0.6f, 1e-4f);
    EXPECT_EQ (quatFromMat3 (&back, nullptr), nullptr);
    EXPECT_EQ (mat3FromQuaternion (&m, nullptr), nullptr);

    const SxQuaternion tiny { 0.01f, 0, 0, 0 };
    // A length of 0.01 counts as zero here, so the result is all zeros; a plain inverse would give
    // x = -0.01 / 0.0001 = -100.
    quatInverse (&r, &tiny);
    EXPECT_EQ (r.x, 0.0f);
    EXPECT_EQ (r.w, 0.0f);
}

#if LUMETRA_HAVE_GLM
TEST (VectorMathTest, ProjectionsAndQuaternionsAgreeWithGlm)
{
    // A straight copy works only because both sides store their 16 floats in the same
    // column-by-column order.
    auto fromGlm = [] (const glm::mat4& g)
    {
        SxMat4 m;
        std::memcpy (m.m, glm::value_ptr (g), sizeof (m.m));
        return m;
    };

    struct Perspective
    {
        float fov, aspect, zNear, zFar;
    };
    const Perspective perspectives[] = { { 60, 1.5f, 0.1f, 100 }, { 45, 1, 1, 10 }, { 90, 0.5f, 2, 3 }, { 120, 2, 0.01f, 1000 } };
    for (auto& p : perspectives)
    {
        SxMat4 ours;
        ASSERT_NE (mat4Perspective (&ours, p.fov, p.aspect, p.zNear, p.zFar), nullptr);
        // The field of view goes through the same single-precision factor.
        const glm::mat4 theirs = glm::perspective (p.fov * 0.5f * 0.017453f * 2.0f, p.aspect, p.zNear, p.zFar);
        // The allowance grows with m[14], which is proportional to near x far / (far - near): 6
        // for the range 2 to 3, but only 1.11 for 1 to 10.
        expectMat4Near (ours, fromGlm (theirs), 1e-4f * std::fabs (ours.m[14]) + 1e-5f);
    }

    std::mt19937 rng (3);
    std::uniform_real_distribution<float> d (-5.0f, 5.0f);
    for (int trial = 0; trial < 25; ++trial)
    {
        // The up vector has y = 1 and at most 0.5 in x and z, so it can never be zero. Braced
        // lists are evaluated left to right, which keeps the order of the random draws fixed.
        const SxVec3 eye { d (rng), d (rng), d (rng) }, centre { d (rng), d (rng), d (rng) }, up { 0.1f * d (rng), 1, 0.1f * d (rng) };
        SxMat4 ours;
        mat4LookAt (&ours, &eye, &centre, &up);
        const glm::mat4 theirs = glm::lookAt (glm::vec3 (eye.x, eye.y, eye.z), glm::vec3 (centre.x, centre.y, centre.z),
                                              glm::vec3 (up.x, up.y, up.z));
        expectMat4Near (ours, fromGlm (theirs), 1e-4f);

        SxMat4 inverse;
        ASSERT_NE (mat4Inverse (&inverse, &ours), nullptr);
        // Inverting magnifies the rounding already present in the view matrix, so this limit is
        // ten times wider.
        expectMat4Near (inverse, fromGlm (glm::inverse (theirs)), 1e-3f);

        // Quaternion products, rotation of vectors, the 4 x 4 matrix of a
        // quaternion and Euler angles (yaw about Y, pitch about X, roll about Z).
        const SxQuaternion a { d (rng), d (rng), d (rng), d (rng) }, b { d (rng), d (rng), d (rng), d (rng) };
        SxQuaternion ab;
        quatMultiply (&ab, &a, &b);
        // GLM's constructor takes w first, while the structure here lists it last. The inputs are
        // not normalised, and product components can approach 100, hence the wider limit.
        const glm::quat gab = glm::quat (a.w, a.x, a.y, a.z) * glm::quat (b.w, b.x, b.y, b.z);
        EXPECT_NEAR (ab.x, gab.x, 1e-3f);
        EXPECT_NEAR (ab.y, gab.y, 1e-3f);
        EXPECT_NEAR (ab.z, gab.z, 1e-3f);
        EXPECT_NEAR (ab.w, gab.w, 1e-3f);

        SxQuaternion unit;
        // The matrix and vector forms below describe a pure rotation only for a unit quaternion.
        quatNormalize (&unit, &a);
        const glm::quat gunit (unit.w, unit.x, unit.y, unit.z);
        SxMat4 rotation;
        mat4FromQuaternion (&rotation, &unit);
        expectMat4Near (rotation, fromGlm (glm::mat4_cast (gunit)), 1e-5f);
        SxVec3 turned;
        quatMultiplyVec3 (&turned, &unit, &eye);
        const glm::vec3 gturned = gunit * glm::vec3 (eye.x, eye.y, eye.z);
        EXPECT_NEAR (turned.x, gturned.x, 1e-4f);
        EXPECT_NEAR (turned.y, gturned.y, 1e-4f);
        EXPECT_NEAR (turned.z, gturned.z, 1e-4f);

        // The 3 x 3 form of a quaternion is deliberately the transpose.
        SxMat3 m3, fromM4;
        mat3FromQuaternion (&m3, &unit);
        mat4ExtractRotation (&fromM4, &rotation);
        // The swapped indices compare each element with its mirror: r = 1, c = 0 sets m[1] against
        // m[3].
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR (m3.m[3 * c + r], fromM4.m[3 * r + c], 1e-6f);

        const float yaw = 20 * d (rng), pitch = 20 * d (rng), roll = 20 * d (rng);
        SxQuaternion euler;
        quatFromYawPitchRoll (&euler, yaw, pitch, roll);
        // The library takes yaw first and in degrees, GLM takes pitch, yaw, roll in radians. Using
        // the same shortened factor keeps the conversion from showing up as a difference.
        const glm::quat geuler (glm::vec3 (pitch * 0.017453f, yaw * 0.017453f, roll * 0.017453f));
        EXPECT_NEAR (euler.x, geuler.x, 1e-5f);
        EXPECT_NEAR (euler.y, geuler.y, 1e-5f);
        EXPECT_NEAR (euler.z, geuler.z, 1e-5f);
        EXPECT_NEAR (euler.w, geuler.w, 1e-5f);

        // Rotations about the axes and an arbitrary axis.
        const float angle = d (rng);
        SxMat4 rx, ry, rz, raxis;
        mat4RotationX (&rx, angle);
        mat4RotationY (&ry, angle);
        mat4RotationZ (&rz, angle);
        // The random centre doubles as an axis of arbitrary length. GLM normalises its axis, so
        // the two agree only if this function does so too.
        mat4RotationAxisAngle (&raxis, &centre, angle);
        const glm::mat4 one (1.0f);
        expectMat4Near (rx, fromGlm (glm::rotate (one, angle, glm::vec3 (1, 0, 0))), 1e-5f);
        expectMat4Near (ry, fromGlm (glm::rotate (one, angle, glm::vec3 (0, 1, 0))), 1e-5f);
        expectMat4Near (rz, fromGlm (glm::rotate (one, angle, glm::vec3 (0, 0, 1))), 1e-5f);
        expectMat4Near (raxis, fromGlm (glm::rotate (one, angle, glm::vec3 (centre.x, centre.y, centre.z))), 1e-5f);

        SxMat4 ortho;
        // Uneven bounds keep the offset terms from vanishing: for x it is -(5 - 3) / 8 = -0.25.
        mat4Orthographic (&ortho, -3, 5, -2, 7, 0.5f, 40);
        expectMat4Near (ortho, fromGlm (glm::ortho (-3.0f, 5.0f, -2.0f, 7.0f, 0.5f, 40.0f)), 1e-6f);
    }

    // The frustum planes of a projection: every corner of the view volume
    // lies on or inside all six.
    SxMat4 projection;
    mat4Perspective (&projection, 60, 1.0f, 1, 10);
    // The camera looks along -z, so z = -5 lies between near 1 and far 10. A result of 0 for all
    // six planes means that their normals point into the volume.
    const SxVec3 inside { 0, 0, -5 }, behindCamera { 0, 0, 1 };
    for (int i = 0; i < 6; ++i)
    {
        SxPlane plane;
        mat4ExtractPlane (&plane, &projection, i);
        EXPECT_EQ (planeClassifyPoint (&plane, &inside), 0) << i;
    }
    SxPlane nearPlane;
    // Index 4 is the near plane, at z = -1. The point at z = 1 is on its outer side and must give
    // 1.
    mat4ExtractPlane (&nearPlane, &projection, 4);
    EXPECT_EQ (planeClassifyPoint (&nearPlane, &behindCamera), 1);
}
#endif
