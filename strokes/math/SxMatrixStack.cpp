/*
 * Keeps three matrix stacks in one process-wide set and applies transforms to the top of the
 * selected one. The operations that need a top go through a common lookup that sets up the set on
 * first use, and the transform calls build a matrix and multiply it on from the right. If a stack
 * got no memory its top is null, and those operations then do nothing. Freeing the set returns it
 * to its unused state, so the next operation starts it afresh with identities.
 */
#include "strokes/math/SxMatrixStack.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct StackSet
{
    SxMatrixStack modelView, projection, texture;
    SxMatrixStack* current = nullptr;
    bool initialised = false;
};

StackSet& stackSet()
{
    static StackSet set;
    return set;
}

SxMatrixStack* stackOf (int mode)
{
    auto& set = stackSet();
    switch (mode)
    {
        case kSxModelViewStack: return &set.modelView;
        case kSxProjectionStack: return &set.projection;
        case kSxTextureStack: return &set.texture;
        default: return nullptr;
    }
}

// The current stack's top, or nullptr when there is none to work on.
SxMat4* currentTop()
{
    stackEnsureInitialized();
    auto* s = stackSet().current;
    return s != nullptr ? s->top : nullptr;
}

void multiplyTop (const SxMat4& m)
{
    if (SxMat4* top = currentTop())
    {
        // The product needs its own storage, because mat4Multiply still reads the top while it
        // writes. Multiplying from the right makes the latest call act on a point first: translate
        // by 10, then scale by 2, takes x = 1 to 12.
        SxMat4 product;
        mat4Multiply (&product, top, &m);
        *top = product;
    }
}
} // namespace

bool matrixStackInit (SxMatrixStack* stack)
{
    // Earlier contents are overwritten without being freed, so a stack in use must be released
    // first.
    stack->count = 0;
    stack->top = nullptr;
    stack->items = static_cast<SxMat4*> (std::malloc (sizeof (SxMat4) * 30));
    stack->capacity = stack->items != nullptr ? 30 : 0;
    return stack->items != nullptr;
}

bool matrixStackPush (SxMatrixStack* stack, const SxMat4* matrix)
{
    // Reached only with capacity 0, after a failed init or a release; otherwise growth keeps count
    // below capacity.
    if (stack->count >= stack->capacity)
        return false;
    // With capacity 30 the thirtieth push moves the stack to a block of 80. The old block is freed
    // before the matrix is read, so the argument must not point into this stack, and saved top
    // pointers go stale.
    if (stack->count + 1 == stack->capacity)
    {
        // Grow before the block is full, so that the new top always has room.
        const int capacity = stack->capacity + 50;
        auto* items = static_cast<SxMat4*> (std::malloc (sizeof (SxMat4) * (size_t) capacity));
        if (items == nullptr)
            return false;
        std::memcpy (items, stack->items, sizeof (SxMat4) * (size_t) stack->capacity);
        std::free (stack->items);
        stack->items = items;
        stack->capacity = capacity;
    }
    stack->items[stack->count] = *matrix;
    stack->top = &stack->items[stack->count];
    ++stack->count;
    return true;
}

bool matrixStackPop (SxMatrixStack* stack)
{
    if (stack->count <= 1)
        return false;
    --stack->count;
    // The removed matrix stays in the block until a later push overwrites it.
    stack->top = &stack->items[stack->count - 1];
    return true;
}

void matrixStackRelease (SxMatrixStack* stack)
{
    std::free (stack->items);
    stack->items = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->count = 0;
}

void stackEnsureInitialized()
{
    auto& set = stackSet();
    if (set.initialised)
        return;
    matrixStackInit (&set.modelView);
    matrixStackInit (&set.projection);
    matrixStackInit (&set.texture);
    set.current = &set.modelView;
    // Set even when an allocation failed, so no new attempt follows until stackFreeAll().
    set.initialised = true;
    SxMat4 identity;
    mat4Identity (&identity);
    matrixStackPush (&set.modelView, &identity);
    matrixStackPush (&set.projection, &identity);
    matrixStackPush (&set.texture, &identity);
}

void stackFreeAll()
{
    auto& set = stackSet();
    matrixStackRelease (&set.modelView);
    matrixStackRelease (&set.projection);
    matrixStackRelease (&set.texture);
    set.initialised = false;
    set.current = nullptr;
}

void stackMatrixMode (int mode)
{
    stackEnsureInitialized();
    if (auto* s = stackOf (mode))
        stackSet().current = s;
}

void stackPushMatrix()
{
    if (SxMat4* top = currentTop())
    {
        // A local copy, since a growing push frees the block that top points into.
        const SxMat4 copy = *top;
        matrixStackPush (stackSet().current, &copy);
    }
}

void stackPopMatrix()
{
    stackEnsureInitialized();
    if (auto* s = stackSet().current)
        matrixStackPop (s);
}

void stackLoadIdentity()
{
    if (SxMat4* top = currentTop())
        mat4Identity (top);
}

void stackLoadMatrix (const SxMat4* matrix)
{
    if (SxMat4* top = currentTop())
        *top = *matrix;
}

void stackMultMatrix (const SxMat4* matrix)
{
    multiplyTop (*matrix);
}

void stackTranslate (float x, float y, float z)
{
    SxMat4 m;
    mat4Translation (&m, x, y, z);
    multiplyTop (m);
}

void stackRotate (float angleDegrees, float x, float y, float z)
{
    const SxVec3 axis { x, y, z };
    SxMat4 m;
    mat4RotationAxisAngle (&m, &axis, degreesToRadians (angleDegrees));
    multiplyTop (m);
}

void stackScale (float x, float y, float z)
{
    SxMat4 m;
    mat4Scaling (&m, x, y, z);
    multiplyTop (m);
}

void stackGetMatrix (int mode, SxMat4* out)
{
    // Before any other call this already yields the identity for a known mode.
    stackEnsureInitialized();
    auto* s = stackOf (mode);
    if (s != nullptr && s->top != nullptr)
        *out = *s->top;
}

const SxMatrixStack* stackForMode (int mode)
{
    // Does not set up the stacks: before first use the returned stack is empty and its top null.
    return stackOf (mode);
}
