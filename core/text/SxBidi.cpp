/*
 * Works out the order in which mixed left-to-right and right-to-left text is shown, following the
 * Unicode bidirectional rules without explicit embeddings. Characters are first turned into
 * classes by a table lookup; the classes give the paragraph's level, and classes and level
 * together give a level for each character. Levels are resolved over a whole paragraph, then each
 * line is reordered from its slice of the same vectors, because the rules look at text beyond a
 * line break. Even levels run left to right and odd ones right to left. Mirroring is a separate
 * lookup that knows nothing of levels.
 */
#include "core/text/SxBidi.h"

#include <algorithm>
#include <iterator>

namespace
{
// This file's own names (a unity build puts other files' beside them).
namespace bidiDetail
{
// Both ends belong to the range. The lookup needs the ranges sorted and not overlapping.
struct ClassRange
{
    juce::juce_wchar first, last;
    SxBidiClass type;
};

// Short names keep the table and the rules readable. They are visible outside this namespace only
// in functions that say using namespace bidiDetail.
constexpr auto L = SxBidiClass::L, R = SxBidiClass::R, AL = SxBidiClass::AL, EN = SxBidiClass::EN,
               ES = SxBidiClass::ES, ET = SxBidiClass::ET, AN = SxBidiClass::AN, CS = SxBidiClass::CS,
               NSM = SxBidiClass::NSM, BN = SxBidiClass::BN, B = SxBidiClass::B, S = SxBidiClass::S,
               WS = SxBidiClass::WS, ON = SxBidiClass::ON;

// -- table of bidirectional types: tools/unicode-bidi-classes.py writes it --
// Unicode 14.0.0; every code point not listed is L.
constexpr ClassRange classRanges[] = {
    { 0x0000, 0x0008, BN }, { 0x0009, 0x0009, S }, { 0x000A, 0x000A, B }, { 0x000B, 0x000B, S },
    { 0x000C, 0x000C, WS }, { 0x000D, 0x000D, B }, { 0x000E, 0x001B, BN }, { 0x001C, 0x001E, B },
    { 0x001F, 0x001F, S }, { 0x0020, 0x0020, WS }, { 0x0021, 0x0022, ON }, { 0x0023, 0x0025, ET },
    { 0x0026, 0x002A, ON }, { 0x002B, 0x002B, ES }, { 0x002C, 0x002C, CS }, { 0x002D, 0x002D, ES },
    { 0x002E, 0x002F, CS }, { 0x0030, 0x0039, EN }, { 0x003A, 0x003A, CS }, { 0x003B, 0x0040, ON },
    { 0x005B, 0x0060, ON }, { 0x007B, 0x007E, ON }, { 0x007F, 0x0084, BN }, { 0x0085, 0x0085, B },
    { 0x0086, 0x009F, BN }, { 0x00A0, 0x00A0, CS }, { 0x00A1, 0x00A1, ON }, { 0x00A2, 0x00A5, ET },
    { 0x00A6, 0x00A9, ON }, { 0x00AB, 0x00AC, ON }, { 0x00AD, 0x00AD, BN }, { 0x00AE, 0x00AF, ON },
    { 0x00B0, 0x00B1, ET }, { 0x00B2, 0x00B3, EN }, { 0x00B4, 0x00B4, ON }, { 0x00B6, 0x00B8, ON },
    { 0x00B9, 0x00B9, EN }, { 0x00BB, 0x00BF, ON }, { 0x00D7, 0x00D7, ON }, { 0x00F7, 0x00F7, ON },
    { 0x02B9, 0x02BA, ON }, { 0x02C2, 0x02CF, ON }, { 0x02D2, 0x02DF, ON }, { 0x02E5, 0x02ED, ON },
    { 0x02EF, 0x02FF, ON }, { 0x0300, 0x036F, NSM }, { 0x0374, 0x0375, ON }, { 0x037E, 0x037E, ON },
    { 0x0384, 0x0385, ON }, { 0x0387, 0x0387, ON }, { 0x03F6, 0x03F6, ON }, { 0x0483, 0x0489, NSM },
    { 0x058A, 0x058A, ON }, { 0x058D, 0x058E, ON }, { 0x058F, 0x058F, ET }, { 0x0590, 0x0590, R },
    { 0x0591, 0x05BD, NSM }, { 0x05BE, 0x05BE, R }, { 0x05BF, 0x05BF, NSM }, { 0x05C0, 0x05C0, R },
    { 0x05C1, 0x05C2, NSM }, { 0x05C3, 0x05C3, R }, { 0x05C4, 0x05C5, NSM }, { 0x05C6, 0x05C6, R },
    { 0x05C7, 0x05C7, NSM }, { 0x05C8, 0x05FF, R }, { 0x0600, 0x0605, AN }, { 0x0606, 0x0607, ON },
    { 0x0608, 0x0608, AL }, { 0x0609, 0x060A, ET }, { 0x060B, 0x060B, AL }, { 0x060C, 0x060C, CS },
    { 0x060D, 0x060D, AL }, { 0x060E, 0x060F, ON }, { 0x0610, 0x061A, NSM }, { 0x061B, 0x064A, AL },
    { 0x064B, 0x065F, NSM }, { 0x0660, 0x0669, AN }, { 0x066A, 0x066A, ET }, { 0x066B, 0x066C, AN },
    { 0x066D, 0x066F, AL }, { 0x0670, 0x0670, NSM }, { 0x0671, 0x06D5, AL }, { 0x06D6, 0x06DC, NSM },
    { 0x06DD, 0x06DD, AN }, { 0x06DE, 0x06DE, ON }, { 0x06DF, 0x06E4, NSM }, { 0x06E5, 0x06E6, AL },
    { 0x06E7, 0x06E8, NSM }, { 0x06E9, 0x06E9, ON }, { 0x06EA, 0x06ED, NSM }, { 0x06EE, 0x06EF, AL },
    { 0x06F0, 0x06F9, EN }, { 0x06FA, 0x0710, AL }, { 0x0711, 0x0711, NSM }, { 0x0712, 0x072F, AL },
    { 0x0730, 0x074A, NSM }, { 0x074B, 0x07A5, AL }, { 0x07A6, 0x07B0, NSM }, { 0x07B1, 0x07BF, AL },
    { 0x07C0, 0x07EA, R }, { 0x07EB, 0x07F3, NSM }, { 0x07F4, 0x07F5, R }, { 0x07F6, 0x07F9, ON },
    { 0x07FA, 0x07FC, R }, { 0x07FD, 0x07FD, NSM }, { 0x07FE, 0x0815, R }, { 0x0816, 0x0819, NSM },
    { 0x081A, 0x081A, R }, { 0x081B, 0x0823, NSM }, { 0x0824, 0x0824, R }, { 0x0825, 0x0827, NSM },
    { 0x0828, 0x0828, R }, { 0x0829, 0x082D, NSM }, { 0x082E, 0x0858, R }, { 0x0859, 0x085B, NSM },
    { 0x085C, 0x085F, R }, { 0x0860, 0x088F, AL }, { 0x0890, 0x0891, AN }, { 0x0892, 0x0897, AL },
    { 0x0898, 0x089F, NSM }, { 0x08A0, 0x08C9, AL }, { 0x08CA, 0x08E1, NSM }, { 0x08E2, 0x08E2, AN },
    { 0x08E3, 0x0902, NSM }, { 0x093A, 0x093A, NSM }, { 0x093C, 0x093C, NSM }, { 0x0941, 0x0948, NSM },
    { 0x094D, 0x094D, NSM }, { 0x0951, 0x0957, NSM }, { 0x0962, 0x0963, NSM }, { 0x0981, 0x0981, NSM },
    { 0x09BC, 0x09BC, NSM }, { 0x09C1, 0x09C4, NSM }, { 0x09CD, 0x09CD, NSM }, { 0x09E2, 0x09E3, NSM },
    { 0x09F2, 0x09F3, ET }, { 0x09FB, 0x09FB, ET }, { 0x09FE, 0x09FE, NSM }, { 0x0A01, 0x0A02, NSM },
    { 0x0A3C, 0x0A3C, NSM }, { 0x0A41, 0x0A42, NSM }, { 0x0A47, 0x0A48, NSM }, { 0x0A4B, 0x0A4D, NSM },
    { 0x0A51, 0x0A51, NSM }, { 0x0A70, 0x0A71, NSM }, { 0x0A75, 0x0A75, NSM }, { 0x0A81, 0x0A82, NSM },
    { 0x0ABC, 0x0ABC, NSM }, { 0x0AC1, 0x0AC5, NSM }, { 0x0AC7, 0x0AC8, NSM }, { 0x0ACD, 0x0ACD, NSM },
    { 0x0AE2, 0x0AE3, NSM }, { 0x0AF1, 0x0AF1, ET }, { 0x0AFA, 0x0AFF, NSM }, { 0x0B01, 0x0B01, NSM },
    { 0x0B3C, 0x0B3C, NSM }, { 0x0B3F, 0x0B3F, NSM }, { 0x0B41, 0x0B44, NSM }, { 0x0B4D, 0x0B4D, NSM },
    { 0x0B55, 0x0B56, NSM }, { 0x0B62, 0x0B63, NSM }, { 0x0B82, 0x0B82, NSM }, { 0x0BC0, 0x0BC0, NSM },
    { 0x0BCD, 0x0BCD, NSM }, { 0x0BF3, 0x0BF8, ON }, { 0x0BF9, 0x0BF9, ET }, { 0x0BFA, 0x0BFA, ON },
    { 0x0C00, 0x0C00, NSM }, { 0x0C04, 0x0C04, NSM }, { 0x0C3C, 0x0C3C, NSM }, { 0x0C3E, 0x0C40, NSM },
    { 0x0C46, 0x0C48, NSM }, { 0x0C4A, 0x0C4D, NSM }, { 0x0C55, 0x0C56, NSM }, { 0x0C62, 0x0C63, NSM },
    { 0x0C78, 0x0C7E, ON }, { 0x0C81, 0x0C81, NSM }, { 0x0CBC, 0x0CBC, NSM }, { 0x0CCC, 0x0CCD, NSM },
    { 0x0CE2, 0x0CE3, NSM }, { 0x0D00, 0x0D01, NSM }, { 0x0D3B, 0x0D3C, NSM }, { 0x0D41, 0x0D44, NSM },
    { 0x0D4D, 0x0D4D, NSM }, { 0x0D62, 0x0D63, NSM }, { 0x0D81, 0x0D81, NSM }, { 0x0DCA, 0x0DCA, NSM },
    { 0x0DD2, 0x0DD4, NSM }, { 0x0DD6, 0x0DD6, NSM }, { 0x0E31, 0x0E31, NSM }, { 0x0E34, 0x0E3A, NSM },
    { 0x0E3F, 0x0E3F, ET }, { 0x0E47, 0x0E4E, NSM }, { 0x0EB1, 0x0EB1, NSM }, { 0x0EB4, 0x0EBC, NSM },
    { 0x0EC8, 0x0ECD, NSM }, { 0x0F18, 0x0F19, NSM }, { 0x0F35, 0x0F35, NSM }, { 0x0F37, 0x0F37, NSM },
    { 0x0F39, 0x0F39, NSM }, { 0x0F3A, 0x0F3D, ON }, { 0x0F71, 0x0F7E, NSM }, { 0x0F80, 0x0F84, NSM },
    { 0x0F86, 0x0F87, NSM }, { 0x0F8D, 0x0F97, NSM }, { 0x0F99, 0x0FBC, NSM }, { 0x0FC6, 0x0FC6, NSM },
    { 0x102D, 0x1030, NSM }, { 0x1032, 0x1037, NSM }, { 0x1039, 0x103A, NSM }, { 0x103D, 0x103E, NSM },
    { 0x1058, 0x1059, NSM }, { 0x105E, 0x1060, NSM }, { 0x1071, 0x1074, NSM }, { 0x1082, 0x1082, NSM },
    { 0x1085, 0x1086, NSM }, { 0x108D, 0x108D, NSM }, { 0x109D, 0x109D, NSM }, { 0x135D, 0x135F, NSM },
    { 0x1390, 0x1399, ON }, { 0x1400, 0x1400, ON }, { 0x1680, 0x1680, WS }, { 0x169B, 0x169C, ON },
    { 0x1712, 0x1714, NSM }, { 0x1732, 0x1733, NSM }, { 0x1752, 0x1753, NSM }, { 0x1772, 0x1773, NSM },
    { 0x17B4, 0x17B5, NSM }, { 0x17B7, 0x17BD, NSM }, { 0x17C6, 0x17C6, NSM }, { 0x17C9, 0x17D3, NSM },
    { 0x17DB, 0x17DB, ET }, { 0x17DD, 0x17DD, NSM }, { 0x17F0, 0x17F9, ON }, { 0x1800, 0x180A, ON },
    { 0x180B, 0x180D, NSM }, { 0x180E, 0x180E, BN }, { 0x180F, 0x180F, NSM }, { 0x1885, 0x1886, NSM },
    { 0x18A9, 0x18A9, NSM }, { 0x1920, 0x1922, NSM }, { 0x1927, 0x1928, NSM }, { 0x1932, 0x1932, NSM },
    { 0x1939, 0x193B, NSM }, { 0x1940, 0x1940, ON }, { 0x1944, 0x1945, ON }, { 0x19DE, 0x19FF, ON },
    { 0x1A17, 0x1A18, NSM }, { 0x1A1B, 0x1A1B, NSM }, { 0x1A56, 0x1A56, NSM }, { 0x1A58, 0x1A5E, NSM },
    { 0x1A60, 0x1A60, NSM }, { 0x1A62, 0x1A62, NSM }, { 0x1A65, 0x1A6C, NSM }, { 0x1A73, 0x1A7C, NSM },
    { 0x1A7F, 0x1A7F, NSM }, { 0x1AB0, 0x1ACE, NSM }, { 0x1B00, 0x1B03, NSM }, { 0x1B34, 0x1B34, NSM },
    { 0x1B36, 0x1B3A, NSM }, { 0x1B3C, 0x1B3C, NSM }, { 0x1B42, 0x1B42, NSM }, { 0x1B6B, 0x1B73, NSM },
    { 0x1B80, 0x1B81, NSM }, { 0x1BA2, 0x1BA5, NSM }, { 0x1BA8, 0x1BA9, NSM }, { 0x1BAB, 0x1BAD, NSM },
    { 0x1BE6, 0x1BE6, NSM }, { 0x1BE8, 0x1BE9, NSM }, { 0x1BED, 0x1BED, NSM }, { 0x1BEF, 0x1BF1, NSM },
    { 0x1C2C, 0x1C33, NSM }, { 0x1C36, 0x1C37, NSM }, { 0x1CD0, 0x1CD2, NSM }, { 0x1CD4, 0x1CE0, NSM },
    { 0x1CE2, 0x1CE8, NSM }, { 0x1CED, 0x1CED, NSM }, { 0x1CF4, 0x1CF4, NSM }, { 0x1CF8, 0x1CF9, NSM },
    { 0x1DC0, 0x1DFF, NSM }, { 0x1FBD, 0x1FBD, ON }, { 0x1FBF, 0x1FC1, ON }, { 0x1FCD, 0x1FCF, ON },
    { 0x1FDD, 0x1FDF, ON }, { 0x1FED, 0x1FEF, ON }, { 0x1FFD, 0x1FFE, ON }, { 0x2000, 0x200A, WS },
    { 0x200B, 0x200D, BN }, { 0x200F, 0x200F, R }, { 0x2010, 0x2027, ON }, { 0x2028, 0x2028, WS },
    { 0x2029, 0x2029, B }, { 0x202A, 0x202E, BN }, { 0x202F, 0x202F, CS }, { 0x2030, 0x2034, ET },
    { 0x2035, 0x2043, ON }, { 0x2044, 0x2044, CS }, { 0x2045, 0x205E, ON }, { 0x205F, 0x205F, WS },
    { 0x2060, 0x206F, BN }, { 0x2070, 0x2070, EN }, { 0x2074, 0x2079, EN }, { 0x207A, 0x207B, ES },
    { 0x207C, 0x207E, ON }, { 0x2080, 0x2089, EN }, { 0x208A, 0x208B, ES }, { 0x208C, 0x208E, ON },
    { 0x20A0, 0x20C0, ET }, { 0x20D0, 0x20F0, NSM }, { 0x2100, 0x2101, ON }, { 0x2103, 0x2106, ON },
    { 0x2108, 0x2109, ON }, { 0x2114, 0x2114, ON }, { 0x2116, 0x2118, ON }, { 0x211E, 0x2123, ON },
    { 0x2125, 0x2125, ON }, { 0x2127, 0x2127, ON }, { 0x2129, 0x2129, ON }, { 0x212E, 0x212E, ET },
    { 0x213A, 0x213B, ON }, { 0x2140, 0x2144, ON }, { 0x214A, 0x214D, ON }, { 0x2150, 0x215F, ON },
    { 0x2189, 0x218B, ON }, { 0x2190, 0x2211, ON }, { 0x2212, 0x2212, ES }, { 0x2213, 0x2213, ET },
    { 0x2214, 0x2335, ON }, { 0x237B, 0x2394, ON }, { 0x2396, 0x2426, ON }, { 0x2440, 0x244A, ON },
    { 0x2460, 0x2487, ON }, { 0x2488, 0x249B, EN }, { 0x24EA, 0x26AB, ON }, { 0x26AD, 0x27FF, ON },
    { 0x2900, 0x2B73, ON }, { 0x2B76, 0x2B95, ON }, { 0x2B97, 0x2BFF, ON }, { 0x2CE5, 0x2CEA, ON },
    { 0x2CEF, 0x2CF1, NSM }, { 0x2CF9, 0x2CFF, ON }, { 0x2D7F, 0x2D7F, NSM }, { 0x2DE0, 0x2DFF, NSM },
    { 0x2E00, 0x2E5D, ON }, { 0x2E80, 0x2E99, ON }, { 0x2E9B, 0x2EF3, ON }, { 0x2F00, 0x2FD5, ON },
    { 0x2FF0, 0x2FFB, ON }, { 0x3000, 0x3000, WS }, { 0x3001, 0x3004, ON }, { 0x3008, 0x3020, ON },
    { 0x302A, 0x302D, NSM }, { 0x3030, 0x3030, ON }, { 0x3036, 0x3037, ON }, { 0x303D, 0x303F, ON },
    { 0x3099, 0x309A, NSM }, { 0x309B, 0x309C, ON }, { 0x30A0, 0x30A0, ON }, { 0x30FB, 0x30FB, ON },
    { 0x31C0, 0x31E3, ON }, { 0x321D, 0x321E, ON }, { 0x3250, 0x325F, ON }, { 0x327C, 0x327E, ON },
    { 0x32B1, 0x32BF, ON }, { 0x32CC, 0x32CF, ON }, { 0x3377, 0x337A, ON }, { 0x33DE, 0x33DF, ON },
    { 0x33FF, 0x33FF, ON }, { 0x4DC0, 0x4DFF, ON }, { 0xA490, 0xA4C6, ON }, { 0xA60D, 0xA60F, ON },
    { 0xA66F, 0xA672, NSM }, { 0xA673, 0xA673, ON }, { 0xA674, 0xA67D, NSM }, { 0xA67E, 0xA67F, ON },
    { 0xA69E, 0xA69F, NSM }, { 0xA6F0, 0xA6F1, NSM }, { 0xA700, 0xA721, ON }, { 0xA788, 0xA788, ON },
    { 0xA802, 0xA802, NSM }, { 0xA806, 0xA806, NSM }, { 0xA80B, 0xA80B, NSM }, { 0xA825, 0xA826, NSM },
    { 0xA828, 0xA82B, ON }, { 0xA82C, 0xA82C, NSM }, { 0xA838, 0xA839, ET }, { 0xA874, 0xA877, ON },
    { 0xA8C4, 0xA8C5, NSM }, { 0xA8E0, 0xA8F1, NSM }, { 0xA8FF, 0xA8FF, NSM }, { 0xA926, 0xA92D, NSM },
    { 0xA947, 0xA951, NSM }, { 0xA980, 0xA982, NSM }, { 0xA9B3, 0xA9B3, NSM }, { 0xA9B6, 0xA9B9, NSM },
    { 0xA9BC, 0xA9BD, NSM }, { 0xA9E5, 0xA9E5, NSM }, { 0xAA29, 0xAA2E, NSM }, { 0xAA31, 0xAA32, NSM },
    { 0xAA35, 0xAA36, NSM }, { 0xAA43, 0xAA43, NSM }, { 0xAA4C, 0xAA4C, NSM }, { 0xAA7C, 0xAA7C, NSM },
    { 0xAAB0, 0xAAB0, NSM }, { 0xAAB2, 0xAAB4, NSM }, { 0xAAB7, 0xAAB8, NSM }, { 0xAABE, 0xAABF, NSM },
    { 0xAAC1, 0xAAC1, NSM }, { 0xAAEC, 0xAAED, NSM }, { 0xAAF6, 0xAAF6, NSM }, { 0xAB6A, 0xAB6B, ON },
    { 0xABE5, 0xABE5, NSM }, { 0xABE8, 0xABE8, NSM }, { 0xABED, 0xABED, NSM }, { 0xFB1D, 0xFB1D, R },
    { 0xFB1E, 0xFB1E, NSM }, { 0xFB1F, 0xFB28, R }, { 0xFB29, 0xFB29, ES }, { 0xFB2A, 0xFB4F, R },
    { 0xFB50, 0xFD3D, AL }, { 0xFD3E, 0xFD4F, ON }, { 0xFD50, 0xFDCE, AL }, { 0xFDCF, 0xFDCF, ON },
    { 0xFDD0, 0xFDEF, BN }, { 0xFDF0, 0xFDFC, AL }, { 0xFDFD, 0xFDFF, ON }, { 0xFE00, 0xFE0F, NSM },
    { 0xFE10, 0xFE19, ON }, { 0xFE20, 0xFE2F, NSM }, { 0xFE30, 0xFE4F, ON }, { 0xFE50, 0xFE50, CS },
    { 0xFE51, 0xFE51, ON }, { 0xFE52, 0xFE52, CS }, { 0xFE54, 0xFE54, ON }, { 0xFE55, 0xFE55, CS },
    { 0xFE56, 0xFE5E, ON }, { 0xFE5F, 0xFE5F, ET }, { 0xFE60, 0xFE61, ON }, { 0xFE62, 0xFE63, ES },
    { 0xFE64, 0xFE66, ON }, { 0xFE68, 0xFE68, ON }, { 0xFE69, 0xFE6A, ET }, { 0xFE6B, 0xFE6B, ON },
    { 0xFE70, 0xFEFE, AL }, { 0xFEFF, 0xFEFF, BN }, { 0xFF01, 0xFF02, ON }, { 0xFF03, 0xFF05, ET },
    { 0xFF06, 0xFF0A, ON }, { 0xFF0B, 0xFF0B, ES }, { 0xFF0C, 0xFF0C, CS }, { 0xFF0D, 0xFF0D, ES },
    { 0xFF0E, 0xFF0F, CS }, { 0xFF10, 0xFF19, EN }, { 0xFF1A, 0xFF1A, CS }, { 0xFF1B, 0xFF20, ON },
    { 0xFF3B, 0xFF40, ON }, { 0xFF5B, 0xFF65, ON }, { 0xFFE0, 0xFFE1, ET }, { 0xFFE2, 0xFFE4, ON },
    { 0xFFE5, 0xFFE6, ET }, { 0xFFE8, 0xFFEE, ON }, { 0xFFF0, 0xFFF8, BN }, { 0xFFF9, 0xFFFD, ON },
    { 0xFFFE, 0xFFFF, BN }, { 0x10101, 0x10101, ON }, { 0x10140, 0x1018C, ON }, { 0x10190, 0x1019C, ON },
    { 0x101A0, 0x101A0, ON }, { 0x101FD, 0x101FD, NSM }, { 0x102E0, 0x102E0, NSM }, { 0x102E1, 0x102FB, EN },
    { 0x10376, 0x1037A, NSM }, { 0x10800, 0x1091E, R }, { 0x1091F, 0x1091F, ON }, { 0x10920, 0x10A00, R },
    { 0x10A01, 0x10A03, NSM }, { 0x10A04, 0x10A04, R }, { 0x10A05, 0x10A06, NSM }, { 0x10A07, 0x10A0B, R },
    { 0x10A0C, 0x10A0F, NSM }, { 0x10A10, 0x10A37, R }, { 0x10A38, 0x10A3A, NSM }, { 0x10A3B, 0x10A3E, R },
    { 0x10A3F, 0x10A3F, NSM }, { 0x10A40, 0x10AE4, R }, { 0x10AE5, 0x10AE6, NSM }, { 0x10AE7, 0x10B38, R },
    { 0x10B39, 0x10B3F, ON }, { 0x10B40, 0x10CFF, R }, { 0x10D00, 0x10D23, AL }, { 0x10D24, 0x10D27, NSM },
    { 0x10D28, 0x10D2F, AL }, { 0x10D30, 0x10D39, AN }, { 0x10D3A, 0x10D3F, AL }, { 0x10D40, 0x10E5F, R },
    { 0x10E60, 0x10E7E, AN }, { 0x10E7F, 0x10EAA, R }, { 0x10EAB, 0x10EAC, NSM }, { 0x10EAD, 0x10EBF, R },
    { 0x10EC0, 0x10EFF, AL }, { 0x10F00, 0x10F2F, R }, { 0x10F30, 0x10F45, AL }, { 0x10F46, 0x10F50, NSM },
    { 0x10F51, 0x10F6F, AL }, { 0x10F70, 0x10F81, R }, { 0x10F82, 0x10F85, NSM }, { 0x10F86, 0x10FFF, R },
    { 0x11001, 0x11001, NSM }, { 0x11038, 0x11046, NSM }, { 0x11052, 0x11065, ON }, { 0x11070, 0x11070, NSM },
    { 0x11073, 0x11074, NSM }, { 0x1107F, 0x11081, NSM }, { 0x110B3, 0x110B6, NSM }, { 0x110B9, 0x110BA, NSM },
    { 0x110C2, 0x110C2, NSM }, { 0x11100, 0x11102, NSM }, { 0x11127, 0x1112B, NSM }, { 0x1112D, 0x11134, NSM },
    { 0x11173, 0x11173, NSM }, { 0x11180, 0x11181, NSM }, { 0x111B6, 0x111BE, NSM }, { 0x111C9, 0x111CC, NSM },
    { 0x111CF, 0x111CF, NSM }, { 0x1122F, 0x11231, NSM }, { 0x11234, 0x11234, NSM }, { 0x11236, 0x11237, NSM },
    { 0x1123E, 0x1123E, NSM }, { 0x112DF, 0x112DF, NSM }, { 0x112E3, 0x112EA, NSM }, { 0x11300, 0x11301, NSM },
    { 0x1133B, 0x1133C, NSM }, { 0x11340, 0x11340, NSM }, { 0x11366, 0x1136C, NSM }, { 0x11370, 0x11374, NSM },
    { 0x11438, 0x1143F, NSM }, { 0x11442, 0x11444, NSM }, { 0x11446, 0x11446, NSM }, { 0x1145E, 0x1145E, NSM },
    { 0x114B3, 0x114B8, NSM }, { 0x114BA, 0x114BA, NSM }, { 0x114BF, 0x114C0, NSM }, { 0x114C2, 0x114C3, NSM },
    { 0x115B2, 0x115B5, NSM }, { 0x115BC, 0x115BD, NSM }, { 0x115BF, 0x115C0, NSM }, { 0x115DC, 0x115DD, NSM },
    { 0x11633, 0x1163A, NSM }, { 0x1163D, 0x1163D, NSM }, { 0x1163F, 0x11640, NSM }, { 0x11660, 0x1166C, ON },
    { 0x116AB, 0x116AB, NSM }, { 0x116AD, 0x116AD, NSM }, { 0x116B0, 0x116B5, NSM }, { 0x116B7, 0x116B7, NSM },
    { 0x1171D, 0x1171F, NSM }, { 0x11722, 0x11725, NSM }, { 0x11727, 0x1172B, NSM }, { 0x1182F, 0x11837, NSM },
    { 0x11839, 0x1183A, NSM }, { 0x1193B, 0x1193C, NSM }, { 0x1193E, 0x1193E, NSM }, { 0x11943, 0x11943, NSM },
    { 0x119D4, 0x119D7, NSM }, { 0x119DA, 0x119DB, NSM }, { 0x119E0, 0x119E0, NSM }, { 0x11A01, 0x11A06, NSM },
    { 0x11A09, 0x11A0A, NSM }, { 0x11A33, 0x11A38, NSM }, { 0x11A3B, 0x11A3E, NSM }, { 0x11A47, 0x11A47, NSM },
    { 0x11A51, 0x11A56, NSM }, { 0x11A59, 0x11A5B, NSM }, { 0x11A8A, 0x11A96, NSM }, { 0x11A98, 0x11A99, NSM },
    { 0x11C30, 0x11C36, NSM }, { 0x11C38, 0x11C3D, NSM }, { 0x11C92, 0x11CA7, NSM }, { 0x11CAA, 0x11CB0, NSM },
    { 0x11CB2, 0x11CB3, NSM }, { 0x11CB5, 0x11CB6, NSM }, { 0x11D31, 0x11D36, NSM }, { 0x11D3A, 0x11D3A, NSM },
    { 0x11D3C, 0x11D3D, NSM }, { 0x11D3F, 0x11D45, NSM }, { 0x11D47, 0x11D47, NSM }, { 0x11D90, 0x11D91, NSM },
    { 0x11D95, 0x11D95, NSM }, { 0x11D97, 0x11D97, NSM }, { 0x11EF3, 0x11EF4, NSM }, { 0x11FD5, 0x11FDC, ON },
    { 0x11FDD, 0x11FE0, ET }, { 0x11FE1, 0x11FF1, ON }, { 0x16AF0, 0x16AF4, NSM }, { 0x16B30, 0x16B36, NSM },
    { 0x16F4F, 0x16F4F, NSM }, { 0x16F8F, 0x16F92, NSM }, { 0x16FE2, 0x16FE2, ON }, { 0x16FE4, 0x16FE4, NSM },
    { 0x1BC9D, 0x1BC9E, NSM }, { 0x1BCA0, 0x1BCA3, BN }, { 0x1CF00, 0x1CF2D, NSM }, { 0x1CF30, 0x1CF46, NSM },
    { 0x1D167, 0x1D169, NSM }, { 0x1D173, 0x1D17A, BN }, { 0x1D17B, 0x1D182, NSM }, { 0x1D185, 0x1D18B, NSM },
    { 0x1D1AA, 0x1D1AD, NSM }, { 0x1D1E9, 0x1D1EA, ON }, { 0x1D200, 0x1D241, ON }, { 0x1D242, 0x1D244, NSM },
    { 0x1D245, 0x1D245, ON }, { 0x1D300, 0x1D356, ON }, { 0x1D6DB, 0x1D6DB, ON }, { 0x1D715, 0x1D715, ON },
    { 0x1D74F, 0x1D74F, ON }, { 0x1D789, 0x1D789, ON }, { 0x1D7C3, 0x1D7C3, ON }, { 0x1D7CE, 0x1D7FF, EN },
    { 0x1DA00, 0x1DA36, NSM }, { 0x1DA3B, 0x1DA6C, NSM }, { 0x1DA75, 0x1DA75, NSM }, { 0x1DA84, 0x1DA84, NSM },
    { 0x1DA9B, 0x1DA9F, NSM }, { 0x1DAA1, 0x1DAAF, NSM }, { 0x1E000, 0x1E006, NSM }, { 0x1E008, 0x1E018, NSM },
    { 0x1E01B, 0x1E021, NSM }, { 0x1E023, 0x1E024, NSM }, { 0x1E026, 0x1E02A, NSM }, { 0x1E130, 0x1E136, NSM },
    { 0x1E2AE, 0x1E2AE, NSM }, { 0x1E2EC, 0x1E2EF, NSM }, { 0x1E2FF, 0x1E2FF, ET }, { 0x1E800, 0x1E8CF, R },
    { 0x1E8D0, 0x1E8D6, NSM }, { 0x1E8D7, 0x1E943, R }, { 0x1E944, 0x1E94A, NSM }, { 0x1E94B, 0x1EC6F, R },
    { 0x1EC70, 0x1ECBF, AL }, { 0x1ECC0, 0x1ECFF, R }, { 0x1ED00, 0x1ED4F, AL }, { 0x1ED50, 0x1EDFF, R },
    { 0x1EE00, 0x1EEEF, AL }, { 0x1EEF0, 0x1EEF1, ON }, { 0x1EEF2, 0x1EEFF, AL }, { 0x1EF00, 0x1EFFF, R },
    { 0x1F000, 0x1F02B, ON }, { 0x1F030, 0x1F093, ON }, { 0x1F0A0, 0x1F0AE, ON }, { 0x1F0B1, 0x1F0BF, ON },
    { 0x1F0C1, 0x1F0CF, ON }, { 0x1F0D1, 0x1F0F5, ON }, { 0x1F100, 0x1F10A, EN }, { 0x1F10B, 0x1F10F, ON },
    { 0x1F12F, 0x1F12F, ON }, { 0x1F16A, 0x1F16F, ON }, { 0x1F1AD, 0x1F1AD, ON }, { 0x1F260, 0x1F265, ON },
    { 0x1F300, 0x1F6D7, ON }, { 0x1F6DD, 0x1F6EC, ON }, { 0x1F6F0, 0x1F6FC, ON }, { 0x1F700, 0x1F773, ON },
    { 0x1F780, 0x1F7D8, ON }, { 0x1F7E0, 0x1F7EB, ON }, { 0x1F7F0, 0x1F7F0, ON }, { 0x1F800, 0x1F80B, ON },
    { 0x1F810, 0x1F847, ON }, { 0x1F850, 0x1F859, ON }, { 0x1F860, 0x1F887, ON }, { 0x1F890, 0x1F8AD, ON },
    { 0x1F8B0, 0x1F8B1, ON }, { 0x1F900, 0x1FA53, ON }, { 0x1FA60, 0x1FA6D, ON }, { 0x1FA70, 0x1FA74, ON },
    { 0x1FA78, 0x1FA7C, ON }, { 0x1FA80, 0x1FA86, ON }, { 0x1FA90, 0x1FAAC, ON }, { 0x1FAB0, 0x1FABA, ON },
    { 0x1FAC0, 0x1FAC5, ON }, { 0x1FAD0, 0x1FAD9, ON }, { 0x1FAE0, 0x1FAE7, ON }, { 0x1FAF0, 0x1FAF6, ON },
    { 0x1FB00, 0x1FB92, ON }, { 0x1FB94, 0x1FBCA, ON }, { 0x1FBF0, 0x1FBF9, EN }, { 0x1FFFE, 0x1FFFF, BN },
    { 0x2FFFE, 0x2FFFF, BN }, { 0x3FFFE, 0x3FFFF, BN }, { 0x4FFFE, 0x4FFFF, BN }, { 0x5FFFE, 0x5FFFF, BN },
    { 0x6FFFE, 0x6FFFF, BN }, { 0x7FFFE, 0x7FFFF, BN }, { 0x8FFFE, 0x8FFFF, BN }, { 0x9FFFE, 0x9FFFF, BN },
    { 0xAFFFE, 0xAFFFF, BN }, { 0xBFFFE, 0xBFFFF, BN }, { 0xCFFFE, 0xCFFFF, BN }, { 0xDFFFE, 0xE00FF, BN },
    { 0xE0100, 0xE01EF, NSM }, { 0xE01F0, 0xE0FFF, BN }, { 0xEFFFE, 0xEFFFF, BN }, { 0xFFFFE, 0xFFFFF, BN },
    { 0x10FFFE, 0x10FFFF, BN },
};
// -- end of the table --

bool isStrongOrNumber (SxBidiClass c) { return c == L || c == R || c == EN || c == AN; }

// Neutrals take the direction of the text around them; numbers count as
// right to left there.
SxBidiClass directionForNeutrals (SxBidiClass c) { return c == L ? L : R; }

// Meant for types that have been through the W rules: by then separators and terminators left over
// have become ON, and ignorable controls were dropped at the start, so neither needs a case here.
bool isNeutral (SxBidiClass c) { return c == B || c == S || c == WS || c == ON; }

// The brackets that pair (opening, closing).
constexpr juce::juce_wchar bracketPairsTable[][2] = {
    { 0x0028, 0x0029 }, { 0x005B, 0x005D }, { 0x007B, 0x007D }, { 0x2045, 0x2046 }, { 0x207D, 0x207E },
    { 0x208D, 0x208E }, { 0x2308, 0x2309 }, { 0x230A, 0x230B }, { 0x2329, 0x232A }, { 0x27E6, 0x27E7 },
    { 0x27E8, 0x27E9 }, { 0x27EA, 0x27EB }, { 0x2983, 0x2984 }, { 0x2985, 0x2986 }, { 0x3008, 0x3009 },
    { 0x300A, 0x300B }, { 0x300C, 0x300D }, { 0x300E, 0x300F }, { 0x3010, 0x3011 }, { 0x3014, 0x3015 },
    { 0x3016, 0x3017 }, { 0x3018, 0x3019 }, { 0x301A, 0x301B }, { 0xFE59, 0xFE5A }, { 0xFE5B, 0xFE5C },
    { 0xFE5D, 0xFE5E }, { 0xFF08, 0xFF09 }, { 0xFF3B, 0xFF3D }, { 0xFF5B, 0xFF5D }, { 0xFF5F, 0xFF60 },
    { 0xFF62, 0xFF63 },
};

// The pairs of brackets of a paragraph, as positions into its resolved
// types `t` (whose characters are codes[at[k]]), by their openings: a
// closing bracket pairs with the nearest open one of its kind, and closes
// every bracket opened after that one. Brackets that are no longer neutral
// (a number's, say) do not pair; past 63 open brackets no more pair.
std::vector<std::pair<int, int>> bracketPairs (const std::vector<juce::juce_wchar>& codes, const std::vector<int>& at,
                                               const std::vector<SxBidiClass>& t)
{
    // Pairs are collected in the order of their closings, with positions into t rather than into
    // the text.
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::pair<juce::juce_wchar, int>> open; // the closing bracket awaited, the opening's position
    for (int k = 0; k < (int) at.size(); ++k)
    {
        // The type is tested before the character, so a bracket that an earlier rule gave a
        // direction or a number's type is passed over.
        if (t[(size_t) k] != ON)
            continue;
        const auto c = codes[(size_t) at[(size_t) k]];
        for (const auto& pair : bracketPairsTable)
        {
            if (c == pair[0])
            {
                // A further opening while 63 are waiting ends the search with an empty list, so
                // the pairs already found are given up as well and the neutral rules handle those
                // brackets.
                if (open.size() == 63)
                    return {};
                open.push_back ({ pair[1], k });
                break;
            }
            if (c == pair[1])
            {
                // Searches from the innermost opening outwards. For "( [ )" the round brackets
                // pair and the square one is dropped with the resize, so a later "]" finds no
                // partner. A closing bracket that matches nothing leaves the open list as it was.
                for (size_t i = open.size(); i-- > 0;)
                    if (open[i].first == c)
                    {
                        pairs.push_back ({ open[i].second, k });
                        open.resize (i);
                        break;
                    }
                break;
            }
        }
    }
    // "([])" is collected as (1,2) then (0,3) and sorted to (0,3), (1,2). The caller needs the
    // outer pair first, because the direction it gets counts as text before the inner pair.
    std::sort (pairs.begin(), pairs.end());
    return pairs;
}
} // namespace bidiDetail
} // namespace

// A binary search finds the first range that starts after c, so the range before it is the only
// one that can hold c. For U+0041 that is U+003B..U+0040, which ends too early, and the answer is
// the default L.
SxBidiClass bidiClassOf (juce::juce_wchar c) noexcept
{
    using namespace bidiDetail;
    const auto end = std::end (classRanges);
    const auto found = std::upper_bound (std::begin (classRanges), end, c,
                                         [] (juce::juce_wchar code, const ClassRange& r) { return code < r.first; });
    // No range starts at or before c, so there is no previous one to step back to.
    if (found == std::begin (classRanges))
        return L;
    const auto& range = *std::prev (found);
    return c <= range.last ? range.type : L;
}

// Stops at the first right-to-left letter or mark. Arabic digits have a class of their own and do
// not count, so a text of nothing but such digits gives false, as does an empty one.
bool hasRightToLeftLetters (const juce::String& text)
{
    using namespace bidiDetail;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = bidiClassOf (t.getAndAdvance());
        if (c == R || c == AL)
            return true;
    }
    return false;
}

// The first strong character decides; digits, spaces and punctuation before it are skipped, so
// "123" followed by a Hebrew letter gives 1. Without a strong character, or with no characters,
// the level is 0.
int paragraphLevelOf (const std::vector<SxBidiClass>& classes) noexcept
{
    using namespace bidiDetail;
    for (auto c : classes)
    {
        if (c == L)
            return 0;
        if (c == R || c == AL)
            return 1;
    }
    return 0;
}

// The rules run as successive passes that rewrite one working copy of the types, and their order
// matters: each relies on what the passes before it have removed or changed. The result has one
// level for each entry of classes, from 0 to 2. The codes are used only to recognise brackets.
std::vector<uint8_t> resolveBidiLevels (const std::vector<SxBidiClass>& classes, int paragraphLevel,
                                        const std::vector<juce::juce_wchar>& codes)
{
    using namespace bidiDetail;
    // Only the direction of the level is used, so any even level acts as 0 and any odd one as 1.
    const int p = paragraphLevel & 1;
    const SxBidiClass sos = p == 1 ? R : L; // also the end's type: one level run

    // Ignorable controls take no part in the rules (they are as good as
    // removed); they show at the level of what comes before them.
    std::vector<int> at;
    // From here on k counts the characters that are kept, and at[k] leads back to the position in
    // the text. Dropping the controls makes the characters around them true neighbours, so a
    // control between a digit and a separator does not hinder W4.
    at.reserve (classes.size());
    for (int i = 0; i < (int) classes.size(); ++i)
        if (classes[(size_t) i] != BN)
            at.push_back (i);
    const int n = (int) at.size();
    std::vector<SxBidiClass> t (n);
    for (int k = 0; k < n; ++k)
        t[(size_t) k] = classes[(size_t) at[(size_t) k]];

    // W1: a combining mark takes the type of what it follows.
    for (int k = 0; k < n; ++k)
        if (t[(size_t) k] == NSM)
            t[(size_t) k] = k == 0 ? sos : t[(size_t) k - 1];

    // W2, W3: a European digit after an Arabic letter is an Arabic digit;
    // Arabic letters then count as right-to-left letters.
    SxBidiClass lastStrong = sos;
    // The last strong type starts as the paragraph's direction, never as AL, so digits that open
    // the text stay European. AL EN becomes AL AN, while in AL L EN the nearer L leaves the digit
    // alone. This has to run before the loop below, which wipes out the difference between AL and
    // R.
    for (int k = 0; k < n; ++k)
    {
        auto& c = t[(size_t) k];
        if (c == L || c == R || c == AL)
            lastStrong = c;
        else if (c == EN && lastStrong == AL)
            c = AN;
    }
    for (auto& c : t)
        if (c == AL)
            c = R;

    // W4: one separator between two numbers of a kind joins them.
    for (int k = 1; k + 1 < n; ++k)
    {
        // Works in place, but a separator needs a number on both sides at once: "1,2,3" becomes
        // all EN, whereas in "1,,2" each comma has the other beside it and neither changes. ES
        // joins European digits only, CS joins either kind as long as both sides agree.
        auto& c = t[(size_t) k];
        const auto before = t[(size_t) k - 1], after = t[(size_t) k + 1];
        if (c == ES && before == EN && after == EN)
            c = EN;
        else if (c == CS && before == after && (before == EN || before == AN))
            c = before;
    }

    // W5: terminators next to a European number belong to it.
    for (int k = 0; k < n;)
    {
        if (t[(size_t) k] != ET)
        {
            ++k;
            continue;
        }
        // The whole run of terminators is measured first, so that a number touching either end
        // claims all of it: ET ET EN becomes EN EN EN. Going one by one from the left would miss
        // the number at the far end.
        int end = k;
        while (end < n && t[(size_t) end] == ET)
            ++end;
        // A run can touch the start or the end of the text, so each side is checked for existence
        // before it is read.
        if ((k > 0 && t[(size_t) k - 1] == EN) || (end < n && t[(size_t) end] == EN))
            std::fill (t.begin() + k, t.begin() + end, EN);
        k = end;
    }

    // W6, W7: leftover separators and terminators are neutral; a European
    // number in left-to-right text is left to right.
    for (auto& c : t)
        if (c == ES || c == ET || c == CS)
            c = ON;
    // The W2 pass left this at the last letter of the text, so it must start again from the
    // paragraph's direction. That start also makes a number that opens a left-to-right paragraph
    // L.
    lastStrong = sos;
    for (auto& c : t)
    {
        // AL was folded into R above, so these two are the only strong types left. A number after
        // R keeps EN here and gets its own level at the end.
        if (c == L || c == R)
            lastStrong = c;
        else if (c == EN && lastStrong == L)
            c = L;
    }

    // N0: a pair of brackets takes the paragraph's direction when the text
    // inside has a letter of that direction; else the other direction when
    // the text inside has it and so has the text before the pair.
    if (codes.size() == classes.size())
    {
        // Needs a code for each class. When the sizes differ, for instance with an empty codes,
        // this step is left out and brackets are treated like other neutrals.
        const SxBidiClass e = sos;
        // Numbers count as right to left here, as they do for the neutrals below; ON stands for no
        // direction at all.
        auto strongOf = [] (SxBidiClass c) { return c == L ? L : (c == R || c == EN || c == AN ? R : ON); };
        // The list of pairs is fixed before the loop, while t changes inside it. A pair that was
        // given a direction is therefore seen as strong by the pairs that come later.
        for (const auto& pair : bracketPairs (codes, at, t))
        {
            SxBidiClass inside = ON;
            // Stops as soon as the paragraph's own direction turns up, since that settles the
            // pair. Otherwise inside ends as the opposite direction, or as ON if there was nothing
            // strong.
            for (int k = pair.first + 1; k < pair.second && inside != e; ++k)
                if (const auto c = strongOf (t[(size_t) k]); c != ON)
                    inside = c;
            // Nothing inside gives a direction, so the brackets stay neutral and are left to N1
            // and N2.
            if (inside == ON)
                continue;
            SxBidiClass direction = e;
            if (inside != e)
            {
                // Looks back from the opening for the nearest strong type and falls back to the
                // paragraph's direction at the start of the text. In a left-to-right paragraph, R
                // (R) gives the brackets R, but L (R) gives them L, because the text before does
                // not agree with the text inside.
                SxBidiClass before = sos;
                for (int k = pair.first - 1; k >= 0; --k)
                    if (const auto c = strongOf (t[(size_t) k]); c != ON)
                    {
                        before = c;
                        break;
                    }
                direction = before == inside ? inside : e;
            }
            // Both brackets are set together, so the two ends of a pair cannot come out with
            // different directions.
            t[(size_t) pair.first] = t[(size_t) pair.second] = direction;
        }
    }

    // N1, N2: neutrals between text of one direction take it; others take
    // the paragraph's.
    for (int k = 0; k < n;)
    {
        if (! isNeutral (t[(size_t) k]))
        {
            ++k;
            continue;
        }
        // Neutrals are resolved as a whole run, because both ends must be known before any of them
        // can change.
        int end = k;
        while (end < n && isNeutral (t[(size_t) end]))
            ++end;
        // The neighbours of the run are not neutral: the run was extended as far as it goes, and
        // earlier runs are already filled. At either end of the text the paragraph's direction
        // stands in for the missing neighbour.
        const auto before = k == 0 ? sos : directionForNeutrals (t[(size_t) k - 1]);
        const auto after = end == n ? sos : directionForNeutrals (t[(size_t) end]);
        // In a left-to-right paragraph a space in R WS R becomes R, while in R WS L the sides
        // differ and it becomes L. Afterwards no neutral is left in t.
        std::fill (t.begin() + k, t.begin() + end, before == after ? before : sos);
        k = end;
    }

    // I1, I2: the implicit levels.
    std::vector<uint8_t> levels (classes.size(), (uint8_t) p);
    // In a left-to-right paragraph L gets 0, R gets 1 and numbers get 2; in a right-to-left one R
    // gets 1 and everything else 2. Numbers are thus always even when they are still numbers here,
    // which keeps their digits in reading order inside right-to-left text.
    for (int k = 0; k < n; ++k)
    {
        const auto c = t[(size_t) k];
        // Holds because the passes above have replaced the other types: marks in W1, AL after W2,
        // separators and terminators before W7, and neutrals in N1 and N2.
        jassert (isStrongOrNumber (c));
        int level = p;
        if (p == 0)
            level = c == R ? 1 : (c == AN || c == EN ? 2 : 0);
        else
            level = c == R ? 1 : 2;
        levels[(size_t) at[(size_t) k]] = (uint8_t) level;
    }
    // Runs forward so that several controls in a row each copy a level that is already final. A
    // control that opens the text has nothing before it and takes the paragraph's level.
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == BN)
            levels[i] = i == 0 ? (uint8_t) p : levels[i - 1];
    return levels;
}

// Takes the characters from first up to but not including last, and returns their positions in
// visual order from left to right. The positions are those of the whole paragraph, not of the
// line. The classes must be the original ones, not resolved types, since L1 and the clusters look
// for white space, separators and marks.
std::vector<int> reorderBidiLine (const std::vector<SxBidiClass>& classes, const std::vector<uint8_t>& levels,
                                  int paragraphLevel, int first, int last)
{
    using namespace bidiDetail;
    const int p = paragraphLevel & 1;
    // Bounds outside the paragraph are pulled in, and last is never allowed below first, so a
    // reversed or empty range gives an empty order.
    first = std::clamp (first, 0, (int) std::min (classes.size(), levels.size()));
    last = std::clamp (last, first, (int) std::min (classes.size(), levels.size()));
    const int n = last - first;
    // A copy, because L1 depends on where this line ends; the caller's levels stay fit for other
    // lines and other widths.
    std::vector<uint8_t> lv (levels.begin() + first, levels.begin() + last);

    // L1: separators, and the white space before them and at the line's
    // end, go back to the paragraph's level.
    bool trailing = true;
    // Goes backwards because white space counts only if nothing but white space or controls
    // follows it up to a separator or the line's end. Take a left-to-right paragraph broken after
    // the space in R WS R: the space had level 1 and would be reversed to the left of the letters,
    // but back at level 0 it stays at the right end.
    for (int i = n - 1; i >= 0; --i)
    {
        const auto c = classes[(size_t) (first + i)];
        if (c == S || c == B)
        {
            lv[(size_t) i] = (uint8_t) p;
            trailing = true;
        }
        else if (c == WS || c == BN)
        {
            if (trailing)
                lv[(size_t) i] = (uint8_t) p;
        }
        else
            trailing = false;
    }

    // Clusters: a character with the combining marks that follow it; they
    // move as one, in their own order.
    struct Cluster { int start, end; uint8_t level; };
    // Each cluster carries the level of its first character, which then speaks for its marks as
    // well.
    std::vector<Cluster> clusters;
    for (int i = 0; i < n; ++i)
    {
        // The directions must agree too. After R, tab, mark, R in a left-to-right paragraph, L1
        // has put the tab back to 0 while the mark still has 1, so the mark starts a cluster of
        // its own. So does a mark that opens the line.
        if (classes[(size_t) (first + i)] == NSM && ! clusters.empty() && clusters.back().end == i
            && lv[(size_t) i] % 2 == clusters.back().level % 2)
        {
            clusters.back().end = i + 1;
            continue;
        }
        clusters.push_back ({ i, i + 1, lv[(size_t) i] });
    }

    // L2: from the highest level down to the lowest odd one, every run at
    // that level or higher is reversed.
    uint8_t highest = 0, lowestOdd = 255;
    // With no odd level, lowestOdd stays 255 and the loop below does not run: a purely
    // left-to-right line keeps its order.
    for (const auto& c : clusters)
    {
        highest = std::max (highest, c.level);
        if (c.level % 2 == 1)
            lowestOdd = std::min (lowestOdd, c.level);
    }
    // For levels 1 2 2, a right-to-left letter and then two digits, level 2 turns 0 1 2 into 0 2 1
    // and level 1 turns that into 1 2 0. The digits are reversed twice and read normally, to the
    // left of the letter.
    for (int level = highest; level >= (int) lowestOdd && level > 0; --level)
    {
        for (size_t k = 0; k < clusters.size();)
        {
            if (clusters[k].level < level)
            {
                ++k;
                continue;
            }
            // The runs are searched for in the clusters as already rearranged. That works because
            // a reversal at a higher level stays inside a run of the levels below it.
            size_t end = k;
            while (end < clusters.size() && clusters[end].level >= level)
                ++end;
            std::reverse (clusters.begin() + (std::ptrdiff_t) k, clusters.begin() + (std::ptrdiff_t) end);
            k = end;
        }
    }

    std::vector<int> order;
    order.reserve ((size_t) n);
    // Opens the clusters again, each from its base to its marks. With levels 1 1 1 for letter,
    // mark, letter the order is 2 0 1, so the mark still comes after its own letter. Every
    // position of the line appears exactly once.
    for (const auto& c : clusters)
        for (int i = c.start; i < c.end; ++i)
            order.push_back (first + i);
    return order;
}

// Looks up either half of a pair and gives the other, so applying it twice returns the first
// character; one without a partner comes back unchanged. The direction is not considered, so it is
// for the caller to use this only on characters at an odd level.
juce::juce_wchar bidiMirrorOf (juce::juce_wchar c) noexcept
{
    // Wider than the table of brackets that pair: it also has comparison signs, angle quotation
    // marks and some mathematical signs, which are mirrored but are not matched as brackets in N0.
    static constexpr juce::juce_wchar pairs[][2] = {
        { 0x0028, 0x0029 }, { 0x003C, 0x003E }, { 0x005B, 0x005D }, { 0x007B, 0x007D }, { 0x00AB, 0x00BB },
        { 0x2039, 0x203A }, { 0x2045, 0x2046 }, { 0x207D, 0x207E }, { 0x208D, 0x208E }, { 0x2208, 0x220B },
        { 0x2209, 0x220C }, { 0x220A, 0x220D }, { 0x2264, 0x2265 }, { 0x2266, 0x2267 }, { 0x226A, 0x226B },
        { 0x2282, 0x2283 }, { 0x2286, 0x2287 }, { 0x2308, 0x2309 }, { 0x230A, 0x230B }, { 0x2329, 0x232A },
        { 0x27E6, 0x27E7 }, { 0x27E8, 0x27E9 }, { 0x27EA, 0x27EB }, { 0x2983, 0x2984 }, { 0x2985, 0x2986 },
        { 0x3008, 0x3009 }, { 0x300A, 0x300B }, { 0x300C, 0x300D }, { 0x300E, 0x300F }, { 0x3010, 0x3011 },
        { 0x3014, 0x3015 }, { 0x3016, 0x3017 }, { 0x3018, 0x3019 }, { 0x301A, 0x301B }, { 0xFE59, 0xFE5A },
        { 0xFE5B, 0xFE5C }, { 0xFE5D, 0xFE5E }, { 0xFE64, 0xFE65 }, { 0xFF08, 0xFF09 }, { 0xFF1C, 0xFF1E },
        { 0xFF3B, 0xFF3D }, { 0xFF5B, 0xFF5D }, { 0xFF5F, 0xFF60 }, { 0xFF62, 0xFF63 },
    };
    for (const auto& pair : pairs)
    {
        if (c == pair[0])
            return pair[1];
        if (c == pair[1])
            return pair[0];
    }
    return c;
}
