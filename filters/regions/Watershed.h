#pragma once

// Watershed regions: a picture turned into flat patches. Every patch grows
// from a seed, a pixel in a calm area (its gradient magnitude strictly below
// the threshold and below its four neighbours'), and takes the colour of its
// seed (smoothed when sigma > 0); patches meet along the watershed lines of
// the gradient, the flooding taking the lowest gradients first.

class SxImageAlphaByte;
class SxImageRgbaBytes;

// R, G, B become the seeds' colours; alpha is kept. The threshold is in
// gradient units of the picture's grey scaled to 0..1; sigma smooths the
// gradient and the seed colours (Deriche blur, from 0.1 on). The last
// argument has no effect. A picture without any seed turns black; one
// smaller than 3 x 3 is left unchanged.
void watershedRegions (SxImageRgbaBytes& picture, float threshold, float sigma, int unused);

// The same on a mask; here the threshold is given in 0..255.
void watershedRegionsMask (SxImageAlphaByte& mask, float threshold, float sigma);
