#pragma once

// Which host started the program: the host kinds, the text that names the
// host of a start, and the kinds' groups.

#include <juce_core/juce_core.h>

// The host kinds.
enum HostKind
{
    hostStandalone = 0,
    hostPhotoshop = 2,
    hostLightroom = 4,
    hostPaintShop = 9,
    hostAffinityPhoto = 10
};

// Which host a host text (the parent's executable path, or the command line)
// names; 0 when it names none of them.
int detectHostKind (const juce::String& hostText);

// The host text of a start: the command line itself when it is the
// plug-in's; otherwise the process-id line is printed once and the parent's
// executable is the host text (the command line when it cannot be read).
juce::String findHostText (const juce::String& commandLine);

// Whether a host of `hostKind` is of `kind`: 1 any external host, 7 the touch
// hosts, else exactly that kind.
bool isHostOfKind (int hostKind, int kind);

// The hosts that hand over a picture with a selection mask through the
// plug-in's files.
bool isHostMaskKind (int hostKind);
