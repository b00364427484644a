#pragma once

// What the main component needs of the new-project wizard: the record of
// the user's answers and the callback the wizard reports to. The wizard
// itself (a document panel) is made through a factory the program installs,
// so that the main component builds and tests without it.

#include "panels/wizard/SxNewProjectWizardCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Makes the wizard (callback, tip pictures, page name, tip texts) and builds
// its page; null when none can be made. The main component adds it. The
// program's own start screen (panels/wizard) is made when none is installed.
using SxNewProjectWizardFactory = std::function<juce::Component* (SxNewProjectWizardCallback&,
                                                                  const juce::Array<juce::Image>&,
                                                                  const juce::String&, const juce::StringArray&)>;
