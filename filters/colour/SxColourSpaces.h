#pragma once

// Colour-space conversions of single colours and the Lab picture converters.
//
// Every per-colour function writes its three outputs through the three
// pointers first and reads the three inputs after them, all floats. RGB is
// 0..1 unless a line says otherwise, hue in degrees 0..360, L of Lab, Luv and
// LCh 0..100. Matrix and CIE formulas run in double from the float inputs and
// round each result to float; HSV and HSL run in float. Reference white D65
// (0.950456, 1, 1.088754).

#include "core/images/SxPixel.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageRgbaFloat;

// --- Luma and chroma -----------------------------------------------------------
void rgbToYuv (float* y, float* u, float* v, float r, float g, float b);
void yuvToRgb (float* r, float* g, float* b, float y, float u, float v);
// Y, Cb, Cr in the 8-bit video range (Y 16..235) from RGB 0..1.
void rgbToYCbCr (float* y, float* cb, float* cr, float r, float g, float b);
void yCbCrToRgb (float* r, float* g, float* b, float y, float cb, float cr);
// Cb and Cr centred on 0.5.
void rgbToJpegYCbCr (float* y, float* cb, float* cr, float r, float g, float b);
void jpegYCbCrToRgb (float* r, float* g, float* b, float y, float cb, float cr);
void rgbToYPbPr (float* y, float* pb, float* pr, float r, float g, float b);
void yPbPrToRgb (float* r, float* g, float* b, float y, float pb, float pr);
void rgbToYDbDr (float* y, float* db, float* dr, float r, float g, float b);
void yDbDrToRgb (float* r, float* g, float* b, float y, float db, float dr);
void rgbToYiq (float* y, float* i, float* q, float r, float g, float b);
void yiqToRgb (float* r, float* g, float* b, float y, float i, float q);

// --- Hue spaces ----------------------------------------------------------------
void rgbToHsv (float* h, float* s, float* v, float r, float g, float b);
void hsvToRgb (float* r, float* g, float* b, float h, float s, float v);
void rgbToHsl (float* h, float* s, float* l, float r, float g, float b);
void hslToRgb (float* r, float* g, float* b, float h, float s, float l);
void rgbToHsi (float* h, float* s, float* i, float r, float g, float b);
void hsiToRgb (float* r, float* g, float* b, float h, float s, float i);

// --- CIE spaces ----------------------------------------------------------------
// sRGB (decoded per channel) to XYZ, and back (a negative component lifts all
// three so the darkest is 0; nothing is clamped at the top).
void rgbToXyz (float* x, float* y, float* z, float r, float g, float b);
void xyzToRgb (float* r, float* g, float* b, float x, float y, float z);
void xyzToLab (float* l, float* a, float* b, float x, float y, float z);
void labToXyz (float* x, float* y, float* z, float l, float a, float b);
void xyzToLuv (float* l, float* u, float* v, float x, float y, float z);
void luvToXyz (float* x, float* y, float* z, float l, float u, float v);
void xyzToLch (float* l, float* c, float* h, float x, float y, float z);
void lchToXyz (float* x, float* y, float* z, float l, float c, float h);
void xyzToCat02Lms (float* l, float* m, float* s, float x, float y, float z);
void cat02LmsToXyz (float* x, float* y, float* z, float l, float m, float s);

void rgbToLab (float* l, float* a, float* b, float r, float g, float bl);
void labToRgb (float* r, float* g, float* b, float l, float a, float bl);
void rgbToLuv (float* l, float* u, float* v, float r, float g, float b);
void luvToRgb (float* r, float* g, float* b, float l, float u, float v);
void rgbToLch (float* l, float* c, float* h, float r, float g, float b);
void lchToRgb (float* r, float* g, float* b, float l, float c, float h);
void rgbToCat02Lms (float* l, float* m, float* s, float r, float g, float b);
void cat02LmsToRgb (float* r, float* g, float* b, float l, float m, float s);

// --- Lab pictures --------------------------------------------------------------
//
// A float Lab picture is an SxImageRgbaFloat whose four floats of a pixel,
// in memory order (the fields r, g, b, a), hold A (the alpha byte 0..255),
// L, a and b. A byte Lab picture is an SxImageRgbaBytes whose bytes hold A
// (copied), L x 2.55, a + 128 and b + 128 in place of A, R, G, B.
//
// The converters run over the area both pictures share (callers pass
// pictures of the same size); nothing outside either picture is touched.

// A colour's Lab form; pixelToLab writes l, a and b and leaves `first` alone.
struct LabColor
{
    float first = 0.0f;
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

// The Lab form of the picture's R, G, B (each / 255) into a float Lab picture.
void convertToLabFloat (const SxImageRgbaBytes& picture, SxImageRgbaFloat& output);
// The byte Lab form of the picture (each byte clamped to 0..255 and
// truncated; alpha copied) into the output, which may be the picture itself.
void convertToLab (const SxImageRgbaBytes& picture, SxImageRgbaBytes& output);
// Back from a float Lab picture: bytes are trunc(component x 255) clamped to
// 0..255, alpha trunc(A) clamped.
void labFloatImageToRgba (SxImageRgbaBytes& output, const SxImageRgbaFloat& input);
// Back from a byte Lab picture (L = byte / 2.55, a and b = byte - 128); alpha
// copied. The output may be the input itself.
void labImageToRgba (SxImageRgbaBytes& output, const SxImageRgbaBytes& input);
void pixelToLab (const SxPixel& pixel, LabColor& lab);
// Mask byte = trunc(L / 100 x 255), clamped to 0..255.
void lightnessToMask (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask);
// L = byte / 255 x 100; the other three floats kept.
void setLightnessFromMask (SxImageRgbaFloat& lab, const SxImageAlphaByte& mask);
