/*
 * Assembles the property list and the terminology byte by byte, and answers string table lookups.
 * A small writer appends integers low byte first, and a helper wraps the data of one property in
 * its header and padding. Each list is built on the first request and kept in a static, so callers
 * share one vector and the returned reference stays valid while the module is loaded. Counts
 * inside the lists are written by hand and must be kept in step with the entries.
 */
#include "plugin/filter/PluginResources.h"

#include <cstring>

namespace lumetra::plugin
{
namespace
{
class Bytes
{
public:
    std::vector<uint8_t> out;

    void u8 (uint8_t v) { out.push_back (v); }
    // The low byte goes first, so 0x1234 is stored as 34 12; u32 builds on this with the low half
    // first.
    void u16 (uint16_t v) { u8 ((uint8_t) v); u8 ((uint8_t) (v >> 8)); }
    void u32 (uint32_t v) { u16 ((uint16_t) v); u16 ((uint16_t) (v >> 16)); }

    // A four-character code, first character most significant.
    void code (const char* c)
    {
        // Since u32 writes the low byte first, the characters come out reversed: "8BIM" is stored
        // as M, I, B, 8.
        u32 (((uint32_t) (uint8_t) c[0] << 24) | ((uint32_t) (uint8_t) c[1] << 16) | ((uint32_t) (uint8_t) c[2] << 8)
             | (uint32_t) (uint8_t) c[3]);
    }

    void pascal (const char* text)
    {
        const auto n = std::strlen (text);
        // The length has a single byte, which limits a text to 255 characters. An empty text
        // becomes one zero byte.
        u8 ((uint8_t) n);
        out.insert (out.end(), text, text + n);
    }

    void cString (const char* text) { out.insert (out.end(), text, text + std::strlen (text) + 1); }
    void raw (std::initializer_list<uint8_t> bytes) { out.insert (out.end(), bytes); }
};

void property (Bytes& list, const char* key, const Bytes& data)
{
    // The padding is counted in the stored length: "Lumetra..." takes 1 + 10 = 11 bytes and is
    // stored, and measured, as 12.
    auto padded = data.out;

    while (padded.size() % 4 != 0)
        padded.push_back (0);

    list.code ("8BIM");
    list.code (key);
    list.u32 (0);
    list.u32 ((uint32_t) padded.size());
    list.out.insert (list.out.end(), padded.begin(), padded.end());
}

std::vector<uint8_t> buildPropertyList()
{
    Bytes list;
    list.u16 (1);
    list.u32 (0);
    // The number of property calls below, from "kind" to "fici"; it has to change whenever one is
    // added or removed.
    list.u32 (11);

    Bytes d;
    d.code ("8BFM");
    property (list, "kind", d);

    d = {};
    d.pascal ("Lumetra...");
    property (list, "name", d);

    d = {};
    d.pascal ("Quorlan");
    property (list, "catg", d);

    d = {};
    d.u32 (4u << 16);
    property (list, "vers", d);

    d = {};
    d.cString ("PluginMain");
    property (list, "8664", d);

    d = {};
    d.raw ({ 0x50, 0x00 });
    property (list, "mode", d);

    d = {};
    d.u32 (0);
    d.code ("Quor");
    d.code ("Quor");
    d.u16 ((uint16_t) resourceId);
    d.cString (uniqueString);
    property (list, "hstm", d);

    d = {};
    d.cString (enableCondition);
    property (list, "enbl", d);

    d = {};
    d.u32 (2000000);
    d.u32 (2000000);
    property (list, "ms32", d);

    d = {};
    d.raw ({ 0x80, 0x00, 0x00, 0x00 });
    property (list, "flly", d);

    d = {};
    // Each value yields a 4-byte entry, so the seven make 28 bytes and need no padding.
    for (uint8_t flags : { 6, 14, 14, 6, 14, 6, 14 })
        d.raw ({ 1, 1, flags, 0 });
    property (list, "fici", d);

    return list.out;
}

std::vector<uint8_t> buildTerminology()
{
    Bytes t;
    t.u16 (1);
    t.raw ({ 1, 0 });
    t.u16 (0);
    t.u16 (0);
    t.u16 (1);

    t.pascal ("Quorlan");
    t.pascal ("Lumetra");
    t.code ("Quor");
    t.u16 (1);
    t.u16 (1);
    t.u16 (1);

    t.pascal ("Lumetra");
    t.pascal ("Lumetra");
    t.code ("Quor");
    t.code ("Quor");
    t.code ("null");
    t.pascal ("");
    t.u16 (0);
    t.code ("#ImR");
    t.pascal ("");
    t.u16 (0xB000);
    t.u16 (0);

    t.u16 (0);
    t.u16 (0);
    t.u16 (0);
    return t.out;
}
} // namespace

const std::vector<uint8_t>& propertyListBytes()
{
    static const auto bytes = buildPropertyList();
    return bytes;
}

const std::vector<uint8_t>& terminologyBytes()
{
    static const auto bytes = buildTerminology();
    return bytes;
}

std::string stringTableText (int id)
{
    switch (id)
    {
        case 16000: return "Lumetra Plugin\nVersion 1.0\n(c) Quorlan, LLC\nHands the picture to Lumetra and takes the result back.";
        // The ^ markers here and below are returned as they stand; nothing in this function fills
        // them in.
        case 16990: return "An integer is required between ^1 and ^2.";
        case 16991: return "A decimal number is required between ^1 and ^2.";
        // The two escaped bytes are the registered sign in UTF-8. The space after them also ends
        // the escape, which would otherwise take in any hex digits that followed.
        case 16992: return "This plug-in requires Adobe Photoshop\xC2\xAE ^1 or later functionality.";
        case 16993: return "This plug-in is incompatible with this version of the host program.";
        case 16994: return "the required suite '^0' is unavailable";
        default: return {};
    }
}
} // namespace lumetra::plugin
