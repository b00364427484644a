/*
 * Fills a starting crease record from four successive random draws and fixed values; a client may
 * override it.
 */
#include "canvas/SxToolCallbacks.h"

#include "rendering/SxRandom.h"

SxCreaseData SxCreaseToolCallback::makeDefaultCreaseData()
{
    SxCreaseData data;
    data.mBumps = 0.5f;
    const float r1 = systemRandom();
    data.mUneven = r1 * 0.3f + 0.4f;
    const float r2 = systemRandom();
    data.mDepth = r2 * 0.35f + 0.25f;
    const float r3 = systemRandom();
    data.mWayup = r3 > 0.5f ? 1 : 0;
    data.mSeed = 0;
    data.mWidth = 0.25f;
    const float r4 = systemRandom();
    // The cast drops the fraction: a draw of 0.3 gives type 0, 0.7 gives 1.
    data.mCreaseType = (int) (r4 * 2.0f);
    return data;
}
