#pragma once

// Hue, lightness and saturation by hue ranges: a master setting and one for
// each of six hue ranges (reds, yellows, greens, cyans, blues, magentas) whose
// borders may overlap. The settings become integer transfer tables once;
// each pixel goes through an integer hue/saturation/lightness form (hue on a
// 0..255 circle, red at 0), the tables of its range (or a mix of two
// neighbouring ranges inside an overlap) and back.

#include "core/images/SxPixel.h"

class SxImageRgbaBytes;

struct SxHueSaturation
{
    double hue[7] {};        // degrees: [0] master, [1..6] the ranges
    double lightness[7] {};  // percent -100..100
    double saturation[7] {}; // percent -100..100
    double overlap = 0.0;    // percent 0..100

    int hueTransfer[6][256] {};
    int lightnessTransfer[6][256] {};
    int saturationTransfer[6][256] {};

    // Every setting to 0.
    void reset() noexcept;
    // Builds the three tables from the settings.
    void computeTransfers() noexcept;
    // Builds the tables, then adjusts every pixel of src into dst (dst may be
    // src; only the area both cover is written), alpha copied.
    void applyToImage (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst) noexcept;
    // Adjusts one pixel in place with the tables already built; alpha stays.
    void applyToPixel (SxPixel& pixel) const noexcept;
};

// Saturation of a whole picture raised or lowered by amount (-1 greys it).
void saturateImage (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, double amount);
// The same for one pixel through one process-wide record that is rebuilt
// only when the amount changes (one thread at a time).
void saturatePixelCached (SxPixel& pixel, double amount);

// r, g, b become h (0..255 circle), s, l, each rounded.
void rgbToHslInt (int& r, int& g, int& b) noexcept;
// One RGB channel from the ramp values m1, m2 and a hue on the 0..255 circle.
int hslValueInt (double m1, double m2, double hue) noexcept;
// The same with the hue in degrees.
int hlsComponent (double m1, double m2, double hueDegrees) noexcept;
