#include "filters/colour/SxColourSpaces.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxImageRgbaFloat.h"
#include "core/support/SxVectorLanes.h"
#include "filters/SxFilterBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr double kWhiteX = 0.950456;
constexpr double kWhiteZ = 1.088754;
constexpr double kUnWhite = 0.19783940212891712;
constexpr double kVnWhite = 0.46834220078579497;
constexpr double kLabEpsilon = 0.008856451679035631;
constexpr double kLabKappa = 7.787037037037037;
constexpr double kLabOffset = 0.13793103448275862;
constexpr double kDegToRad = 0.017453292519943295;

// The Lab companding function: the float cube root above the threshold, the
// linear segment below.
inline float labF (float t)
{
    if ((double) t >= kLabEpsilon)
        return std::pow (t, 1.0f / 3.0f);
    return (float) (kLabKappa * (double) t + kLabOffset);
}

inline double labG (double t)
{
    if (t >= 0.20689655172413793)
        return t * t * t;
    return (t - kLabOffset) * 0.12841854934601665;
}

inline float decodeSrgb (float c)
{
    if ((double) c <= 0.0404482362771076)
        return (float) ((double) c / 12.92);
    return (float) std::pow (((double) c + 0.055) / 1.055, 2.4);
}

inline float encodeSrgb (float c)
{
    if ((double) c <= 0.0031306684425005883)
        return (float) (12.92 * (double) c);
    return (float) (1.055 * (double) std::pow (c, 0.41666666f) - 0.055);
}

// The hue sector table shared by HSV and HSL.
inline void hueSector (float* r, float* g, float* b, float h, float c, float m)
{
    const float hh = (h - 360.0f * std::floor (h / 360.0f)) / 60.0f;
    const float x = c * (1.0f - std::fabs (hh - 2.0f * std::floor (hh / 2.0f) - 1.0f));
    float rr = 0.0f, gg = 0.0f, bb = 0.0f;
    // Compare instead of converting, so a hue that is not a number lands in
    // the "other" row.
    if (hh >= 0.0f && hh < 1.0f) { rr = m + c; gg = m + x; bb = m; }
    else if (hh >= 1.0f && hh < 2.0f) { rr = m + x; gg = m + c; bb = m; }
    else if (hh >= 2.0f && hh < 3.0f) { rr = m; gg = m + c; bb = m + x; }
    else if (hh >= 3.0f && hh < 4.0f) { rr = m; gg = m + x; bb = m + c; }
    else if (hh >= 4.0f && hh < 5.0f) { rr = m + x; gg = m; bb = m + c; }
    else if (hh >= 5.0f && hh < 6.0f) { rr = m + c; gg = m; bb = m + x; }
    *r = rr;
    *g = gg;
    *b = bb;
}

inline float hueOf (float r, float g, float b, float mx, float c)
{
    float h;
    if (r == mx)
    {
        h = (g - b) / c;
        if (g < b)
            h += 6.0f;
    }
    else if (g == mx)
        h = (b - r) / c + 2.0f;
    else
        h = (r - g) / c + 4.0f;
    return h * 60.0f;
}
} // namespace

// --- Luma and chroma -----------------------------------------------------------

void rgbToYuv (float* y, float* u, float* v, float r, float g, float b)
{
    const double R = r, G = g, B = b;
    *y = (float) (0.299 * R + 0.587 * G + 0.114 * B);
    *u = (float) (0.436 * B - 0.147 * R - 0.289 * G);
    *v = (float) (0.615 * R - 0.515 * G - 0.1 * B);
}

void yuvToRgb (float* r, float* g, float* b, float y, float u, float v)
{
    const double Y = y, U = u, V = v;
    *r = (float) (Y - 3.945707070708279e-05 * U + 1.139827967171717 * V);
    *g = (float) (Y - 0.39461016414141414 * U - 0.5805003156565657 * V);
    *b = (float) (Y + 2.0319996843434343 * U - 4.813762626262513e-04 * V);
}

void rgbToYCbCr (float* y, float* cb, float* cr, float r, float g, float b)
{
    const double R = r, G = g, B = b;
    *y = (float) (65.481 * R + 128.553 * G + 24.966 * B + 16.0);
    *cb = (float) (112.0 * B - 37.797 * R - 74.203 * G + 128.0);
    *cr = (float) (112.0 * R - 93.786 * G - 18.214 * B + 128.0);
}

void yCbCrToRgb (float* r, float* g, float* b, float y, float cb, float cr)
{
    const double Y = ((double) y - 16.0) * 0.004566210045662101;
    const double Cb = (double) cb - 128.0, Cr = (double) cr - 128.0;
    *r = (float) (Y + 1.1808799897946416e-09 * Cb + 0.006258928969943936 * Cr);
    *g = (float) (Y - 0.0015363236860449021 * Cb - 0.003188110949655707 * Cr);
    *b = (float) (Y + 0.007910716233554741 * Cb + 1.1977497040190077e-08 * Cr);
}

void rgbToYPbPr (float* y, float* pb, float* pr, float r, float g, float b)
{
    const double R = r, G = g, B = b;
    *y = (float) (0.299 * R + 0.587 * G + 0.114 * B);
    *pb = (float) (0.5 * B - 0.1687367 * R - 0.331264 * G);
    *pr = (float) (0.5 * R - 0.418688 * G - 0.081312 * B);
}

void yPbPrToRgb (float* r, float* g, float* b, float y, float pb, float pr)
{
    const double Y = y, Pb = pb, Pr = pr;
    *r = (float) (0.9999999999991468 * Y - 1.2188941887145875e-06 * Pb + 1.401999588656144 * Pr);
    *g = (float) (0.9999997591050251 * Y - 0.34413567816504304 * Pb - 0.7141364933164679 * Pr);
    *b = (float) (1.0000012404000462 * Y + 1.772000066072304 * Pb + 2.1453384174593273e-06 * Pr);
}

void rgbToJpegYCbCr (float* y, float* cb, float* cr, float r, float g, float b)
{
    rgbToYPbPr (y, cb, cr, r, g, b);
    *cb = *cb + 0.5f;
    *cr = *cr + 0.5f;
}

void jpegYCbCrToRgb (float* r, float* g, float* b, float y, float cb, float cr)
{
    yPbPrToRgb (r, g, b, y, cb - 0.5f, cr - 0.5f);
}

void rgbToYDbDr (float* y, float* db, float* dr, float r, float g, float b)
{
    const double R = r, G = g, B = b;
    *y = (float) (0.299 * R + 0.587 * G + 0.114 * B);
    *db = (float) (1.333 * B - 0.45 * R - 0.883 * G);
    *dr = (float) (1.116 * G + 0.217 * B - 1.333 * R);
}

void yDbDrToRgb (float* r, float* g, float* b, float y, float db, float dr)
{
    const double Y = y, Db = db, Dr = dr;
    *r = (float) (Y + 9.2303716147657e-05 * Db - 0.5259126306618653 * Dr);
    *g = (float) (Y - 0.12913289889050927 * Db + 0.26789932820759876 * Dr);
    *b = (float) (Y + 0.6646790599789548 * Db - 7.9202543533108e-05 * Dr);
}

void rgbToYiq (float* y, float* i, float* q, float r, float g, float b)
{
    const double R = r, G = g, B = b;
    *y = (float) (0.299 * R + 0.587 * G + 0.114 * B);
    *i = (float) (0.595716 * R - 0.274453 * G - 0.321263 * B);
    *q = (float) (0.211456 * R - 0.522591 * G + 0.311135 * B);
}

void yiqToRgb (float* r, float* g, float* b, float y, float i, float q)
{
    const double Y = y, I = i, Q = q;
    *r = (float) (Y + 0.9562957197589482 * I + 0.6210244164652611 * Q);
    *g = (float) (Y - 0.27212209931851045 * I - 0.647380596825695 * Q);
    *b = (float) (Y - 1.1069890167364902 * I + 1.7046149983646481 * Q);
}

// --- Hue spaces ----------------------------------------------------------------

void rgbToHsv (float* h, float* s, float* v, float r, float g, float b)
{
    const float mx = std::max (r, std::max (g, b));
    const float mn = std::min (r, std::min (g, b));
    const float c = mx - mn;
    *v = mx;
    if (! (c > 0.0f))
    {
        *h = 0.0f;
        *s = 0.0f;
        return;
    }
    *h = hueOf (r, g, b, mx, c);
    *s = c / mx;
}

void rgbToHsl (float* h, float* s, float* l, float r, float g, float b)
{
    const float mx = std::max (r, std::max (g, b));
    const float mn = std::min (r, std::min (g, b));
    const float L = (mx + mn) * 0.5f;
    const float c = mx - mn;
    *l = L;
    if (! (c > 0.0f))
    {
        *h = 0.0f;
        *s = 0.0f;
        return;
    }
    *h = hueOf (r, g, b, mx, c);
    *s = L <= 0.5f ? c / (2.0f * L) : c / (2.0f - 2.0f * L);
}

void hsvToRgb (float* r, float* g, float* b, float h, float s, float v)
{
    const float c = s * v;
    hueSector (r, g, b, h, c, v - c);
}

void hslToRgb (float* r, float* g, float* b, float h, float s, float l)
{
    const float c = (l <= 0.5f ? 2.0f * l : 2.0f - 2.0f * l) * s;
    hueSector (r, g, b, h, c, l - c * 0.5f);
}

void rgbToHsi (float* h, float* s, float* i, float r, float g, float b)
{
    const float I = (r + g + b) / 3.0f;
    const float mn = std::min (r, std::min (g, b));
    const float alpha = (2.0f * r - g - b) * 0.5f;
    const float beta = (float) ((double) (g - b) * 0.866025403784439);
    *i = I;
    if (I > 0.0f)
    {
        *s = 1.0f - mn / I;
        float hue = (float) ((double) std::atan2 (beta, alpha) * 57.29577951308232);
        if (hue < 0.0f)
            hue += 360.0f;
        *h = hue;
    }
    else
    {
        *h = 0.0f;
        *s = 0.0f;
    }
}

void hsiToRgb (float* r, float* g, float* b, float h, float s, float i)
{
    const float H = h - 360.0f * std::floor (h / 360.0f);
    auto k = [s, i] (double t)
    {
        return (float) ((double) i * (1.0 + (double) s * std::cos (t * kDegToRad) / std::cos ((60.0 - t) * kDegToRad)));
    };
    if (H < 120.0f)
    {
        *b = (1.0f - s) * i;
        *r = k (H);
        *g = 3.0f * i - *r - *b;
    }
    else if (H < 240.0f)
    {
        *r = (1.0f - s) * i;
        *g = k ((double) H - 120.0);
        *b = 3.0f * i - *r - *g;
    }
    else
    {
        *g = (1.0f - s) * i;
        *b = k ((double) H - 240.0);
        *r = 3.0f * i - *g - *b;
    }
}

// --- CIE spaces ----------------------------------------------------------------

void rgbToXyz (float* x, float* y, float* z, float r, float g, float b)
{
    const double R = decodeSrgb (r), G = decodeSrgb (g), B = decodeSrgb (b);
    *x = (float) (0.41239558896741424 * R + 0.3575834307637148 * G + 0.18049264738170157 * B);
    *y = (float) (0.21258623078559555 * R + 0.7151703037034108 * G + 0.07220049864333623 * B);
    *z = (float) (0.019297215491746945 * R + 0.11918386458084854 * G + 0.9504971251315798 * B);
}

void xyzToRgb (float* r, float* g, float* b, float x, float y, float z)
{
    const double X = x, Y = y, Z = z;
    float R = (float) (3.2406 * X - 1.5372 * Y - 0.4986 * Z);
    float G = (float) (-0.9689 * X + 1.8758 * Y + 0.0415 * Z);
    float B = (float) (0.0557 * X - 0.2040 * Y + 1.0570 * Z);
    const float m = std::min (R, std::min (G, B));
    if (m < 0.0f)
    {
        R -= m;
        G -= m;
        B -= m;
    }
    *r = encodeSrgb (R);
    *g = encodeSrgb (G);
    *b = encodeSrgb (B);
}

namespace
{
inline void labFromXyz (float& l, float& a, float& b, float x, float y, float z)
{
    const float fx = labF ((float) ((double) x / kWhiteX));
    const float fy = labF (y);
    const float fz = labF ((float) ((double) z / kWhiteZ));
    l = (float) (116.0 * (double) fy - 16.0);
    a = (float) (500.0 * ((double) fx - (double) fy));
    b = (float) (200.0 * ((double) fy - (double) fz));
}
} // namespace

void xyzToLab (float* l, float* a, float* b, float x, float y, float z)
{
    labFromXyz (*l, *a, *b, x, y, z);
}

void labToXyz (float* x, float* y, float* z, float l, float a, float b)
{
    const double fy = ((double) l + 16.0) / 116.0;
    const double fx = fy + (double) a / 500.0;
    const double fz = fy - (double) b / 200.0;
    *x = (float) (kWhiteX * labG (fx));
    *y = (float) labG (fy);
    *z = (float) (kWhiteZ * labG (fz));
}

void xyzToLuv (float* l, float* u, float* v, float x, float y, float z)
{
    const double X = x, Y = y, Z = z;
    const double s = X + 15.0 * Y + 3.0 * Z;
    double up = 0.0, vp = 0.0;
    if (s > 0.0)
    {
        up = 4.0 * X / s;
        vp = 9.0 * Y / s;
    }
    const double L = 116.0 * (double) labF (y) - 16.0;
    *l = (float) L;
    *u = (float) (13.0 * L * (up - kUnWhite));
    *v = (float) (13.0 * L * (vp - kVnWhite));
}

void luvToXyz (float* x, float* y, float* z, float l, float u, float v)
{
    const double Y = labG (((double) l + 16.0) / 116.0);
    double U = u, V = v;
    if (l != 0.0f)
    {
        U /= (double) l;
        V /= (double) l;
    }
    const double up = U / 13.0 + kUnWhite;
    const double vp = V / 13.0 + kVnWhite;
    *y = (float) Y;
    if (vp == 0.0)
    {
        *x = 0.0f;
        *z = 0.0f;
        return;
    }
    *x = (float) (Y * 9.0 * up / (4.0 * vp));
    *z = (float) (Y * ((3.0 - 0.75 * up) / vp - 5.0));
}

void xyzToLch (float* l, float* c, float* h, float x, float y, float z)
{
    float L, a, b;
    xyzToLab (&L, &a, &b, x, y, z);
    *l = L;
    *c = (float) std::sqrt ((double) a * a + (double) b * b);
    double hue = std::atan2 ((double) b, (double) a) * 180.0 / 3.141592653589793;
    if (hue < 0.0)
        hue += 360.0;
    *h = (float) hue;
}

void lchToXyz (float* x, float* y, float* z, float l, float c, float h)
{
    const float a = (float) ((double) c * std::cos ((double) h * kDegToRad));
    const float b = (float) ((double) c * std::sin ((double) h * kDegToRad));
    labToXyz (x, y, z, l, a, b);
}

void xyzToCat02Lms (float* l, float* m, float* s, float x, float y, float z)
{
    const double X = x, Y = y, Z = z;
    *l = (float) (0.7328 * X + 0.4296 * Y - 0.1624 * Z);
    *m = (float) (-0.7036 * X + 1.6975 * Y + 0.0061 * Z);
    *s = (float) (0.0030 * X + 0.0136 * Y + 0.9834 * Z);
}

void cat02LmsToXyz (float* x, float* y, float* z, float l, float m, float s)
{
    const double L = l, M = m, S = s;
    *x = (float) (1.096123820835514 * L - 0.278869000218287 * M + 0.182745179382773 * S);
    *y = (float) (0.454369041975359 * L + 0.473533154307412 * M + 0.072097803717229 * S);
    *z = (float) (-0.009627608738429 * L - 0.005698031216113 * M + 1.015325639954543 * S);
}

void rgbToLab (float* l, float* a, float* b, float r, float g, float bl)
{
    float x, y, z;
    rgbToXyz (&x, &y, &z, r, g, bl);
    xyzToLab (l, a, b, x, y, z);
}

void labToRgb (float* r, float* g, float* b, float l, float a, float bl)
{
    float x, y, z;
    labToXyz (&x, &y, &z, l, a, bl);
    xyzToRgb (r, g, b, x, y, z);
}

void rgbToLuv (float* l, float* u, float* v, float r, float g, float b)
{
    float x, y, z;
    rgbToXyz (&x, &y, &z, r, g, b);
    xyzToLuv (l, u, v, x, y, z);
}

void luvToRgb (float* r, float* g, float* b, float l, float u, float v)
{
    float x, y, z;
    luvToXyz (&x, &y, &z, l, u, v);
    xyzToRgb (r, g, b, x, y, z);
}

void rgbToLch (float* l, float* c, float* h, float r, float g, float b)
{
    float x, y, z;
    rgbToXyz (&x, &y, &z, r, g, b);
    xyzToLch (l, c, h, x, y, z);
}

void lchToRgb (float* r, float* g, float* b, float l, float c, float h)
{
    float x, y, z;
    lchToXyz (&x, &y, &z, l, c, h);
    xyzToRgb (r, g, b, x, y, z);
}

void rgbToCat02Lms (float* l, float* m, float* s, float r, float g, float b)
{
    float x, y, z;
    rgbToXyz (&x, &y, &z, r, g, b);
    xyzToCat02Lms (l, m, s, x, y, z);
}

void cat02LmsToRgb (float* r, float* g, float* b, float l, float m, float s)
{
    float x, y, z;
    cat02LmsToXyz (&x, &y, &z, l, m, s);
    xyzToRgb (r, g, b, x, y, z);
}

// --- Lab pictures --------------------------------------------------------------

namespace
{
// The decoded (linear) value of every byte / 255: the sRGB decoding depends
// only on the byte, so pictures look it up instead of raising to 2.4.
struct LinearTable
{
    float values[256];

    LinearTable()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = decodeSrgb ((float) i / 255.0f);
    }
};

const LinearTable& linearTable()
{
    static const LinearTable table; // thread-safe initialisation
    return table;
}

// Lab of one byte colour, the same arithmetic as rgbToXyz then xyzToLab.
inline void byteColourToLab (const float* lin, uint8_t r8, uint8_t g8, uint8_t b8, float& L, float& a, float& b)
{
    const double R = lin[r8], G = lin[g8], B = lin[b8];
    const float x = (float) (0.41239558896741424 * R + 0.3575834307637148 * G + 0.18049264738170157 * B);
    const float y = (float) (0.21258623078559555 * R + 0.7151703037034108 * G + 0.07220049864333623 * B);
    const float z = (float) (0.019297215491746945 * R + 0.11918386458084854 * G + 0.9504971251315798 * B);
    labFromXyz (L, a, b, x, y, z);
}
} // namespace

void convertToLabFloat (const SxImageRgbaBytes& picture, SxImageRgbaFloat& output)
{
    if (picture.isNull() || output.data == nullptr)
        return;
    const float* lin = linearTable().values;
    const int w = std::min (picture.width, output.width);
    const int h = std::min (picture.height, output.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = picture.getRow (y);
        SxImageRgbaFloat::Pixel* out = output.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            float L, a, b;
            byteColourToLab (lin, in[x].r, in[x].g, in[x].b, L, a, b);
            out[x].r = (float) in[x].a;
            out[x].g = L;
            out[x].b = a;
            out[x].a = b;
        }
    }
}

namespace
{
// The byte Lab form without the float cube roots where that is safe. The
// X, Y, Z floats come from tables of the nine products (the same doubles,
// added in the same order). Each cube root is then taken in double to
// within about one part in 10^7 of the float power's exact value, which the
// float power itself misses by less than one unit in its last place; each
// byte's value before truncation is formed from those in double. Where
// that value lies within kLabByteMargin of a whole number, the rounding of
// the float steps could decide the byte, and the colour goes the exact way.
// The margin is several times the worst difference (the float power's own
// error magnified by the factor 500 of a, the float roundings of L, a and b
// and their last steps), and every one of the 2^24 colours has been checked
// against the exact way.
constexpr double kLabByteMargin = 5.0e-4;

struct ByteLabTables
{
    // x[c][v]: the X product of channel c at byte v, likewise Y and Z;
    // xyz[c][v]: the three side by side (and a zero), for one load.
    double x[3][256], y[3][256], z[3][256];
    alignas (32) double xyz[3][256][4];
    // Per 1/1024 of an octave of t from 2^-7 up to 2 (the float's exponent
    // and top ten fraction bits): t^(-1/3) at the bucket's middle, and the
    // factor t^(p - 1/3) that turns the cube root into the power p = 1/3 as
    // a float.
    static constexpr int kShift = 13, kFirstBucket = 120 << (23 - kShift), kBuckets = 8 << (23 - kShift);
    double guess[kBuckets], skew[kBuckets];
    float guessFloat[kBuckets]; // guess in single precision

    ByteLabTables()
    {
        const float* lin = linearTable().values;
        for (int v = 0; v < 256; ++v)
        {
            const double c = lin[v];
            x[0][v] = 0.41239558896741424 * c;
            x[1][v] = 0.3575834307637148 * c;
            x[2][v] = 0.18049264738170157 * c;
            y[0][v] = 0.21258623078559555 * c;
            y[1][v] = 0.7151703037034108 * c;
            y[2][v] = 0.07220049864333623 * c;
            z[0][v] = 0.019297215491746945 * c;
            z[1][v] = 0.11918386458084854 * c;
            z[2][v] = 0.9504971251315798 * c;
            for (int k = 0; k < 3; ++k)
            {
                xyz[k][v][0] = x[k][v];
                xyz[k][v][1] = y[k][v];
                xyz[k][v][2] = z[k][v];
                xyz[k][v][3] = 0.0;
            }
        }
        const double p = (double) (1.0f / 3.0f);
        for (int i = 0; i < kBuckets; ++i)
        {
            const uint32_t bits = ((uint32_t) (i + kFirstBucket) << kShift) | (1u << (kShift - 1));
            float middle;
            std::memcpy (&middle, &bits, sizeof (middle));
            guess[i] = std::pow ((double) middle, -1.0 / 3.0);
            skew[i] = std::pow ((double) middle, p - 1.0 / 3.0);
            guessFloat[i] = (float) guess[i];
        }
    }

    // labF (t) to within the margin's allowance; NaN where no bucket holds t.
    double companded (float t) const
    {
        const double td = t;
        if (! (td >= kLabEpsilon))
            return (double) (float) (kLabKappa * td + kLabOffset);
        uint32_t bits;
        std::memcpy (&bits, &t, sizeof (bits));
        const int bucket = (int) (bits >> kShift) - kFirstBucket;
        if (bucket < 0 || bucket >= kBuckets)
            return std::numeric_limits<double>::quiet_NaN();
        // One Newton step for t^(-1/3), free of division.
        double r = guess[bucket];
        r = r * (4.0 - td * r * r * r) * (1.0 / 3.0);
        return td * r * r * skew[bucket];
    }
};

const ByteLabTables& byteLabTables()
{
    static const ByteLabTables tables; // thread-safe initialisation
    return tables;
}

// truncToByte of a value known to within the margin; false when the margin
// reaches a whole number that decides the byte (or the value is NaN).
inline bool decidedByte (double v, uint8_t& out)
{
    if (v < 1.0 - kLabByteMargin)
    {
        out = 0;
        return true;
    }
    if (v >= 255.0 + kLabByteMargin)
    {
        out = 255;
        return true;
    }
    const double whole = std::floor (v);
    const double part = v - whole;
    if (! (part >= kLabByteMargin && part <= 1.0 - kLabByteMargin))
        return false;
    out = (uint8_t) (int) whole;
    return true;
}

// The three bytes of the byte Lab form the fast way; false when one of them
// must be taken the exact way.
inline bool fastByteLab (const ByteLabTables& t, uint8_t r, uint8_t g, uint8_t b, uint8_t& lb, uint8_t& ab, uint8_t& bb)
{
    const float x = (float) (t.x[0][r] + t.x[1][g] + t.x[2][b]);
    const float y = (float) (t.y[0][r] + t.y[1][g] + t.y[2][b]);
    const float z = (float) (t.z[0][r] + t.z[1][g] + t.z[2][b]);
    const double fx = t.companded ((float) ((double) x / kWhiteX));
    const double fy = t.companded (y);
    const double fz = t.companded ((float) ((double) z / kWhiteZ));
    return decidedByte ((116.0 * fy - 16.0) * (double) 2.55f, lb) && decidedByte (500.0 * (fx - fy) + 128.0, ab)
        && decidedByte (200.0 * (fy - fz) + 128.0, bb);
}

// The fast form four colours at a time: lane l of the vectors is colour l.
// The same operations as fastByteLab, lane by lane, so the same decisions.
typedef double LabD4 __attribute__ ((vector_size (32)));
typedef int64_t LabL4 __attribute__ ((vector_size (32)));
typedef float LabF4 __attribute__ ((vector_size (16)));
typedef int32_t LabI4 __attribute__ ((vector_size (16)));
typedef uint32_t LabU4 __attribute__ ((vector_size (16)));

inline __attribute__ ((always_inline)) LabD4 companded4 (const ByteLabTables& t, LabF4 tf, LabL4& fine)
{
    const LabD4 td = __builtin_convertvector (tf, LabD4);
    const LabD4 linear = __builtin_convertvector (__builtin_convertvector (kLabKappa * td + kLabOffset, LabF4), LabD4);
    LabU4 bits;
    std::memcpy (&bits, &tf, sizeof (bits));
    const LabI4 bucket = (LabI4) (bits >> ByteLabTables::kShift) - ByteLabTables::kFirstBucket;
    const LabI4 inside = (LabI4) (bucket >= 0) & (LabI4) (bucket < ByteLabTables::kBuckets);
    const LabI4 index = bucket & inside;
    const LabD4 guess = { t.guess[index[0]], t.guess[index[1]], t.guess[index[2]], t.guess[index[3]] };
    const LabD4 skew = { t.skew[index[0]], t.skew[index[1]], t.skew[index[2]], t.skew[index[3]] };
    LabD4 r = guess;
    r = r * (4.0 - td * r * r * r) * (1.0 / 3.0);
    const LabD4 root = td * r * r * skew;
    const LabL4 above = (LabL4) (td >= kLabEpsilon);
    fine &= ~above | __builtin_convertvector (inside, LabL4);
    return (LabD4) (((LabL4) root & above) | ((LabL4) linear & ~above));
}

// The bytes of four values known to within the margin (as decidedByte);
// lanes where the margin reaches a deciding whole number clear `fine`.
inline __attribute__ ((always_inline)) LabI4 decidedBytes4 (LabD4 v, LabL4& fine)
{
    const LabL4 low = (LabL4) (v < 1.0 - kLabByteMargin);
    const LabL4 high = (LabL4) (v >= 255.0 + kLabByteMargin);
    const LabD4 top = { 255.0, 255.0, 255.0, 255.0 };
    const LabD4 clamped = (LabD4) (((LabL4) v & ~(low | high)) | ((LabL4) top & high));
    const LabI4 whole = __builtin_convertvector (clamped, LabI4);
    const LabD4 part = clamped - __builtin_convertvector (whole, LabD4);
    fine &= low | high | ((LabL4) (part >= kLabByteMargin) & (LabL4) (part <= 1.0 - kLabByteMargin));
    return whole;
}

inline __attribute__ ((always_inline)) bool fastByteLab4Body (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
    // X, Y and Z of each colour side by side, then turned so that lane l
    // is colour l.
    LabF4 c[4];
    for (int l = 0; l < 4; ++l)
    {
        const SxPixel p = in[l];
        const LabD4 sum = loadLanes<LabD4> (t.xyz[0][p.r]) + loadLanes<LabD4> (t.xyz[1][p.g]) + loadLanes<LabD4> (t.xyz[2][p.b]);
        c[l] = __builtin_convertvector (sum, LabF4);
    }
    const LabF4 lo01 = __builtin_shufflevector (c[0], c[1], 0, 4, 1, 5), lo23 = __builtin_shufflevector (c[2], c[3], 0, 4, 1, 5);
    const LabF4 hi01 = __builtin_shufflevector (c[0], c[1], 2, 6, 3, 7), hi23 = __builtin_shufflevector (c[2], c[3], 2, 6, 3, 7);
    const LabF4 x = __builtin_shufflevector (lo01, lo23, 0, 1, 4, 5);
    const LabF4 y = __builtin_shufflevector (lo01, lo23, 2, 3, 6, 7);
    const LabF4 z = __builtin_shufflevector (hi01, hi23, 0, 1, 4, 5);
    LabL4 fine = { -1, -1, -1, -1 };
    const LabD4 fx = companded4 (t, __builtin_convertvector (__builtin_convertvector (x, LabD4) / kWhiteX, LabF4), fine);
    const LabD4 fy = companded4 (t, y, fine);
    const LabD4 fz = companded4 (t, __builtin_convertvector (__builtin_convertvector (z, LabD4) / kWhiteZ, LabF4), fine);
    const LabI4 lb = decidedBytes4 ((116.0 * fy - 16.0) * (double) 2.55f, fine);
    const LabI4 ab = decidedBytes4 (500.0 * (fx - fy) + 128.0, fine);
    const LabI4 bb = decidedBytes4 (200.0 * (fy - fz) + 128.0, fine);
    if ((fine[0] & fine[1] & fine[2] & fine[3]) == 0)
        return false;
    // A pixel's bytes are A, then L, a and b: as a little-endian word.
    LabU4 words;
    std::memcpy (&words, in, sizeof (words));
    words = (words & 0xffu) | ((LabU4) lb << 8) | ((LabU4) ab << 16) | ((LabU4) bb << 24);
    std::memcpy (out, &words, sizeof (words));
    return true;
}

bool fastByteLab4Baseline (const ByteLabTables& t, const SxPixel* in, SxPixel* out) { return fastByteLab4Body (t, in, out); }

#if defined(__x86_64__) && ! defined(__AVX2__)
__attribute__ ((target ("avx2"))) bool fastByteLab4Avx2 (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
    return fastByteLab4Body (t, in, out);
}

const bool labUseAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

// Eight colours at a time in single precision: the cube roots come within
// a few units in the last place of the float power (the factor between the
// cube root and the power is below one unit and left out), which the wider
// margin allows for; colours near a deciding whole number go the four-lane
// or the exact way.
constexpr float kLabByteMargin8 = 1.0e-3f;

typedef float LabF8 __attribute__ ((vector_size (32)));
typedef int32_t LabI8 __attribute__ ((vector_size (32)));
typedef uint32_t LabU8 __attribute__ ((vector_size (32)));

inline __attribute__ ((always_inline)) LabF8 companded8 (const ByteLabTables& t, LabF8 tf, LabI8& fine)
{
    const LabF8 linear = (float) kLabKappa * tf + (float) kLabOffset;
    LabU8 bits;
    std::memcpy (&bits, &tf, sizeof (bits));
    const LabI8 bucket = (LabI8) (bits >> ByteLabTables::kShift) - ByteLabTables::kFirstBucket;
    const LabI8 inside = (bucket >= 0) & (bucket < ByteLabTables::kBuckets);
    const LabI8 index = bucket & inside;
    const float* g = t.guessFloat;
    LabF8 r = { g[index[0]], g[index[1]], g[index[2]], g[index[3]], g[index[4]], g[index[5]], g[index[6]], g[index[7]] };
    r = r * (4.0f - tf * r * r * r) * (1.0f / 3.0f);
    const LabF8 root = tf * r * r;
    const LabI8 above = tf >= (float) kLabEpsilon;
    fine &= ~above | inside;
    return (LabF8) (((LabI8) root & above) | ((LabI8) linear & ~above));
}

// The bytes of eight or sixteen float values known to within the wider
// margin (as decidedByte); lanes where the margin reaches a deciding whole
// number clear `fine`.
template <typename F, typename I> inline __attribute__ ((always_inline)) I decidedBytesWide (F v, I& fine)
{
    const I low = v < 1.0f - kLabByteMargin8;
    const I high = v >= 255.0f + kLabByteMargin8;
    const F top = F {} + 255.0f;
    const F clamped = (F) (((I) v & ~(low | high)) | ((I) top & high));
    const I whole = __builtin_convertvector (clamped, I);
    const F part = clamped - __builtin_convertvector (whole, F);
    fine &= low | high | ((part >= kLabByteMargin8) & (part <= 1.0f - kLabByteMargin8));
    return whole;
}

// X, Y and Z of N colours (a multiple of four) as floats, four colours a
// vector: each colour's three side by side, then turned so that lane l of
// x4[h] is colour 4h + l.
template <int N>
inline __attribute__ ((always_inline)) void xyzLanes (const ByteLabTables& t, const SxPixel* in, LabF4* x4, LabF4* y4,
                                                     LabF4* z4)
{
    LabF4 c[N];
#pragma clang loop unroll(full)
    for (int l = 0; l < N; ++l)
    {
        const SxPixel p = in[l];
        const LabD4 sum = loadLanes<LabD4> (t.xyz[0][p.r]) + loadLanes<LabD4> (t.xyz[1][p.g]) + loadLanes<LabD4> (t.xyz[2][p.b]);
        c[l] = __builtin_convertvector (sum, LabF4);
    }
    for (int h = 0; h < N / 4; ++h)
    {
        const LabF4* q = c + 4 * h;
        const LabF4 lo01 = __builtin_shufflevector (q[0], q[1], 0, 4, 1, 5), lo23 = __builtin_shufflevector (q[2], q[3], 0, 4, 1, 5);
        const LabF4 hi01 = __builtin_shufflevector (q[0], q[1], 2, 6, 3, 7), hi23 = __builtin_shufflevector (q[2], q[3], 2, 6, 3, 7);
        x4[h] = __builtin_shufflevector (lo01, lo23, 0, 1, 4, 5);
        y4[h] = __builtin_shufflevector (lo01, lo23, 2, 3, 6, 7);
        z4[h] = __builtin_shufflevector (hi01, hi23, 0, 1, 4, 5);
    }
}

inline __attribute__ ((always_inline)) bool fastByteLab8Body (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
    LabF4 x4[2], y4[2], z4[2];
    xyzLanes<8> (t, in, x4, y4, z4);
    const LabF8 x = __builtin_shufflevector (x4[0], x4[1], 0, 1, 2, 3, 4, 5, 6, 7);
    const LabF8 y = __builtin_shufflevector (y4[0], y4[1], 0, 1, 2, 3, 4, 5, 6, 7);
    const LabF8 z = __builtin_shufflevector (z4[0], z4[1], 0, 1, 2, 3, 4, 5, 6, 7);
    LabI8 fine = { -1, -1, -1, -1, -1, -1, -1, -1 };
    const LabF8 fx = companded8 (t, x * (float) (1.0 / kWhiteX), fine);
    const LabF8 fy = companded8 (t, y, fine);
    const LabF8 fz = companded8 (t, z * (float) (1.0 / kWhiteZ), fine);
    const LabI8 lb = decidedBytesWide ((116.0f * fy - 16.0f) * 2.55f, fine);
    const LabI8 ab = decidedBytesWide (500.0f * (fx - fy) + 128.0f, fine);
    const LabI8 bb = decidedBytesWide (200.0f * (fy - fz) + 128.0f, fine);
    LabI8 all = fine;
    for (int l = 1; l < 8; ++l)
        all[0] &= all[l];
    if (all[0] == 0)
        return false;
    LabU8 words;
    std::memcpy (&words, in, sizeof (words));
    words = (words & 0xffu) | ((LabU8) lb << 8) | ((LabU8) ab << 16) | ((LabU8) bb << 24);
    std::memcpy (out, &words, sizeof (words));
    return true;
}

bool fastByteLab8Baseline (const ByteLabTables& t, const SxPixel* in, SxPixel* out) { return fastByteLab8Body (t, in, out); }

#if defined(__x86_64__) && ! defined(__AVX2__)
__attribute__ ((target ("avx2"))) bool fastByteLab8Avx2 (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
    return fastByteLab8Body (t, in, out);
}
#endif

inline bool fastByteLab8 (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
#if defined(__x86_64__) && ! defined(__AVX2__)
    if (labUseAvx2)
        return fastByteLab8Avx2 (t, in, out);
#endif
    return fastByteLab8Baseline (t, in, out);
}

// Four colours the fast way; false (nothing written) when one of them needs
// the exact way.
inline bool fastByteLab4 (const ByteLabTables& t, const SxPixel* in, SxPixel* out)
{
#if defined(__x86_64__) && ! defined(__AVX2__)
    if (labUseAvx2)
        return fastByteLab4Avx2 (t, in, out);
#endif
    return fastByteLab4Baseline (t, in, out);
}

// The byte Lab form of one colour the exact way: L x 2.55, a + 128 and
// b + 128 in single precision, truncated and clamped.
inline void exactByteLab (const float* lin, uint8_t r, uint8_t g, uint8_t b, uint8_t& lb, uint8_t& ab, uint8_t& bb)
{
    float L, a, bl;
    byteColourToLab (lin, r, g, b, L, a, bl);
    lb = truncToByte (L * 2.55f);
    ab = truncToByte (a + 128.0f);
    bb = truncToByte (bl + 128.0f);
}

// One colour: the fast way in double, else the exact way.
inline SxPixel oneByteLab (const ByteLabTables& tables, const float* lin, SxPixel p)
{
    uint8_t lb, ab, bb;
    if (! fastByteLab (tables, p.r, p.g, p.b, lb, ab, bb))
        exactByteLab (lin, p.r, p.g, p.b, lb, ab, bb);
    return SxPixel (p.a, lb, ab, bb);
}

#if defined(__x86_64__) && ! defined(__AVX2__)
// Sixteen colours at a time with AVX-512: the eight-lane form's sums,
// margin and decisions, with the cube roots' first guess taken from the
// float's bits instead of the table (no gather).
typedef float LabF16 __attribute__ ((vector_size (64)));
typedef int32_t LabI16 __attribute__ ((vector_size (64)));
typedef uint32_t LabU16 __attribute__ ((vector_size (64)));

inline __attribute__ ((always_inline)) LabF16 companded16 (LabF16 tf, LabI16& fine)
{
    const LabF16 linear = (float) kLabKappa * tf + (float) kLabOffset;
    const LabU16 bits = (LabU16) tf;
    const LabI16 bucket = (LabI16) (bits >> ByteLabTables::kShift) - ByteLabTables::kFirstBucket;
    const LabI16 inside = (bucket >= 0) & (bucket < ByteLabTables::kBuckets);
    // t^(-1/3) from the float's bits (a third of the exponent and fraction
    // taken from a constant, within about 4 %), then three Newton steps,
    // which bring it to within a unit or two in the last place.
    const LabI16 third = __builtin_convertvector (__builtin_convertvector ((LabI16) bits, LabF16) * (1.0f / 3.0f), LabI16);
    LabF16 r = (LabF16) (0x54a21d2a - third);
    for (int step = 0; step < 3; ++step)
        r = r * (4.0f - tf * r * r * r) * (1.0f / 3.0f);
    const LabF16 root = tf * r * r;
    const LabI16 above = tf >= (float) kLabEpsilon;
    fine &= ~above | inside;
    return (LabF16) (((LabI16) root & above) | ((LabI16) linear & ~above));
}

// The byte Lab form of sixteen colours; returns the lanes (bit l for colour
// l) that were left as they were because they must go another way.
inline __attribute__ ((always_inline)) uint32_t fastByteLab16 (const ByteLabTables& t,
                                                                                   const SxPixel* in, SxPixel* out)
{
    LabF4 x4[4], y4[4], z4[4];
    xyzLanes<16> (t, in, x4, y4, z4);
#define LUMETRA_WHOLE16(q)                                                                                  \
    __builtin_shufflevector (__builtin_shufflevector (q[0], q[1], 0, 1, 2, 3, 4, 5, 6, 7),                    \
                             __builtin_shufflevector (q[2], q[3], 0, 1, 2, 3, 4, 5, 6, 7), 0, 1, 2, 3, 4, 5, 6, 7, 8, \
                             9, 10, 11, 12, 13, 14, 15)
    const LabF16 x = LUMETRA_WHOLE16 (x4), y = LUMETRA_WHOLE16 (y4), z = LUMETRA_WHOLE16 (z4);
#undef LUMETRA_WHOLE16
    LabI16 fine = LabI16 {} - 1;
    const LabF16 fx = companded16 (x * (float) (1.0 / kWhiteX), fine);
    const LabF16 fy = companded16 (y, fine);
    const LabF16 fz = companded16 (z * (float) (1.0 / kWhiteZ), fine);
    const LabI16 lb = decidedBytesWide ((116.0f * fy - 16.0f) * 2.55f, fine);
    const LabI16 ab = decidedBytesWide (500.0f * (fx - fy) + 128.0f, fine);
    const LabI16 bb = decidedBytesWide (200.0f * (fy - fz) + 128.0f, fine);
    // Every lane is written, the colours that must go another way with
    // their own bytes, so that in place they can still be read.
    LabU16 words;
    std::memcpy (&words, in, sizeof (words));
    const LabU16 lab = (words & 0xffu) | ((LabU16) lb << 8) | ((LabU16) ab << 16) | ((LabU16) bb << 24);
    words = (lab & (LabU16) fine) | (words & ~(LabU16) fine);
    std::memcpy (out, &words, sizeof (words));
    uint32_t others = 0;
    for (int l = 0; l < 16; ++l)
        others |= (uint32_t) (fine[l] == 0) << l;
    return others;
}

// The whole sixteens of a row; a colour near a deciding whole number goes
// the one-colour way. Returns the colours done.
__attribute__ ((target ("avx512f"))) int labRow16Avx512 (const ByteLabTables& t, const float* lin, const SxPixel* in,
                                                       SxPixel* out, int count)
{
    int x = 0;
    for (; x + 16 <= count; x += 16)
        for (uint32_t others = fastByteLab16 (t, in + x, out + x); others != 0; others &= others - 1)
        {
            const int i = x + __builtin_ctz (others);
            out[i] = oneByteLab (t, lin, out[i]);
        }
    return x;
}

const bool labUseAvx512 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0;
}();
#endif
} // namespace

namespace
{
// Colours from..count - 1 of a row: eight at a time where all eight can be
// had the fast way in single precision, else four in double, else one by
// one. In place, each group is read before it is written.
void labRowFrom (const ByteLabTables& tables, const float* lin, const SxPixel* in, SxPixel* out, int from, int count)
{
    auto one = [&] (int i) { out[i] = oneByteLab (tables, lin, in[i]); };
    auto four = [&] (int i) {
        if (! fastByteLab4 (tables, in + i, out + i))
            for (int k = i; k < i + 4; ++k)
                one (k);
    };
    int x = from;
    for (; x + 8 <= count; x += 8)
        if (! fastByteLab8 (tables, in + x, out + x))
        {
            four (x);
            four (x + 4);
        }
    for (; x + 4 <= count; x += 4)
        four (x);
    for (; x < count; ++x)
        one (x);
}
} // namespace

void convertToLab (const SxImageRgbaBytes& picture, SxImageRgbaBytes& output)
{
    if (picture.isNull() || output.isNull())
        return;
    const float* lin = linearTable().values;
    const ByteLabTables& tables = byteLabTables();
    const int w = std::min (picture.width, output.width);
    const int h = std::min (picture.height, output.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = picture.getRow (y);
        SxPixel* out = output.getRow (y);
        int x = 0;
#if defined(__x86_64__) && ! defined(__AVX2__)
        if (labUseAvx512)
            x = labRow16Avx512 (tables, lin, in, out, w);
#endif
        labRowFrom (tables, lin, in, out, x, w);
    }
}

void labFloatImageToRgba (SxImageRgbaBytes& output, const SxImageRgbaFloat& input)
{
    if (output.isNull() || input.data == nullptr)
        return;
    const int w = std::min (input.width, output.width);
    const int h = std::min (input.height, output.height);
    for (int y = 0; y < h; ++y)
    {
        const SxImageRgbaFloat::Pixel* in = input.data + (int64_t) y * input.width;
        SxPixel* out = output.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            float R, G, B;
            labToRgb (&R, &G, &B, in[x].g, in[x].b, in[x].a);
            out[x] = SxPixel (truncToByte (in[x].r), truncToByte (R * 255.0f), truncToByte (G * 255.0f),
                              truncToByte (B * 255.0f));
        }
    }
}

void labImageToRgba (SxImageRgbaBytes& output, const SxImageRgbaBytes& input)
{
    if (output.isNull() || input.isNull())
        return;
    const int w = std::min (input.width, output.width);
    const int h = std::min (input.height, output.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = input.getRow (y);
        SxPixel* out = output.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            const SxPixel p = in[x];
            float R, G, B;
            labToRgb (&R, &G, &B, (float) p.r / 2.55f, (float) p.g - 128.0f, (float) p.b - 128.0f);
            out[x] = SxPixel (p.a, truncToByte (R * 255.0f), truncToByte (G * 255.0f), truncToByte (B * 255.0f));
        }
    }
}

void pixelToLab (const SxPixel& pixel, LabColor& lab)
{
    rgbToLab (&lab.l, &lab.a, &lab.b, (float) pixel.r / 255.0f, (float) pixel.g / 255.0f, (float) pixel.b / 255.0f);
}

void lightnessToMask (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask)
{
    if (lab.data == nullptr || mask.isNull())
        return;
    const int w = std::min (lab.width, mask.width);
    const int h = std::min (lab.height, mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.data[(int64_t) y * mask.width + x] = truncToByte (lab.data[(int64_t) y * lab.width + x].g / 100.0f * 255.0f);
}

void setLightnessFromMask (SxImageRgbaFloat& lab, const SxImageAlphaByte& mask)
{
    if (lab.data == nullptr || mask.isNull())
        return;
    const int w = std::min (lab.width, mask.width);
    const int h = std::min (lab.height, mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lab.data[(int64_t) y * lab.width + x].g = (float) mask.data[(int64_t) y * mask.width + x] / 255.0f * 100.0f;
}
