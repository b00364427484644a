#pragma once

// The program's version, as the build's project version gives it.

#if !defined(LUMETRA_VERSION_MAJOR) || !defined(LUMETRA_VERSION_MINOR) || !defined(LUMETRA_VERSION_PATCH)
#error "The build defines LUMETRA_VERSION_MAJOR, _MINOR and _PATCH from the project's version"
#endif

#define LUMETRA_VERSION_TEXT_OF(major, minor, patch) #major "." #minor "." #patch
#define LUMETRA_VERSION_TEXT_EXPANDED(major, minor, patch) LUMETRA_VERSION_TEXT_OF (major, minor, patch)

namespace lumetra::app
{
// "1.1.2": what "--version", the About box and the framework are told.
inline constexpr const char* programVersionText =
    LUMETRA_VERSION_TEXT_EXPANDED (LUMETRA_VERSION_MAJOR, LUMETRA_VERSION_MINOR, LUMETRA_VERSION_PATCH);

// 0x010102 for 1.1.2: the number the settings keep to tell an upgrade.
inline constexpr int programVersionCode =
    (LUMETRA_VERSION_MAJOR << 16) | (LUMETRA_VERSION_MINOR << 8) | LUMETRA_VERSION_PATCH;
} // namespace lumetra::app

#undef LUMETRA_VERSION_TEXT_EXPANDED
#undef LUMETRA_VERSION_TEXT_OF
