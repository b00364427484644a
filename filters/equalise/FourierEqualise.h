#pragma once

// Local (adaptive) histogram equalisation of a colour picture by a Fourier
// series. Every pixel's new grey is a curve of the share of the pixels in a
// window around it that are darker than it. The step function of the grey
// difference is written as a truncated sine series; by the angle-difference
// rule each term splits into a function of the pixel's own grey times the
// window mean of a function of its neighbours' greys, and each such mean is
// one box-filtered picture per term, so the cost per pixel does not depend on
// the window size. All per-pixel work is integer arithmetic over 256-entry
// tables. The colour of each pixel is then rebuilt around its new luminance
// (FourierEqualiseOutput.cpp).

#include <cstdint>
#include <string>
#include <vector>

class SxImageRgbaBytes;

struct FourierHeSettings
{
    int diagnosticField = 0;      // 0 off; 1 raw cosine, 2 filtered cosine, 3 raw sine, 4 filtered sine
    int numberOfTerms = 10;       // N
    int firstTerm = 1;            // 1, or N with a diagnostic field
    int activeTerms = 0;          // K: terms above it are skipped
    bool verbose = false;         // the settings report on standard error
    bool hammingWindow = true;
    bool gaussianSmoothing = true;
    bool windowAddback = true;    // the term weights apply to the addback too
    bool clippingDiagnostic = false;
    bool twoBytePrecision = false;
    bool twoByteGreyOutput = false;
    int inputKind = 2;            // 0 colour; others grey (2: grey input)
    int seriesSource = 2;         // 0 plain step series, 1 supplied, 2 HE-factor series

    // Per term k = 1..N (index 0 unused): series coefficient c, weight w,
    // addback coefficient d; window half-sizes along x and y for the cosine
    // and the sine pass.
    std::vector<double> coefficients, weights, addback;
    std::vector<int> cosW, cosH, sinW, sinH;

    int filterType = 0;           // 0 window (box) filtering, 1 biased diffusion
    int sizeW = 25, sizeH = 25;
    float addbackFactor = 0.0f;   // A
    int sizeSource = 2;           // 1 sizes supplied in the arrays, 2 from sizeW and sizeH
    int prescaleGiven = 2;        // 0: the prescale follows the series source
    int passThroughGiven = 2;     // 0: the pass-through is the HE factor, no addback
    int addbackMode = 0;          // 0 none, 1 zero-input, 2 local-mean
    float passThrough = 1.0f;     // p
    float prescale = 1.0f;        // P
    float heFactor = 0.0f;        // alpha: 0 full equalisation ... 1 identity
    float inputOffset = 127.5f;   // c0
    float smootherWidth = 0.0f;   // W
    float coefficientTolerance = 0.0f;
    int colourMode = 1;           // 0..8, see writeOutput
    int separateReference = 0;    // 1: the histogram comes from a separate reference picture
    bool allocateAccumulator = true;
};

// The scale factors and tables of one pass of one term.
struct FourierHeTerm
{
    int index = 0;            // k
    int pass = 1;             // 1 cosine, 0 sine
    float fieldScale = 0.0f;  // S1
    float seriesMantissa = 0.0f;   // M2
    float addbackMantissa = 0.0f;  // M3
    int exponentF = 0;
    int exponentE = 0;
    int shift = 0;            // s
    double omega = 0.0;
    int fieldTable[256] = {};     // T1
    int responseTable[256] = {};  // T2

    // Two-byte precision: cos and sin of theta over the high byte and of
    // omega x lo / 256 over the low byte; a 16-bit grey's field and response
    // values come from them by the angle-sum rule.
    double highCos[256] = {}, highSin[256] = {}, lowCos[256] = {}, lowSin[256] = {};
    double fieldScaled = 0.0; // S1 x 2^-G
};

class FourierHeJob
{
public:
    // Clears the settings and sets the job defaults. Source and destination
    // have the same size; they may be one picture.
    FourierHeJob (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source);

    // Coefficients, active terms, greys and buffers. False (nothing to run)
    // when the pictures are empty or of different sizes, or a buffer cannot
    // be had.
    bool prepare();

    // One step: the first call starts the accumulator; each call runs the
    // cosine and the sine pass of the next term and returns true; the call
    // after the last term writes the output and returns false.
    bool runTerm();

    // The accumulator start: 128 p (g - c0) for every pixel (a no-op with a
    // diagnostic field).
    void startAccumulator();

    // The accumulator turned into the destination's R, G, B with the
    // settings' colour mode (alpha is never written).
    void writeOutput();

    // The settings report that verbose writes on standard error.
    std::string settingsReport() const;

    FourierHeSettings settings;
    FourierHeTerm term;
    int nextTerm = 0;

    // A separate reference picture of the source's size for the histogram,
    // used when settings.separateReference is 1.
    const SxImageRgbaBytes* reference = nullptr;

    // Two-byte precision: pictures of the source's size whose luminance
    // bytes are the low bytes of the 16-bit greys (the source's and the
    // reference's are the high bytes). A missing one counts as low bytes 0.
    const SxImageRgbaBytes* lowSource = nullptr;
    const SxImageRgbaBytes* lowReference = nullptr;

    // Bias maps of biased diffusion (width x height bytes each); absent maps
    // count as balanced (128).
    const uint8_t* horizontalBias = nullptr;
    const uint8_t* verticalBias = nullptr;

    std::vector<uint8_t> inputGreys, referenceGreys, inputLow, referenceLow;
    std::vector<int16_t> accumulator; // 128 x (grey - 127.5) per pixel
    std::vector<int32_t> work; // window filtering: a ring of horizontal sums

private:
    void prepareCoefficients();
    void findActiveTerms();
    bool scalePass (int k, int pass);
    void buildTables();
    void windowFilterPass();
    int32_t fieldValueAt (size_t i) const;
    int32_t responseValueAt (size_t i) const;
    void biasedDiffusionPass();
    void writeColourOutput();
    void writeGreyOutput();

    SxImageRgbaBytes& destination;
    const SxImageRgbaBytes& source;
    int width = 0, height = 0;
    int windowW = 0, windowH = 0; // of the pass being run
    int gShift = 0;               // the field table's scale exponent G
};

// Colour-output helper: moves the chromaticity (x, y) of a colour whose
// luminance Y lies beyond what sRGB can show at that chromaticity toward the
// white point (0.3128, 0.329), or with clip off lowers Y to the limit.
// Returns 0 when nothing moved, otherwise how far Y was above the limit.
int clipChromaticityToGamut (float& x, float& y, int& Y, bool clip);

// The grey of every pixel: trunc(0.212671 R + 0.71516 G + 0.072169 B).
void extractLuminanceBytes (const SxImageRgbaBytes& picture, std::vector<uint8_t>& greys);

// The HE-factor target curve sign(x) (2 P |x|)^alpha and the series that
// approximates it, 2 p x + sum of c_k sin((k - 1/2) pi x P), at x in -1..1.
double heTargetCurveAt (const FourierHeSettings& settings, double x);
double heSeriesCurveAt (const FourierHeSettings& settings, double x);

// The sine coefficients 2^(alpha + 1) x the integral of u^alpha sin((k - 1/2)
// pi u) over 0..1, for k = 1..n (index 0 unused).
std::vector<double> heFactorCoefficients (double alpha, int n);

// Equalises source into this destination (same size; may be the same
// picture): window scale, equalisation (1 full, 0 none), term scale (15
// terms per unit), smoothing of the series, amount of the equalised result
// mixed in. Only R, G, B of the destination are written.
void equalizeHistogramFourier (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowScale,
                               float equalisation, float termScale, float smoothing, float amount);

// The same in place with window scale 0.5, equalisation 1, term scale 3,
// smoothing 0 and amount 0.45.
void equalizeHistogramFourierDefault (SxImageRgbaBytes& picture);

// Upper limit of the number of terms of a run.
constexpr int maxFourierTerms = 1024;
