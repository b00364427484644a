#pragma once

// The bridges between the program's pictures and CImg images, and the CImg
// helpers the filters share. This header pulls in CImg.h: include it only from
// .cpp files (the filters' own and their tests), never from a public header.
//
// CImg is used without display and without OpenMP, so that its results are
// the same bytes on every machine and for any number of cores.

#ifndef cimg_display
 #define cimg_display 0
#endif
#ifndef cimg_verbosity
 #define cimg_verbosity 0
#endif
#if defined(_OPENMP) || defined(cimg_use_openmp)
 #error "The filters use CImg without OpenMP: their results must not depend on the number of cores"
#endif
#include <CImg.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

using CImgBytes = cimg_library::CImg<unsigned char>;
using CImgFloat = cimg_library::CImg<float>;

// Images are stored channel block after channel block: channel k of (x, y)
// is at x + width x (y + height x k). Every bridge works over the picture's
// width x height; the image must have that size. Float to byte conversions
// truncate toward zero and keep the byte in 0..255 (values outside 0..1
// are limited rather than wrapped).
CImgBytes cimgFromMask (const SxImageAlphaByte& mask);
void cimgToMask (const CImgBytes& image, SxImageAlphaByte& mask);
CImgFloat cimgFloatFromMask (const SxImageAlphaByte& mask);              // v / 255
void cimgFloatToMask (const CImgFloat& image, SxImageAlphaByte& mask);   // trunc(v x 255)
CImgBytes cimgFromColour (const SxImageRgbaBytes& picture);              // R, G, B blocks; alpha dropped
void cimgToColour (const CImgBytes& image, SxImageRgbaBytes& picture);   // R, G, B set; alpha kept
CImgFloat cimgFloatFromColour (const SxImageRgbaBytes& picture);         // R / 255, G / 255, B / 255
void cimgFloatToColour (const CImgFloat& image, SxImageRgbaBytes& picture);        // alpha kept
void cimgFloatToOpaqueColour (const CImgFloat& image, SxImageRgbaBytes& picture);  // alpha 255

// The Deriche (quasi-Gaussian) recursive blur of order 0 along x and y with
// Neumann boundaries: CImg's default blur is a different Gaussian, and the
// filters keep the Deriche one. Sigmas below 0.1 (negative ones included:
// callers convert percentages themselves), absurdly large ones and those that
// are not numbers change nothing.
template <typename T>
void dericheBlurXY (cimg_library::CImg<T>& image, float sigma)
{
    if (! (sigma >= 0.1f) || ! (sigma <= 1.0e6f))
        return;
    if (image.width() > 1)
        image.deriche (sigma, 0, 'x', 1);
    if (image.height() > 1)
        image.deriche (sigma, 0, 'y', 1);
}

// The image becomes its gradient magnitude sqrt(gx^2 + gy^2), channel by
// channel, with CImg's gradient scheme (3: the rotation-invariant masks, 2:
// Sobel), after a Deriche blur along x and y when sigma > 0; then raised to
// the power (when not 1) and normalised to 0..1 over all channels together
// when asked.
void gradientMagnitudeField (CImgFloat& image, float sigma, float power, bool normalise, int scheme = 3);

// The field of 2 x 2 diffusion tensors (channels a = xx, b = xy, c = yy) of a
// float image, whatever its number of channels: the gradient blur of
// standard deviation alpha and the structure-tensor blur of sigma are the
// Deriche blur, the image is normalised to 0..255 in between, and the
// eigenvalues l1, l2 of the structure tensors give the weights
// (1 + l1 + l2)^-sharpness along the edge and (1 + l1 + l2)^-(sharpness /
// (1 - anisotropy)) across it. A constant image gives the identity everywhere.
CImgFloat diffusionTensorsOf (const CImgFloat& image, float sharpness, float anisotropy, float alpha, float sigma);
