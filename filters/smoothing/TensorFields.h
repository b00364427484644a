#pragma once

// Fields of 2 x 2 diffusion tensors: a float CImg image of three channels a
// (xx), b (xy) and c (yy) per pixel, strong smoothing along the local edge
// direction and almost none across it. The tensor-driven smoothings take such
// a field. CImg is only declared here: callers that build or read a field
// include filters/cimg/CImgBridges.h in their .cpp file.

namespace cimg_library
{
template <typename T>
struct CImg;
}

class SxImageAlphaByte;
class SxImageRgbaBytes;

using TensorField = cimg_library::CImg<float>;

// The field of the picture's R, G, B (values 0..255) with gradient blur al
// and structure blur s + 1. With fullResolution it is made at the picture's
// size; otherwise on a working copy whose longer side is 1001 pixels (nearest
// neighbour), handed back at the picture's size when backToFullSize is set
// and at the working size otherwise. Either way the tensors are multiplied by
// max(w, h) / 1024.
void diffusionTensorsFromColour (TensorField& out, const SxImageRgbaBytes& picture, float s, float al,
                                 bool backToFullSize, bool fullResolution);

// The same for a mask (its byte in all three channels).
void diffusionTensorsFromMask (TensorField& out, const SxImageAlphaByte& mask, float s, float al,
                               bool backToFullSize, bool fullResolution);

// The field of the mask's values at full size with gradient blur f and
// structure blur 1.1 f, f = max(w, h) / 1024, not scaled.
void diffusionTensorsForMask (TensorField& out, const SxImageAlphaByte& mask);

// The working size of a w x h picture for a limit L: the picture fitted into
// L x L and taken inclusive, (L + 1, L x h / w + 1) for a landscape picture.
void workingSizeFor (int w, int h, int limit, int& workingWidth, int& workingHeight);
