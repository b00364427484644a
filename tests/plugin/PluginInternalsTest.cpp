// The module's resources, its handles and the completeness tests of the
// host's procedure tables.
#include "plugin/filter/HostDescriptors.h"
#include "plugin/filter/HostHandles.h"
#include "plugin/filter/PluginResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

using namespace lumetra::plugin;

namespace
{
// Reads four bytes, lowest first, with no bounds check of its own: callers must make sure that at
// + 3 lies inside the buffer.
uint32_t get32 (const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t) b[at] | ((uint32_t) b[at + 1] << 8) | ((uint32_t) b[at + 2] << 16) | ((uint32_t) b[at + 3] << 24);
}

// Packs the first character into the highest byte, so "8BIM" becomes 0x3842494D. As get32 reads
// the lowest byte first, a matching code lies in the buffer backwards, as M I B 8.
uint32_t code (const char* c)
{
    return ((uint32_t) (uint8_t) c[0] << 24) | ((uint32_t) (uint8_t) c[1] << 16) | ((uint32_t) (uint8_t) c[2] << 8) | (uint8_t) c[3];
}

Handle fakeNew (int32_t) { return nullptr; }
void fakeDispose (Handle) {}
int32_t fakeSize (Handle) { return 0; }
OSErr fakeSetSize (Handle, int32_t) { return 0; }
void fakeOther() {}
PIReadDescriptor fakeOpenRead (PIDescriptorHandle, const DescriptorKeyID*) { return nullptr; }
OSErr fakeCloseRead (PIReadDescriptor) { return 0; }
Boolean fakeGetKey (PIReadDescriptor, DescriptorKeyID*, DescType*, int32_t*) { return 0; }
OSErr fakeGetText (PIReadDescriptor, Handle*) { return 0; }
PIWriteDescriptor fakeOpenWrite() { return nullptr; }
OSErr fakeCloseWrite (PIWriteDescriptor, PIDescriptorHandle*) { return 0; }
OSErr fakePutText (PIWriteDescriptor, DescriptorKeyID, Handle) { return 0; }
} // namespace

TEST (PluginResources, PropertyListWalksPropertyByProperty)
{
    // The fixed head is ten bytes: 1, 0, a 32-bit zero and the 32-bit property count at offset 6.
    // The first property therefore starts at offset 10.
    const auto& b = propertyListBytes();
    ASSERT_GE (b.size(), 10u);
    EXPECT_EQ (b[0], 1);
    EXPECT_EQ (b[1], 0);
    EXPECT_EQ (get32 (b, 2), 0u);
    ASSERT_EQ (get32 (b, 6), 11u);

    // The order matters: the walk expects the properties in exactly this sequence, and the 11
    // names match the count checked above.
    const char* keys[] = { "kind", "name", "catg", "vers", "8664", "mode", "hstm", "enbl", "ms32", "flly", "fici" };
    size_t at = 10;
    std::map<std::string, std::vector<uint8_t>> data;

    for (const char* key : keys)
    {
        // The 16-byte property head must fit before get32 touches it. It holds the code, the key,
        // a zero and the data length, four bytes apiece.
        ASSERT_LE (at + 16, b.size()) << key;
        EXPECT_EQ (get32 (b, at), code ("8BIM")) << key;
        EXPECT_EQ (get32 (b, at + 4), code (key)) << key;
        EXPECT_EQ (get32 (b, at + 8), 0u) << key;
        const auto length = get32 (b, at + 12);
        // Data is padded to whole groups of four bytes, and the length counts the padding;
        // otherwise the next head would not start at at + 16 + length.
        EXPECT_EQ (length % 4, 0u) << key;
        ASSERT_LE (at + 16 + length, b.size()) << key;
        data[key].assign (b.begin() + (long) at + 16, b.begin() + (long) (at + 16 + length));
        at += 16 + length;
    }

    // Ending exactly at the size shows that nothing follows the last property and that no length
    // was off.
    EXPECT_EQ (at, b.size());
    EXPECT_EQ (get32 (data["kind"], 0), code ("8BFM"));
    // Length-prefixed text: the byte 0x0a is 10, the number of characters after it, so 11 bytes
    // are compared. The category below has 7 characters and thus 8 bytes.
    EXPECT_EQ (std::string ((const char*) data["name"].data(), 11), "\x0aLumetra...");
    EXPECT_EQ (std::string ((const char*) data["catg"].data(), 8), "\x07Quorlan");
    // 4 in the upper 16 bits and 0 in the lower, stored as the bytes 0, 0, 4, 0.
    EXPECT_EQ (get32 (data["vers"], 0), 4u << 16);
    // Read up to the first zero byte, so the data has to contain its terminator; the same holds
    // for the two texts below, the first of which starts 14 bytes in.
    EXPECT_EQ (std::string ((const char*) data["8664"].data()), "PluginMain");
    EXPECT_EQ (data["mode"], (std::vector<uint8_t> { 0x50, 0, 0, 0 }));
    EXPECT_EQ (std::string ((const char*) data["hstm"].data() + 14), uniqueString);
    EXPECT_EQ (std::string ((const char*) data["enbl"].data()), enableCondition);
    EXPECT_EQ (get32 (data["ms32"], 0), 2000000u);
    EXPECT_EQ (data["flly"], (std::vector<uint8_t> { 0x80, 0, 0, 0 }));
    ASSERT_EQ (data["fici"].size(), 28u);
    EXPECT_EQ (data["fici"][2], 6);
    EXPECT_EQ (data["fici"][6], 14);
}

TEST (PluginResources, TerminologyAndStrings)
{
    const auto& t = terminologyBytes();
    const std::vector<uint8_t> head = { 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 7, 'Q', 'u', 'o', 'r', 'l', 'a', 'n' };
    // The head is 18 bytes, so at least 24 are required here. That also keeps the step back of 8
    // bytes from the end inside the buffer.
    ASSERT_GE (t.size(), head.size() + 6);
    EXPECT_TRUE (std::equal (head.begin(), head.end(), t.begin()));
    // No parameters, classes, comparisons or enumerations at the end.
    EXPECT_TRUE (std::all_of (t.end() - 8, t.end(), [] (uint8_t v) { return v == 0; }));

    EXPECT_EQ (stringTableText (16990), "An integer is required between ^1 and ^2.");
    EXPECT_EQ (stringTableText (16994), "the required suite '^0' is unavailable");
    // An id without a text gives an empty string, not an error.
    EXPECT_EQ (stringTableText (1), "");
}

TEST (PluginHandles, HandleProcsMustBeACompleteVersionOneTable)
{
    // The braces zero the whole table, so a field that is not set below stays null. The table must
    // be accepted in this state, which makes it the baseline: the variants that follow change one
    // thing at a time.
    HandleProcs procs {};
    procs.handleProcsVersion = 1;
    procs.numHandleProcs = 8;
    procs.newProc = fakeNew;
    procs.disposeProc = fakeDispose;
    procs.getSizeProc = fakeSize;
    procs.setSizeProc = fakeSetSize;
    EXPECT_TRUE (hasHandleProcs (&procs));
    EXPECT_FALSE (hasHandleProcs (nullptr));

    auto fewer = procs;
    fewer.numHandleProcs = 7;
    EXPECT_FALSE (hasHandleProcs (&fewer));

    auto missing = procs;
    missing.setSizeProc = nullptr;
    EXPECT_FALSE (hasHandleProcs (&missing));

    auto newer = procs;
    newer.handleProcsVersion = 2;
    // Starts false, so that true can only come from the call. A newer version is refused like the
    // other faults but is reported separately.
    bool tooNew = false;
    EXPECT_FALSE (hasHandleProcs (&newer, &tooNew));
    EXPECT_TRUE (tooNew);
}

TEST (PluginHandles, FallbackHandlesWhenTheHostHasNone)
{
    // A null table selects the module's own handles, which must behave like the host's: the right
    // size, zeroed memory and an error code that can be asked for afterwards.
    Handle h = newHostHandle (nullptr, 16);
    ASSERT_NE (h, nullptr);
    EXPECT_EQ (fallbackHandleError(), noErr);
    EXPECT_EQ (getHostHandleSize (nullptr, h), 16);
    char* p = lockHostHandle (nullptr, h, true);
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (std::all_of (p, p + 16, [] (char c) { return c == 0; }));
    disposeHostHandle (nullptr, h);
    EXPECT_EQ (fallbackHandleError(), noErr);

    // The error code describes the latest handle call, so it has to be read before the next one.
    // Disposing null sets nilHandleErr, and the refused size of -1 then replaces it with
    // memFullErr.
    disposeFallbackHandle (nullptr);
    EXPECT_EQ (fallbackHandleError(), nilHandleErr);
    EXPECT_EQ (newFallbackHandle (-1), nullptr);
    EXPECT_EQ (fallbackHandleError(), memFullErr);
}

TEST (PluginDescriptors, InterfaceMustBeComplete)
{
    ReadDescriptorProcs read {};
    read.numReadDescriptorProcs = 18;
    read.openReadDescriptorProc = fakeOpenRead;
    read.closeReadDescriptorProc = fakeCloseRead;
    read.getKeyProc = fakeGetKey;
    read.getTextProc = fakeGetText;
    // Every remaining entry has to be non-null as well, since one missing procedure is enough for
    // a refusal.
    for (auto& p : read.otherProcs)
        p = fakeOther;

    WriteDescriptorProcs write {};
    write.numWriteDescriptorProcs = 16;
    write.openWriteDescriptorProc = fakeOpenWrite;
    write.closeWriteDescriptorProc = fakeCloseWrite;
    write.putTextProc = fakePutText;
    for (auto& p : write.otherProcs)
        p = fakeOther;

    PIDescriptorParameters parameters {};
    parameters.readDescriptorProcs = &read;
    parameters.writeDescriptorProcs = &write;
    EXPECT_TRUE (hasDescriptorProcs (&parameters));
    EXPECT_FALSE (hasDescriptorProcs (nullptr));

    // One defect per case. tooNew is expected only where a version number is above the known one;
    // a negative version, a short count or a missing entry is a plain refusal.
    struct Case
    {
        const char* what;
        void (*change) (PIDescriptorParameters&, ReadDescriptorProcs&, WriteDescriptorProcs&);
        bool tooNew;
    };

    const Case cases[] = {
        { "negative version", [] (auto& p, auto&, auto&) { p.descriptorParametersVersion = -1; }, false },
        { "newer parameters", [] (auto& p, auto&, auto&) { p.descriptorParametersVersion = 1; }, true },
        { "newer read table", [] (auto&, auto& r, auto&) { r.readDescriptorProcsVersion = 1; }, true },
        { "17 read entries", [] (auto&, auto& r, auto&) { r.numReadDescriptorProcs = 17; }, false },
        { "15 write entries", [] (auto&, auto&, auto& w) { w.numWriteDescriptorProcs = 15; }, false },
        { "a read procedure missing", [] (auto&, auto& r, auto&) { r.otherProcs[13] = nullptr; }, false },
        { "a write procedure missing", [] (auto&, auto&, auto& w) { w.putTextProc = nullptr; }, false },
        { "no write table", [] (auto& p, auto&, auto&) { p.writeDescriptorProcs = nullptr; }, false },
    };

    for (const auto& c : cases)
    {
        // Fresh copies keep one case's change out of the next.
        auto p = parameters;
        auto r = read;
        auto w = write;
        // The parameters must point at the copies before change runs. Otherwise edits to r and w
        // would not be seen, and the null write table of the last case would be overwritten.
        if (p.readDescriptorProcs != nullptr)
            p.readDescriptorProcs = &r;
        p.writeDescriptorProcs = &w;
        c.change (p, r, w);
        bool tooNew = false;
        EXPECT_FALSE (hasDescriptorProcs (&p, &tooNew)) << c.what;
        EXPECT_EQ (tooNew, c.tooNew) << c.what;
    }
}
