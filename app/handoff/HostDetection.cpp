/*
 * Turns a start's command line or parent executable into a host kind, and answers which group a
 * kind belongs to. findHostText() picks the text that detectHostKind() then matches by name, the
 * first match winning.
 */
#include "app/handoff/HostDetection.h"

#include "platform/CommandLine.h"
#include "platform/HostProcess.h"

#include <cstdio>

int detectHostKind (const juce::String& text)
{
    if (text.isEmpty())
        return hostStandalone;
    // The order decides: a path holding both "lightroom" and "photoshop" counts as Lightroom.
    if (text.containsIgnoreCase ("lightroom"))
        return hostLightroom;
    if (text.containsIgnoreCase ("photoshop"))
        return hostPhotoshop;
    if (text.containsIgnoreCase ("paintShop"))
        return hostPaintShop;

    // The executable's base name: after the last folder separator, before the
    // last dot (when there is one).
    auto name = text.substring (juce::jmax (text.lastIndexOfChar ('\\'), text.lastIndexOfChar ('/')) + 1);
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    // Exact and case-sensitive: "C:\Apps\Photo.exe" gives "Photo" and matches, "Photos.exe" does
    // not.
    if (name == "Photo")
        return hostAffinityPhoto;
    if (text.containsIgnoreCase ("Affinity"))
        return hostAffinityPhoto;
    return hostStandalone;
}

juce::String findHostText (const juce::String& commandLine)
{
    // Returns before the process-id line, so a plug-in start prints nothing here.
    if (commandLine == lumetra::platform::pluginCommandLine)
        return commandLine;

    const auto line = lumetra::platform::formatProcessIdLine (lumetra::platform::getProcessIds());
    std::fputs (line.toRawUTF8(), stdout);
    std::fflush (stdout);

    auto text = lumetra::platform::getParentExecutable();
    if (text.isEmpty())
        text = commandLine;
    return text;
}

bool isHostOfKind (int hostKind, int kind)
{
    switch (kind)
    {
        // 1 and 7 are group numbers: Lightroom (4) is of kind 1, but 5 and 6 belong to 7 alone.
        case 1: return hostKind == 2 || hostKind == 3 || hostKind == 4 || hostKind == 8 || hostKind == 9 || hostKind == 10;
        case 7: return hostKind == 5 || hostKind == 6;
        default: return hostKind == kind;
    }
}

bool isHostMaskKind (int kind) { return kind == hostPhotoshop || kind == hostPaintShop || kind == hostAffinityPhoto; }
