#pragma once

// Matrix stacks in the manner of a fixed-function graphics pipeline: three
// process-wide stacks (model-view 0x1700, projection 0x1701, texture 0x1702),
// one of them current, each starting with one identity matrix on first use.
// The operations change the current stack's top. The set is unguarded
// process-wide state: one thread at a time.

#include "strokes/math/SxVectorMath.h"

struct SxMatrixStack
{
    int capacity = 0;
    int count = 0;
    SxMat4* top = nullptr;   // the current top, none when empty
    SxMat4* items = nullptr; // owned block of capacity matrices
};

constexpr int kSxModelViewStack = 0x1700;
constexpr int kSxProjectionStack = 0x1701;
constexpr int kSxTextureStack = 0x1702;

// Capacity 30, empty. False when the block cannot be had (the stack stays empty).
bool matrixStackInit (SxMatrixStack* stack);
// Copies the matrix on; the block grows by 50 matrices when it fills. False
// (and the stack unchanged) when it could not grow.
bool matrixStackPush (SxMatrixStack* stack, const SxMat4* matrix);
// Removes the top. The last matrix is never removed: popping it is refused
// (false), so a stack always has a top to work on.
bool matrixStackPop (SxMatrixStack* stack);
void matrixStackRelease (SxMatrixStack* stack);

void stackEnsureInitialized();
void stackFreeAll();
void stackMatrixMode (int mode); // other values leave the current stack
void stackPushMatrix();          // pushes a copy of the current top
void stackPopMatrix();           // refused when only one matrix is left
void stackLoadIdentity();
void stackLoadMatrix (const SxMat4* matrix);
void stackMultMatrix (const SxMat4* matrix);      // top = top · matrix
void stackTranslate (float x, float y, float z);
void stackRotate (float angleDegrees, float x, float y, float z);
void stackScale (float x, float y, float z);
void stackGetMatrix (int mode, SxMat4* out);      // other modes leave out untouched

// The stack of a mode, for inspection (nullptr for other values).
const SxMatrixStack* stackForMode (int mode);
