/*
 * Equalises brightness against the surroundings by writing a contrast curve as a sine series, so
 * that each term needs only local means of the cosine and sine of the greys.
 * equalizeHistogramFourier fills the settings, calls prepare once and then runTerm until it
 * returns false. Each term is scaled, tabulated, filtered and added to a shared 16-bit
 * accumulator; the last call hands over to writeOutput. Window sizes, shift and tables are members
 * that every pass overwrites, so scalePass, buildTables and the filter must run in that order.
 */
#include "filters/equalise/FourierEqualise.h"

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

// The run's integer arithmetic is 32-bit two's complement with wrapping
// sums and products, arithmetic right shifts and shift counts taken modulo
// 32. It is written out on unsigned values here, so that nothing depends on
// what C++ leaves undefined or to the compiler.
namespace
{
constexpr double singlePi = 3.1415927410125732; // pi rounded to single precision

// The two's complement value of a 32-bit pattern (a bit copy).
inline int32_t toSigned (uint32_t u) noexcept
{
    int32_t v;
    std::memcpy (&v, &u, sizeof (v));
    return v;
}

// A running sum may leave the 32-bit range and return: unsigned arithmetic works modulo 2^32, so a
// later subtraction restores the exact value.
inline int32_t wrapAdd (int32_t a, int32_t b) noexcept
{
    return toSigned ((uint32_t) a + (uint32_t) b);
}

inline int32_t wrapSub (int32_t a, int32_t b) noexcept
{
    return toSigned ((uint32_t) a - (uint32_t) b);
}

inline int32_t wrapMul (int32_t a, int32_t b) noexcept
{
    return toSigned ((uint32_t) a * (uint32_t) b);
}

// Arithmetic shift toward minus infinity; the count modulo 32.
inline int32_t asr (int32_t v, int n) noexcept
{
    // For example -5 shifted by 1 gives -3, where a division would give -2. With a count of 0 the
    // sign mask is empty and v is unchanged.
    const unsigned k = (unsigned) n & 31u;
    const uint32_t u = (uint32_t) v;
    const uint32_t sign = 0u - (u >> 31);           // all ones for a negative value
    return toSigned ((u >> k) | (sign & ~(~0u >> k))); // the vacated top bits copy the sign
}

// A right shift by n; a negative n shifts left by -n (a window of one pixel
// has a scale exponent one above the table's, so its sum is doubled).
inline int32_t shiftBy (int32_t v, int n) noexcept
{
    return n >= 0 ? asr (v, n) : toSigned ((uint32_t) v << ((unsigned) -n & 31u));
}

inline int16_t wrap16 (int32_t v) noexcept
{
    // Keeps the low 16 bits: 40000 becomes 40000 - 65536 = -25536.
    const uint32_t u = (uint32_t) v & 0xffffu;
    return (int16_t) (u >= 0x8000u ? (int32_t) u - 0x10000 : (int32_t) u);
}

// (-1)^(k+1) x 16 / (pi^2 (2k - 1)^2): the coefficients of y = 2x.
inline double identityCoefficient (int k)
{
    const double odd = 2.0 * k - 1.0;
    return (k % 2 == 1 ? 1.0 : -1.0) * 16.0 / (singlePi * singlePi * odd * odd);
}
} // namespace

// Entry k is twice the integral over 0..1 of (2x)^alpha sin(lambda x). Alpha 0 gives 4 / (pi (2k -
// 1)), the series of a step; alpha 1 gives the values of identityCoefficient. Entry 0 is unused,
// so that index and term number agree.
std::vector<double> heFactorCoefficients (double alpha, int n)
{
    std::vector<double> c ((size_t) std::max (n, 0) + 1, 0.0);
    const double pi = 3.14159265358979323846;
    for (int k = 1; k <= n; ++k)
    {
        const double lambda = (k - 0.5) * pi;
        double integral = 0.0;
        if (alpha == 0.0)
        {
            integral = 1.0 / lambda; // (1 - cos lambda) / lambda, cos lambda = 0
        }
        else if (alpha == 1.0)
        {
            // cos lambda is 0 and sin lambda alternates between 1 and -1, so integration by parts
            // leaves only this.
            integral = (k % 2 == 1 ? 1.0 : -1.0) / (lambda * lambda);
        }
        else
        {
            // The integral over 0..1 is the one over 0..infinity (a Gamma
            // function) less the tail over 1..infinity; the tail's path is
            // turned onto the imaginary axis, where its integrand
            // (1 + i s / lambda)^alpha e^-s is smooth and decays fast, and it
            // is summed by Simpson's rule.
            const std::complex<double> i (0.0, 1.0);
            // Simpson's rule needs an even number of steps; stopping at 60 drops only a remainder
            // of the order of e^-60.
            const int steps = 4000;
            const double top = 60.0, h = top / steps;
            std::complex<double> sum = 0.0;
            for (int j = 0; j <= steps; ++j)
            {
                const double s = j * h;
                const double weight = (j == 0 || j == steps) ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0);
                sum += weight * std::pow (1.0 + i * (s / lambda), alpha) * std::exp (-s);
            }
            const std::complex<double> tail = std::exp (i * lambda) * (i / lambda) * (sum * (h / 3.0));
            integral = std::tgamma (1.0 + alpha) * std::sin ((alpha + 1.0) * pi / 2.0) * std::pow (lambda, -(alpha + 1.0))
                     - tail.imag();
        }
        c[(size_t) k] = std::pow (2.0, alpha + 1.0) * integral;
    }
    return c;
}

double heTargetCurveAt (const FourierHeSettings& settings, double x)
{
    // Needed when heFactor is 0: pow (0, 0) is 1, while the middle of the step from -1 to 1 should
    // be 0.
    if (x == 0.0)
        return 0.0;
    const double v = std::pow (2.0 * settings.prescale * std::fabs (x), (double) settings.heFactor);
    return x > 0.0 ? v : -v;
}

// The curve the terms really add up to, with x a grey difference divided by 255. It expects
// coefficients from prepareCoefficients, which has taken the pass-through's share out of them.
double heSeriesCurveAt (const FourierHeSettings& settings, double x)
{
    double y = 2.0 * settings.passThrough * x;
    // With no coefficients filled in yet n is -1 and the loop does not run.
    const int n = std::min (settings.numberOfTerms, (int) settings.coefficients.size() - 1);
    for (int k = 1; k <= n; ++k)
        y += settings.coefficients[(size_t) k] * std::sin ((k - 0.5) * 3.14159265358979323846 * x * settings.prescale);
    return y;
}

// The weights sum to 1 and the result is cut, not rounded: 100, 150, 50 gives 132.15 and is stored
// as 132. A picture without data gives an empty vector.
void extractLuminanceBytes (const SxImageRgbaBytes& picture, std::vector<uint8_t>& greys)
{
    const size_t n = picture.data == nullptr ? 0 : (size_t) picture.width * (size_t) picture.height;
    greys.resize (n);
    for (size_t i = 0; i < n; ++i)
    {
        const SxPixel p = picture.data[i];
        greys[i] = (uint8_t) (int) (0.212671 * p.r + 0.71516 * p.g + 0.072169 * p.b);
    }
}

FourierHeJob::FourierHeJob (SxImageRgbaBytes& destinationPicture, const SxImageRgbaBytes& sourcePicture)
    : destination (destinationPicture), source (sourcePicture)
{
    settings = FourierHeSettings();
}

// The order matters: the pass-through is settled before its share is taken out of the
// coefficients, and the addback is derived before the weights are applied.
void FourierHeJob::prepareCoefficients()
{
    FourierHeSettings& s = settings;
    const int n = std::min (std::max (s.numberOfTerms, 0), maxFourierTerms);
    s.numberOfTerms = n;
    const size_t size = (size_t) n + 1;

    s.weights.assign (size, 1.0);
    if (s.seriesSource != 2)
        s.heFactor = 0.0f;
    // The negated test also turns a NaN into 0.
    if (! (s.heFactor >= 0.0f))
        s.heFactor = 0.0f;
    s.heFactor = std::min (s.heFactor, 1.0f);
    // A diagnostic run computes the last term only.
    s.firstTerm = s.diagnosticField != 0 ? n : 1;
    // The step series stays at 1 while prescale times x is below 2, so 1.7 keeps even the largest
    // difference, x = 1, on the plateau. The heFactor series is built for 0..1 and gets 1.
    if (s.prescaleGiven == 0)
        s.prescale = s.seriesSource != 0 ? 1.0f : 1.7f;
    // Unless it is flagged as given, the pass-through takes the value of heFactor and the addback
    // is switched off, whatever the caller has put there.
    if (s.passThroughGiven == 0)
    {
        s.passThrough = s.heFactor;
        s.addbackMode = 0;
        s.addbackFactor = 0.0f;
    }

    if (s.sizeSource == 2)
    {
        // Windows store half sizes: 100 becomes 50, a window of 101 pixels. For diffusion the
        // numbers are iteration counts and stay whole.
        const bool window = s.filterType == 0;
        const int w = window ? s.sizeW / 2 : s.sizeW, h = window ? s.sizeH / 2 : s.sizeH;
        s.cosW.assign (size, w);
        s.sinW.assign (size, w);
        s.cosH.assign (size, h);
        s.sinH.assign (size, h);
    }
    else
    {
        // Sizes supplied per term are kept; terms without one get 0.
        for (std::vector<int>* sizes : { &s.cosW, &s.cosH, &s.sinW, &s.sinH })
            sizes->resize (size, 0);
    }

    if (s.seriesSource == 0)
    {
        s.coefficients.assign (size, 0.0);
        for (int k = 1; k <= n; ++k)
            s.coefficients[(size_t) k] = 1.2732395f / (double) (2 * k - 1);
    }
    else if (s.seriesSource == 2)
    {
        s.coefficients = heFactorCoefficients (s.heFactor, n);
    }
    else
    {
        s.coefficients.resize (size, 0.0);
    }
    s.coefficients[0] = 0.0;

    // startAccumulator adds the pass-through directly from the greys, so its sine series is
    // removed here; otherwise that share would count twice.
    for (int k = 1; k <= n; ++k)
        s.coefficients[(size_t) k] -= s.passThrough * identityCoefficient (k);

    // Tapers the high terms: with n = 45 the weight falls from almost 1 at k = 1 to 0.08 at k =
    // 45.
    if (s.hammingWindow)
        for (int k = 1; k <= n; ++k)
            s.weights[(size_t) k] *= 0.54 + 0.46 * std::cos (singlePi * (2 * k - 1) / (2.0 * n));

    if (s.gaussianSmoothing)
    {
        const double g = -1.8972712322919827e-05 * (double) s.prescale * (double) s.prescale
                       * (double) s.smootherWidth * (double) s.smootherWidth;
        for (int k = 1; k <= n; ++k)
            s.weights[(size_t) k] *= std::exp ((double) (2 * k - 1) * (2 * k - 1) * g);
    }

    if (s.coefficientTolerance == 0.0f)
        s.coefficientTolerance = s.twoBytePrecision ? 1e-5f : 0.0025f;

    s.addback.assign (size, 0.0);
    for (int k = 1; k <= n; ++k)
    {
        // Taken before the coefficient is weighted; afterwards, mode 1 would carry the weights
        // even with windowAddback off, and twice with it on.
        double& d = s.addback[(size_t) k];
        if (s.addbackMode == 1)
            d = s.addbackFactor * s.coefficients[(size_t) k];
        else if (s.addbackMode == 2)
            d = s.addbackFactor * identityCoefficient (k);
        s.coefficients[(size_t) k] *= s.weights[(size_t) k];
        if (s.windowAddback)
            d *= s.weights[(size_t) k];
    }

    // Each value keeps only what single precision holds of its difference
    // from 1.
    for (int k = 1; k <= n; ++k)
    {
        // Values below about 3e-8 become exactly 0, because 1 minus such a value rounds to 1.
        s.addback[(size_t) k] = 1.0 - (double) (float) (1.0 - s.addback[(size_t) k]);
        s.coefficients[(size_t) k] = 1.0 - (double) (float) (1.0 - s.coefficients[(size_t) k]);
    }
}

// Adds magnitudes from the highest term down until they matter; scalePass skips the terms above.
// With tolerance 0.0025 and 0.001 in each of terms 45, 44 and 43, the sum reaches 0.003 at 43, so
// activeTerms is 43.
void FourierHeJob::findActiveTerms()
{
    FourierHeSettings& s = settings;
    s.activeTerms = 1;
    float sum = 0.0f;
    for (int k = s.numberOfTerms; k >= 1; --k)
    {
        sum += (float) std::max (std::fabs (s.coefficients[(size_t) k]), std::fabs (s.addback[(size_t) k]));
        if (sum >= s.coefficientTolerance)
        {
            s.activeTerms = k;
            return;
        }
    }
}

// Has to return true before the first runTerm call: the passes index the buffers sized here
// without checks of their own.
bool FourierHeJob::prepare()
{
    width = source.width;
    height = source.height;
    if (source.data == nullptr || destination.data == nullptr || width <= 0 || height <= 0
        || destination.width != width || destination.height != height)
        return false;
    if (settings.separateReference == 1
        && (reference == nullptr || reference->data == nullptr || reference->width != width || reference->height != height))
        return false;

    // findActiveTerms needs the final coefficients and tolerance, and the report below prints its
    // result.
    prepareCoefficients();
    findActiveTerms();

    // Window sizes must let a window fit: 2 x size + 1 within the side it
    // slides along (biased diffusion: iteration counts, at least 0).
    FourierHeSettings& s = settings;
    const bool window = s.filterType == 0;
    for (int k = 0; k <= s.numberOfTerms; ++k)
    {
        // A side of 100 limits a window's v to 49, that is 99 pixels. windowFilterPass relies on
        // this when it reads 2 x size + 1 entries.
        auto fit = [window] (int v, int side) { return std::max (0, window ? std::min (v, (side - 1) / 2) : std::min (v, 4096)); };
        s.cosW[(size_t) k] = fit (s.cosW[(size_t) k], width);
        s.sinW[(size_t) k] = fit (s.sinW[(size_t) k], width);
        s.cosH[(size_t) k] = fit (s.cosH[(size_t) k], height);
        s.sinH[(size_t) k] = fit (s.sinH[(size_t) k], height);
    }

    if (s.verbose)
    {
        const std::string report = settingsReport();
        std::fputs (report.c_str(), stderr);
    }

    try
    {
        extractLuminanceBytes (source, inputGreys);
        if (s.separateReference == 1)
            extractLuminanceBytes (*reference, referenceGreys);
        else
            referenceGreys.clear();
        // An empty vector tells the later steps that there is no such data, so leftovers of an
        // earlier prepare must go.
        inputLow.clear();
        referenceLow.clear();
        if (s.twoBytePrecision)
        {
            auto lowBytes = [this] (const SxImageRgbaBytes* picture, std::vector<uint8_t>& out)
            {
                if (picture != nullptr && picture->data != nullptr && picture->width == width && picture->height == height)
                    extractLuminanceBytes (*picture, out);
                else
                    out.assign ((size_t) width * (size_t) height, 0);
            };
            // Zeros replace an absent or mismatched low picture, so responseValueAt can index
            // inputLow without a test.
            lowBytes (lowSource, inputLow);
            if (s.separateReference == 1)
                lowBytes (lowReference, referenceLow);
        }
        const size_t n = (size_t) width * (size_t) height;
        accumulator.assign (n, 0);
        // The ring of horizontal sums: the tallest window and one row more.
        int tallest = 0;
        for (int k = 1; k <= s.numberOfTerms; ++k)
            tallest = std::max ({ tallest, s.cosH[(size_t) k], s.sinH[(size_t) k] });
        work.assign (window ? (size_t) std::min (2 * tallest + 2, height) * (size_t) width : 0, 0);
    }
    catch (const std::bad_alloc&)
    {
        inputGreys.clear();
        referenceGreys.clear();
        inputLow.clear();
        referenceLow.clear();
        accumulator.clear();
        work.clear();
        return false;
    }
    nextTerm = 0;
    return true;
}

// Writes the pass-through share, centred so that 0 is mid grey and 16320 = 64 x 255 is a curve
// value of 1. With pass-through 0.5, no addback and no low bytes, grey 255 gives 65280 x 0.25 -
// 8160 = 8160 and grey 0 gives -8160.
void FourierHeJob::startAccumulator()
{
    if (settings.diagnosticField != 0)
        return;
    const FourierHeSettings& s = settings;
    const int16_t k0 = wrap16 (sxTruncToInt (64.0 * (-(255.0 - 2.0 * (double) s.inputOffset) * (double) s.addbackFactor
                                                   - 255.0 * (double) s.passThrough)));
    const float half = s.passThrough / 2.0f;
    const size_t n = accumulator.size();
    for (size_t i = 0; i < n; ++i)
    {
        const int grey = 256 * inputGreys[i] + (inputLow.empty() ? 0 : inputLow[i]);
        const float v = (float) grey * half + (float) k0 + (float) accumulator[i];
        accumulator[i] = wrap16 (sxTruncToInt ((double) v));
    }
}

// Splits each factor into a mantissa, which goes into the integer tables, and a power of two,
// which goes into the final shift. A window pass 1 with c = 1.2732 has e2 = -36 and so a shift of
// 14.
bool FourierHeJob::scalePass (int k, int pass)
{
    const FourierHeSettings& s = settings;
    FourierHeTerm& t = term;
    t.index = k;
    t.pass = pass;
    // Radians per grey level: for k = 1 and prescale 1, a difference of 255 spans pi / 2.
    const float omega = (float) (2 * k - 1) * 3.1415927f / 255.0f * s.prescale * 0.5f;
    t.omega = (double) omega;
    windowW = pass == 1 ? s.cosW[(size_t) k] : s.sinW[(size_t) k];
    windowH = pass == 1 ? s.cosH[(size_t) k] : s.sinH[(size_t) k];

    const double c = s.coefficients[(size_t) k], d = s.addback[(size_t) k];
    int e2 = 0, e3 = 0;
    double m2 = 0.0, m3 = 0.0;
    if (s.filterType == 0)
    {
        const float area = (float) ((int64_t) (2 * windowW + 1) * (int64_t) (2 * windowH + 1));
        int e1 = 0;
        // Turns the division by the area into a table scale and shifts: for 101 x 101 pixels 1 /
        // area is 0.803 x 2^-13, so exponentF is 13.
        const double m1 = std::frexp ((double) (1.0f / area), &e1);
        t.exponentF = -e1;
        t.fieldScale = (float) (m1 * 255.0 * 8388608.0);
        // The tiny addend matters only for a zero factor. frexp of 0 reports exponent 0, but with
        // it the exponent is -125, which in pass 1 makes the shift 103, and the pass is skipped.
        m2 = std::frexp (c / (255.0 * 536870912.0) + std::ldexp (1.0, -126), &e2);
        m3 = std::frexp (d / (255.0 * 536870912.0) + std::ldexp (1.0, -126), &e3);
    }
    else
    {
        t.exponentF = 0;
        // 32640 = 255 x 128 fits 16 bits and is also the scale of the window sums after their
        // shift by 16, so both filters multiply at the same scale.
        t.fieldScale = 32640.0f;
        m2 = std::frexp (c / (255.0 * 8192.0), &e2);
        m3 = std::frexp (d / (255.0 * 8192.0), &e3);
    }
    t.seriesMantissa = (float) (m2 * 255.0 * 64.0);
    t.addbackMantissa = (float) (m3 * 255.0 * 64.0);

    if (pass == 0)
    {
        // The response of pass 0 adds both mantissas, so they must share the larger exponent; a
        // mantissa whose exponent is two lower shrinks to a quarter.
        t.exponentE = std::max (e2, e3);
        if (e2 < t.exponentE)
            t.seriesMantissa = (float) std::ldexp ((double) t.seriesMantissa, e2 - t.exponentE);
        else if (e3 < t.exponentE)
            t.addbackMantissa = (float) std::ldexp ((double) t.addbackMantissa, e3 - t.exponentE);
    }
    else
    {
        t.exponentE = e2;
    }
    t.shift = (s.filterType == 0 ? -22 : -6) - t.exponentE;
    // asr takes its count modulo 32, so a larger shift would produce a big share where the true
    // one vanishes.
    return k <= s.activeTerms && t.shift < 32;
}

// Pass 1 pairs the neighbour's cosine with the pixel's sine, pass 0 the neighbour's sine with
// minus the pixel's cosine. Their sum is the mean of sin(omega (pixel - neighbour)), scaled by the
// coefficient, so the window can be summed without knowing the pixel. The addback adds a multiple
// of the mean sine.
void FourierHeJob::buildTables()
{
    FourierHeTerm& t = term;
    const double c0 = settings.inputOffset;
    int g = 0;
    // Scales the table down so that a row sum fits 32 bits. For 101 x 101 pixels 101 x 0.803 =
    // 81.1 gives g = 7, and the table divided by 128 sums to at most about 1.36e9, below 2^31.
    if (settings.filterType == 0)
        std::frexp ((double) (2 * windowW + 1) * (double) t.fieldScale / (255.0 * 8388608.0), &g);
    gShift = g;
    const double fieldScale = std::ldexp ((double) t.fieldScale, -g);
    const double m2 = t.seriesMantissa, m3 = t.addbackMantissa;
    t.fieldScaled = fieldScale;
    if (settings.twoBytePrecision)
    {
        for (int v = 0; v < 256; ++v)
        {
            // High and low byte each get a table, combined later by the addition theorems. The
            // offset belongs to the high part alone, so it counts once.
            const double theta = t.omega * ((double) v - c0), low = t.omega * v / 256.0;
            t.highCos[v] = std::cos (theta);
            t.highSin[v] = std::sin (theta);
            t.lowCos[v] = std::cos (low);
            t.lowSin[v] = std::sin (low);
        }
        return;
    }
    for (int v = 0; v < 256; ++v)
    {
        const double theta = t.omega * ((double) v - c0);
        const double field = t.pass == 1 ? std::cos (theta) : std::sin (theta);
        t.fieldTable[v] = sxTruncToInt (field * fieldScale + 0.5);
        t.responseTable[v] = t.pass == 1 ? sxTruncToInt (m2 * std::sin (theta) + 0.5)
                                         : sxTruncToInt (0.5 - (m2 * std::cos (theta) - m3));
    }
}

// The field comes from the reference when there is one, while responseValueAt reads the picture
// itself: each pixel is compared with the reference's surroundings.
int32_t FourierHeJob::fieldValueAt (size_t i) const
{
    const FourierHeTerm& t = term;
    const bool separate = ! referenceGreys.empty();
    const uint8_t hi = separate ? referenceGreys[i] : inputGreys[i];
    if (! settings.twoBytePrecision)
        return t.fieldTable[hi];
    const uint8_t lo = separate ? (referenceLow.empty() ? 0 : referenceLow[i]) : inputLow[i];
    const double value = t.pass == 1 ? t.highCos[hi] * t.lowCos[lo] - t.highSin[hi] * t.lowSin[lo]
                                     : t.highSin[hi] * t.lowCos[lo] + t.highCos[hi] * t.lowSin[lo];
    return sxTruncToInt (t.fieldScaled * value + 0.5);
}

int32_t FourierHeJob::responseValueAt (size_t i) const
{
    const FourierHeTerm& t = term;
    const uint8_t hi = inputGreys[i];
    if (! settings.twoBytePrecision)
        return t.responseTable[hi];
    const uint8_t lo = inputLow[i];
    const double m2 = t.seriesMantissa;
    if (t.pass == 1)
        return sxTruncToInt (m2 * (t.highSin[hi] * t.lowCos[lo] + t.highCos[hi] * t.lowSin[lo]) + 0.5);
    return sxTruncToInt (-m2 * (t.highCos[hi] * t.lowCos[lo] - t.highSin[hi] * t.lowSin[lo]) + 0.5 + t.addbackMantissa);
}

// Keeps running sums along rows and then down columns, so the work per pixel does not grow with
// the window.
void FourierHeJob::windowFilterPass()
{
    const int w = width, h = height, ww = windowW, wh = windowH;
    const bool twoByte = settings.twoBytePrecision;
    const int* t1 = term.fieldTable;
    const int* t2 = term.responseTable;
    const uint8_t* ref = referenceGreys.empty() ? inputGreys.data() : referenceGreys.data();
    // Takes out the rest of the area's power of two: 13 - 7 = 6 for 101 x 101 pixels. A full
    // column sum then stays within about 255 x 2^23, just below 2^31.
    const int hShift = term.exponentF - gShift;
    const int lastX0 = w - 1 - 2 * ww, lastY0 = h - 1 - 2 * wh;

    // The horizontal sums of the rows the vertical window needs: the 2 wh + 1
    // rows of the window and the one that just left it, in a ring of rows
    // (the work buffer), so that they stay in cache.
    const int ringRows = std::min (2 * wh + 2, h);
    // Entering and leaving rows are 2 wh + 1 apart and so never share a slot of the 2 wh + 2; when
    // the picture has only 2 wh + 1 rows, the window does not move.
    int32_t* ring = work.data();
    std::vector<int32_t> row ((size_t) w);
    auto horizontalRow = [&] (int y) -> const int32_t*
    {
        int32_t* out = ring + (size_t) (y % ringRows) * (size_t) w;
        const size_t start = (size_t) y * (size_t) w;
        if (twoByte)
            for (int x = 0; x < w; ++x)
                row[(size_t) x] = fieldValueAt (start + (size_t) x);
        else
            for (int x = 0; x < w; ++x)
                row[(size_t) x] = t1[ref[start + (size_t) x]];

        // Running sums, the window held inside the row near its ends.
        int32_t sum = 0;
        for (int j = 0; j <= 2 * ww; ++j)
            sum = wrapAdd (sum, row[(size_t) j]);
        int x0 = 0;
        for (int x = 0; x < w; ++x)
        {
            // The window stops at the ends instead of shrinking, so the divisor stays valid: in a
            // row of 10 with ww = 2, x = 0..2 use 0..4 and x = 7..9 use 5..9. It moves by at most
            // one, so one entry in and one out is enough.
            const int want = std::min (std::max (x - ww, 0), lastX0);
            if (want != x0)
            {
                sum = wrapSub (wrapAdd (sum, row[(size_t) (want + 2 * ww)]), row[(size_t) (want - 1)]);
                x0 = want;
            }
            out[x] = shiftBy (sum, hShift);
        }
        return out;
    };
    auto ringRow = [ring, ringRows, w] (int y) -> const int32_t* { return ring + (size_t) (y % ringRows) * (size_t) w; };

    // Vertical running sums, then each pixel's share of the term.
    std::vector<int32_t> columns ((size_t) w, 0);
    for (int i = 0; i <= 2 * wh; ++i)
    {
        const int32_t* hsRow = horizontalRow (i);
        for (int x = 0; x < w; ++x)
            columns[(size_t) x] = wrapAdd (columns[(size_t) x], hsRow[x]);
    }
    const int s = term.shift;
    // Adding half of 2^s makes the shift round to nearest: with s = 14, 25000 gives (25000 + 8192)
    // >> 14 = 2.
    const int32_t rounding = toSigned (1u << ((unsigned) (s - 1) & 31u));
    int y0 = 0;
    for (int y = 0; y < h; ++y)
    {
        const int want = std::min (std::max (y - wh, 0), lastY0);
        if (want != y0)
        {
            const int32_t* entering = horizontalRow (want + 2 * wh);
            // The ring returns the very values that were added before, already shifted, so no
            // rounding error builds up in the columns.
            const int32_t* leaving = ringRow (want - 1);
            for (int x = 0; x < w; ++x)
                columns[(size_t) x] = wrapSub (wrapAdd (columns[(size_t) x], entering[x]), leaving[x]);
            y0 = want;
        }
        const size_t start = (size_t) y * (size_t) w;
        const uint8_t* grey = inputGreys.data() + start;
        int16_t* acc = accumulator.data() + start;
        for (int x = 0; x < w; ++x)
        {
            const int32_t response = twoByte ? responseValueAt (start + (size_t) x) : t2[grey[x]];
            // The shift leaves a field of at most 32640 and the response has about the same limit,
            // so the product fits 32 bits.
            const int32_t product = wrapMul (asr (columns[(size_t) x], 16), response);
            acc[x] = wrap16 (wrapAdd (acc[x], asr (wrapAdd (rounding, product), s)));
        }
    }
}

// Smooths the field by repeated averaging, windowW times, then adds the products as
// windowFilterPass does. No shift by 16 is needed, since the field already has the 32640 scale.
void FourierHeJob::biasedDiffusionPass()
{
    const int w = width, h = height;
    const size_t n = (size_t) w * (size_t) h;
    std::vector<int16_t> field (n), next (n);
    for (size_t i = 0; i < n; ++i)
        field[i] = wrap16 (fieldValueAt (i));

    // Each interior value becomes the weighted mean of itself (1024 / 2048)
    // and its four neighbours, the bias maps tilting the weights toward the
    // right or lower neighbour; border values stay.
    const int iterations = windowW;
    for (int it = 0; it < iterations; ++it)
    {
        // The copy carries the border values over, and reading field while writing next keeps the
        // result independent of the scan order.
        next = field;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                const int hb = horizontalBias != nullptr ? horizontalBias[i] : 128;
                const int vb = verticalBias != nullptr ? verticalBias[i] : 128;
                // The weights add up to 2048 for every bias, hence the shift by 11. Bias 128 gives
                // 255 and 257 to the two sides, 0 gives 511 and 1.
                const int32_t sum = 1024 * field[i] + (511 - 2 * hb) * field[i - 1] + (2 * hb + 1) * field[i + 1]
                                  + (511 - 2 * vb) * field[i - (size_t) w] + (2 * vb + 1) * field[i + (size_t) w];
                next[i] = wrap16 (asr (sum, 11));
            }
        field.swap (next);
    }

    const int s = term.shift;
    const int32_t rounding = toSigned (1u << ((unsigned) (s - 1) & 31u));
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t product = wrapMul (field[i], responseValueAt (i));
        accumulator[i] = wrap16 (wrapAdd (accumulator[i], asr (wrapAdd (rounding, product), s)));
    }
}

// Does one step per call. nextTerm 0 means not started; the call that finds no term left writes
// the output, resets nextTerm and returns false, so a caller just loops while it gets true.
bool FourierHeJob::runTerm()
{
    if (nextTerm == 0)
    {
        startAccumulator();
        nextTerm = settings.firstTerm;
    }
    if (nextTerm > settings.numberOfTerms)
    {
        writeOutput();
        nextTerm = 0;
        return false;
    }
    const int k = nextTerm;
    for (const int pass : { 1, 0 })
    {
        // Each pass is judged on its own, because pass 0 also carries the addback; a skipped pass
        // leaves the accumulator as it is.
        if (! scalePass (k, pass))
            continue;
        buildTables();
        if (settings.filterType == 0)
            windowFilterPass();
        else
            biasedDiffusionPass();
    }
    ++nextTerm;
    return true;
}

std::string FourierHeJob::settingsReport() const
{
    const FourierHeSettings& s = settings;
    std::string out;
    char line[256];
    auto add = [&out, &line] (int written) { if (written > 0) out += line; };

    int kind = s.inputKind;
    // A diagnostic run of input kind 0 is still reported as colour input, but its output as gray.
    if (kind == 0 && (s.diagnosticField != 0 || s.clippingDiagnostic))
        kind = 1;
    if (s.seriesSource == 2)
        add (std::snprintf (line, sizeof (line), "HE factor: %f.\n", (double) s.heFactor));
    if (kind == 2)
        out += s.twoBytePrecision ? "Two-byte gray input; " : "Gray input; ";
    else
        out += "Colour input; ";
    if (s.twoByteGreyOutput)
        out += "two-byte gray output.\n";
    else if (kind != 0)
        out += "gray output.\n";
    else
        out += "colour output.\n";
    out += s.twoBytePrecision ? "Two-byte precision process.\n" : "Standard precision process.\n";
    if (s.gaussianSmoothing)
        add (std::snprintf (line, sizeof (line), "Gaussian smoother width: %f.\n", (double) s.smootherWidth));
    if (s.hammingWindow)
        out += "Hamming windowing of HE series.\n";
    if (s.separateReference == 1)
        out += "Using separate histogram reference image.\n";
    if (s.sizeSource == 1)
        out += "Filter dimensions from listfile.\n";
    if (s.seriesSource == 1)
        out += "HE series coefficients from listfile.\n";
    add (std::snprintf (line, sizeof (line), "Prescale: %f\tInput offset: %f.\n", (double) s.prescale, (double) s.inputOffset));
    if (s.passThrough > 0.0f)
        add (std::snprintf (line, sizeof (line), "Pass-thru, factor %f.\n", (double) s.passThrough));
    if (s.addbackMode == 1 || s.addbackMode == 2)
    {
        add (std::snprintf (line, sizeof (line), s.addbackMode == 1 ? "Addback: zero-input, factor %f, " : "Addback: local-mean, factor %f, ",
                            (double) s.addbackFactor));
        out += s.windowAddback ? "coefficients windowed/blurred.\n" : "coefficients NOT windowed/blurred.\n";
    }
    add (std::snprintf (line, sizeof (line), "Coefficient tolerance %f; active terms %d.\n", (double) s.coefficientTolerance, s.activeTerms));
    if (s.diagnosticField == 3)
        out += "DIAGNOSTIC OUTPUT: Raw sine field.\n";
    else if (s.diagnosticField == 1)
        out += "DIAGNOSTIC OUTPUT: Raw cosine field.\n";
    else if (s.diagnosticField == 4)
        out += "DIAGNOSTIC OUTPUT: Filtered sine field.\n";
    else if (s.diagnosticField == 2)
        out += "DIAGNOSTIC OUTPUT: Filtered cosine field.\n";
    else if (s.clippingDiagnostic)
        out += "DIAGNOSTIC OUTPUT: Clipping field.\n";
    out += s.filterType == 1 ? "Biased diffusion filtering.\nTerm:  cos-d sin-d; series; addback.\n"
                             : "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n";
    return out;
}

// Translates relative strengths into settings and runs the job to its end. If the pictures do not
// match or prepare fails, it returns without running a term.
void equalizeHistogramFourier (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowScale,
                               float equalisation, float termScale, float smoothing, float amount)
{
    if (source.data == nullptr || destination.data == nullptr || source.width <= 0 || source.height <= 0
        || destination.width != source.width || destination.height != source.height)
        return;
    const int w = source.width, h = source.height;
    FourierHeJob job (destination, source);

    // The size follows the longer side: windowScale 0.5 at 2048 pixels gives 60 x 2 = 120. The
    // next line keeps it below both sides.
    const float r = (100.0f * windowScale + 10.0f) * (float) std::max (w, h) / 1024.0f;
    const int size = std::max (0, std::min ({ sxTruncToInt ((double) r), w - 1, h - 1 }));
    const float terms = 15.0f * termScale;
    // Comparing as float keeps an oversized termScale away from the conversion to int.
    const int n = terms >= (float) maxFourierTerms ? maxFourierTerms : std::max (0, sxTruncToInt ((double) terms));

    FourierHeSettings& s = job.settings;
    s.inputKind = 0;
    s.filterType = 0;
    s.twoBytePrecision = false;
    s.sizeW = s.sizeH = size;
    s.numberOfTerms = n;
    s.heFactor = 1.0f - equalisation;
    s.smootherWidth = 100.0f * smoothing;
    s.passThrough = 1.0f - amount;
    s.colourMode = 1;
    // 0 makes prepareCoefficients choose its default, 0.0025 at standard precision.
    s.coefficientTolerance = 0.0f;

    if (job.prepare())
        while (job.runTerm())
        {
        }
}

// The picture can be source and destination at once, because the terms work on the greys that
// prepare has copied. It asks for 15 x 3 = 45 terms, before the cap.
void equalizeHistogramFourierDefault (SxImageRgbaBytes& picture)
{
    equalizeHistogramFourier (picture, picture, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f);
}
