#pragma once

// The module's resources as bytes: the property list the host reads to list
// the filter, the scripting terminology and the string table.

#include <cstdint>
#include <string>
#include <vector>

namespace lumetra::plugin
{
inline constexpr int resourceId = 16000;
inline constexpr const char* uniqueString = "3C9D41B7-52E8-4A06-9F1D-7B2E86C0A5D3";
inline constexpr const char* enableCondition =
    "in (PSHOP_ImageMode, RGBMode, GrayScaleMode, RGB48Mode, Gray16Mode) || PSHOP_ImageDepth == 16";

// The property list: 16-bit 1, 32-bit version 0, 32-bit count, then each
// property as vendor, key, number 0, length of the padded data, and the data
// padded to a multiple of 4 bytes. Codes are little-endian 32-bit values.
const std::vector<uint8_t>& propertyListBytes();

// The terminology: one suite "Quorlan" with the one event "Lumetra".
const std::vector<uint8_t>& terminologyBytes();

// The string table's text for `id`, empty for an unknown id.
std::string stringTableText (int id);
} // namespace lumetra::plugin
