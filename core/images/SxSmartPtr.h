#pragma once

#include <atomic>

// Intrusive reference count shared by the image types.
//
// A new object starts with one reference, owned by whoever created it.
// Counted objects travel between owners in SxRef handles (below): loaders
// and clones return one holding the new object's first reference, and the
// caches and property sets keep one per picture they hold. Releasing the
// last reference deletes the object through its virtual destructor; nothing
// else deletes a counted object.
//
// The count is atomic. Most images are handed from one thread to another,
// but the program-wide caches hand references to one picture to the render
// threads and the message thread at once, and each drops its own whenever
// it is done: a plain count loses updates then, and the picture leaks or
// goes while still in use.
class SxSmartPtr
{
public:
    SxSmartPtr() = default;

    // A copy is a new object: it starts with its own single reference.
    SxSmartPtr (const SxSmartPtr&) {}
    SxSmartPtr& operator= (const SxSmartPtr&) { return *this; }

    virtual ~SxSmartPtr() = default;

    // Adds one reference.
    virtual void incReferenceCount() { referenceCount.fetch_add (1, std::memory_order_relaxed); }

    // Gives one reference back; the release that takes the count from 1 to 0
    // deletes the object. Do not touch the object after releasing a
    // reference you do not otherwise hold.
    virtual void decReferenceCount()
    {
        if (referenceCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int getReferenceCount() const noexcept { return referenceCount.load (std::memory_order_relaxed); }

    std::atomic<int> referenceCount { 1 };
};

#include <cstddef>
#include <utility>

// Holds one reference to a counted object (an image, usually) and gives it
// back when it goes. Owners of counted objects keep them in one of these and
// never delete them directly.
//
//   SxRef<SxImageRgbaBytes>::adopt (p)   takes over the reference the caller
//                                         already has (a new object's first one);
//   SxRef<SxImageRgbaBytes>::retain (p)  adds a reference of its own.
//
// Copies retain, moves transfer. Handles to one object may be copied and
// dropped on several threads at once (the count is atomic); one handle
// itself is not to be used by two threads at once.
template <typename T>
class SxRef
{
public:
    SxRef() noexcept = default;
    SxRef (std::nullptr_t) noexcept {}

    static SxRef adopt (T* object) noexcept   { SxRef r; r.object = object; return r; }
    static SxRef retain (T* object) noexcept
    {
        if (object != nullptr)
            object->incReferenceCount();
        return adopt (object);
    }

    SxRef (const SxRef& other) noexcept : object (other.object)
    {
        if (object != nullptr)
            object->incReferenceCount();
    }
    SxRef (SxRef&& other) noexcept : object (std::exchange (other.object, nullptr)) {}

    template <typename U>
    SxRef (SxRef<U>&& other) noexcept : object (other.release()) {}

    SxRef& operator= (SxRef other) noexcept
    {
        std::swap (object, other.object);
        return *this;
    }

    ~SxRef() { reset(); }

    void reset() noexcept
    {
        if (auto* o = std::exchange (object, nullptr))
            o->decReferenceCount();
    }

    // Hands the reference to the caller, who must give it back.
    [[nodiscard]] T* release() noexcept { return std::exchange (object, nullptr); }

    T* get() const noexcept         { return object; }
    T* operator->() const noexcept  { return object; }
    T& operator*() const noexcept   { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    bool operator== (const SxRef& other) const noexcept { return object == other.object; }
    bool operator!= (const SxRef& other) const noexcept { return object != other.object; }
    bool operator== (const T* other) const noexcept     { return object == other; }
    bool operator!= (const T* other) const noexcept     { return object != other; }

    friend bool operator== (std::nullptr_t, const SxRef& r) noexcept { return r.object == nullptr; }
    friend bool operator!= (std::nullptr_t, const SxRef& r) noexcept { return r.object != nullptr; }

private:
    T* object = nullptr;
};

// A new counted object whose first reference the handle holds, as
// std::make_unique does for a plain one.
template <typename T, typename... Args>
SxRef<T> sxMakeRef (Args&&... args)
{
    return SxRef<T>::adopt (new T (std::forward<Args> (args)...));
}
