#pragma once

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxSmartPtr.h"

#include <cstdint>

// The circular brush of the stroke library: from a diameter, a softness and
// an opacity it builds a one-byte coverage stamp and hands out copies of it
// scaled by a factor. Every dab stamps through it.
//
// The brush holds its pictures through counted handles. Pictures that
// getStamp returns are borrowed: they stay valid until the next getStamp,
// rebuildStamp or the brush's end. A brush is used by one thread at a time.
class SxBrush
{
public:
    // Stores the diameter; no stamp is built until rebuildStamp or the first
    // getStamp.
    SxBrush (int diameter, float softness, float opacity);

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;

    virtual ~SxBrush();

    // Discards the old stamp (and any scaled copy of it) and builds a new one
    // from the current fields. Owners call it after changing a field.
    virtual void rebuildStamp();

    // The stamp resized by the scale: the stamp itself when the size stays,
    // otherwise a cached bilinear copy. Builds the stamp first when needed.
    virtual SxImageAlphaByte* getStamp (float scale);

    // The byte at (truncated x, truncated y) of the picture the last getStamp
    // returned (the stamp itself before any); 0 outside it.
    virtual uint8_t getStampValue (float x, float y);

    // A new picture of the stamp scaled by `scale` (as getStamp) and turned
    // by `angle` radians about its centre, the same size as that stamp;
    // positions that turn in from outside the stamp read 0. The caller owns
    // the picture. Becomes the picture getStampValue reads from until the
    // next getStamp or rebuildStamp.
    SxRef<SxImageAlphaByte> getRotatedStamp (float angle, float scale);

    // Sets (or with null clears) the optional shape mask that modulates the
    // profile; takes effect at the next rebuildStamp.
    void setShape (SxRef<SxImageAlphaByte> newShape);

    SxRef<SxImageAlphaByte> stamp;        // the full-size stamp, null until built
    SxRef<SxImageAlphaByte> scaledStamp;  // the most recent scaled copy
    SxRef<SxImageAlphaByte> shape;        // null for a circular brush
    float diameter = 0.0f;                // pixels, a whole number
    float softness = 0.0f;                // fraction of the radius that fades
    float opacity = 0.0f;                 // peak value of the profile

protected:
    // The picture getStampValue reads: the stamp, the scaled copy or the
    // last turned stamp.
    SxRef<SxImageAlphaByte> current;

private:
    SxImageAlphaByte* scaledFrom = nullptr;   // the stamp the scaled copy was made from
};
