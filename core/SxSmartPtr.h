#pragma once

// Intrusive reference count shared by the image types.
//
// A new object starts with one reference, owned by whoever created it.
// Images travel between owners as plain pointers; the count matters where an
// image is shared (a property set takes a reference on every picture attached
// to it). Releasing the last reference deletes the object through its virtual
// destructor.
//
// The count is a plain integer, not an atomic: images are handed from one
// thread to another, never retained and released on two threads at once.
class SxSmartPtr
{
public:
    SxSmartPtr() = default;

    // A copy is a new object: it starts with its own single reference.
    SxSmartPtr (const SxSmartPtr&) {}
    SxSmartPtr& operator= (const SxSmartPtr&) { return *this; }

    virtual ~SxSmartPtr() = default;

    // Adds one reference.
    virtual void incReferenceCount() { ++referenceCount; }

    // Gives one reference back; the release that takes the count from 1 to 0
    // deletes the object. Do not touch the object after releasing a
    // reference you do not otherwise hold.
    virtual void decReferenceCount()
    {
        if (referenceCount-- == 1)
            delete this;
    }

    int getReferenceCount() const noexcept { return referenceCount; }

    int referenceCount = 1;
};
