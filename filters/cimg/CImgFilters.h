#pragma once

// Small filters that run one CImg operation between two bridges: the
// Deriche blur, colour quantisation, the bilateral blur, the Lanczos resize
// and gradient magnitudes. Colour filters change R, G and B and keep alpha
// unless they say otherwise. No CImg type appears here, so callers do not
// compile CImg.

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Deriche (quasi-Gaussian) recursive blur of R, G, B with Neumann borders. A
// negative sigma is a percentage of the larger side: -sigma x max(w, h) / 100.
// Sigmas below 0.1 change nothing.
void blurColourDeriche (SxImageRgbaBytes& picture, float sigma);

// R, G, B quantised to `levels` levels spread over the picture's own range
// (the least to the largest value of the three channels together). Fewer
// than one level changes nothing; a picture of one value is left unchanged.
void quantizeColourLevels (SxImageRgbaBytes& picture, int levels);

// Bilateral blur of R, G, B, each channel guided by itself, `passes` times.
// spatialSigma < 0 is a percentage of the larger side; the spatial grid is
// trunc(-grid): negative grid sizes are percentages of the side (the grid
// holds that many cells), positive ones a number of cells; the value axis has
// 32 cells.
void blurColourBilateral (SxImageRgbaBytes& picture, float spatialSigma, float rangeSigma, float grid, int passes);

// The picture resampled to trunc(newWidth) x trunc(newHeight) with Lanczos
// interpolation, alpha included; the same size changes nothing. A size below
// one pixel, or one that cannot be allocated, leaves the picture unchanged.
// The picture must own its buffer (a picture over a caller's buffer is left
// unchanged).
void resizeLanczos (SxImageRgbaBytes& picture, float newWidth, float newHeight);

// R = G = B = the mean of the three channels' gradient magnitudes (values
// 0..1 scaled by 85, limited to 255), after a Deriche blur of sigma when
// sigma > 0, raised to the power when it is not 1 and normalised to 0..1 over
// the three channels when asked; alpha kept. Rotation-invariant masks.
void gradientMagnitude (SxImageRgbaBytes& picture, float sigma, float power, bool normalise);

// The mask becomes its gradient magnitude (Sobel masks), trunc(M x 255)
// limited to 255, with the same blur, power and normalisation.
void gradientMagnitude (SxImageAlphaByte& mask, float sigma, float power, bool normalise);
