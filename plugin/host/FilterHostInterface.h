#pragma once

// The filter host interface as Lumetra Plugin and our test host see it: the
// selectors, the filter record, the handle procedures, the descriptor
// procedures and the platform data. Only the fields the plug-in reads or
// writes are here; the layout is ours and is pinned by the assertions at the
// end. The filter record is packed to 4 bytes; the procedure tables keep
// their natural alignment.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef int16_t OSErr;
typedef uint8_t Boolean;
typedef int32_t Fixed; // 16.16 fixed point
typedef char* Ptr;
typedef char** Handle;
typedef uint32_t DescriptorKeyID;
typedef uint32_t DescType;
typedef Handle PIDescriptorHandle;
typedef struct PIOpaqueReadDescriptor* PIReadDescriptor;
typedef struct PIOpaqueWriteDescriptor* PIWriteDescriptor;
typedef struct SPBasicSuite SPBasicSuite; // opaque to the plug-in

enum : int16_t
{
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

enum : OSErr
{
    noErr = 0,
    userCanceledErr = -128,
    memFullErr = -108,
    nilHandleErr = -109
};

// Play and record states of the descriptor parameters.
enum : int16_t
{
    plugInDialogDontDisplay = 0,
    plugInDialogDisplay = 1,
    plugInDialogSilent = 2
};

struct Rect16
{
    int16_t top, left, bottom, right;
};

struct Point16
{
    int16_t v, h;
};

typedef Handle (*NewPIHandleProc) (int32_t size);
typedef void (*DisposePIHandleProc) (Handle h);
typedef int32_t (*GetPIHandleSizeProc) (Handle h);
typedef OSErr (*SetPIHandleSizeProc) (Handle h, int32_t newSize);
typedef Ptr (*LockPIHandleProc) (Handle h, Boolean moveHigh);
typedef void (*UnlockPIHandleProc) (Handle h);
typedef void (*SparePIHandleProc) (void);

// Version 1 with at least 8 entries.
struct HandleProcs
{
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    SparePIHandleProc spareProcs[2];
};

inline constexpr int16_t kCurrentHandleProcsVersion = 1;
inline constexpr int16_t kCurrentHandleProcsCount = 8;

typedef PIReadDescriptor (*OpenReadDescriptorProc) (PIDescriptorHandle descriptor, const DescriptorKeyID* requiredKeys);
typedef OSErr (*CloseReadDescriptorProc) (PIReadDescriptor token);
typedef Boolean (*GetKeyProc) (PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags);
typedef OSErr (*GetTextProc) (PIReadDescriptor token, Handle* text);
typedef PIWriteDescriptor (*OpenWriteDescriptorProc) (void);
typedef OSErr (*CloseWriteDescriptorProc) (PIWriteDescriptor token, PIDescriptorHandle* descriptor);
typedef OSErr (*PutTextProc) (PIWriteDescriptor token, DescriptorKeyID key, Handle text);
typedef void (*OtherDescriptorProc) (void);

// Version 0 with at least 18 entries; the plug-in calls four of them.
struct ReadDescriptorProcs
{
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetTextProc getTextProc;
    OtherDescriptorProc otherProcs[14];
};

// Version 0 with at least 16 entries; the plug-in calls three of them.
struct WriteDescriptorProcs
{
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutTextProc putTextProc;
    OtherDescriptorProc otherProcs[13];
};

inline constexpr int16_t kCurrentReadDescriptorProcsCount = 18;
inline constexpr int16_t kCurrentWriteDescriptorProcsCount = 16;

struct PIDescriptorParameters
{
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// What the plug-in needs of the host's platform: the window to place its
// waiting indication over (0 when the host has none).
struct PlatformData
{
    uint64_t hostWindow;
};

#pragma pack(push, 4)

typedef Boolean (*TestAbortProc) (void);
typedef void (*ProgressProc) (int32_t done, int32_t total);
typedef OSErr (*AdvanceStateProc) (void);
typedef OSErr (*DisplayPixelsProc) (const void* source, const Rect16* sourceRect, int32_t destinationRow,
                                    int32_t destinationColumn, void* platformContext);

struct FilterRecord
{
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Point16 imageSize;
    int16_t planes;
    Rect16 filterRect;
    int16_t imageMode;
    Rect16 inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect16 outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    Boolean haveMask;
    Rect16 maskRect;
    void* maskData;
    int32_t maskRowBytes;
    Fixed inputRate;
    Fixed maskRate;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    AdvanceStateProc advanceState;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    PlatformData* platformData;
    PIDescriptorParameters* descriptorParameters;
    SPBasicSuite* sSPBasic;
};

#pragma pack(pop)

struct AboutRecord
{
    PlatformData* platformData;
    SPBasicSuite* sSPBasic;
};

// The module's entry point, exported by name.
typedef void (*PluginMainProc) (int16_t selector, void* record, intptr_t* data, int16_t* result);

} // extern "C"

static_assert (sizeof (Rect16) == 8 && sizeof (Point16) == 4);
static_assert (sizeof (void*) == 8, "the host interface is laid out for 64-bit hosts");
static_assert (offsetof (HandleProcs, newProc) == 8 && sizeof (HandleProcs) == 8 + 8 * 8);
static_assert (offsetof (ReadDescriptorProcs, openReadDescriptorProc) == 8 && sizeof (ReadDescriptorProcs) == 8 + 18 * 8);
static_assert (offsetof (WriteDescriptorProcs, openWriteDescriptorProc) == 8 && sizeof (WriteDescriptorProcs) == 8 + 16 * 8);
static_assert (alignof (FilterRecord) == 4);
static_assert (offsetof (PIDescriptorParameters, descriptor) == 8 && sizeof (PIDescriptorParameters) == 32);
static_assert (offsetof (FilterRecord, imageSize) == 16);
static_assert (offsetof (FilterRecord, planes) == 20);
static_assert (offsetof (FilterRecord, filterRect) == 22);
static_assert (offsetof (FilterRecord, imageMode) == 30);
static_assert (offsetof (FilterRecord, inRect) == 32);
static_assert (offsetof (FilterRecord, inLoPlane) == 40);
static_assert (offsetof (FilterRecord, outRect) == 44);
static_assert (offsetof (FilterRecord, inData) == 56);
static_assert (offsetof (FilterRecord, inRowBytes) == 64);
static_assert (offsetof (FilterRecord, outData) == 68);
static_assert (offsetof (FilterRecord, outRowBytes) == 76);
static_assert (offsetof (FilterRecord, haveMask) == 80);
static_assert (offsetof (FilterRecord, maskRect) == 82);
static_assert (offsetof (FilterRecord, maskData) == 92);
static_assert (offsetof (FilterRecord, maskRowBytes) == 100);
static_assert (offsetof (FilterRecord, inputRate) == 104);
static_assert (offsetof (FilterRecord, inputPadding) == 112);
static_assert (offsetof (FilterRecord, advanceState) == 120);
static_assert (offsetof (FilterRecord, sSPBasic) == 160);
static_assert (sizeof (FilterRecord) == 168);
static_assert (sizeof (AboutRecord) == 16);
