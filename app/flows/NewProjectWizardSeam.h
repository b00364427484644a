#pragma once

// What the main component needs of the new-project wizard: the record of
// the user's answers and the callback the wizard reports to. The wizard
// itself (a document panel) is made through a factory the program installs,
// so that the main component builds and tests without it.

#include "core/images/SxPixel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The wizard's answers. The callee does not keep the record.
struct SxNewProjectSettings
{
    int width = 0;
    int height = 0;
    int backgroundMode = 0;            // 0 image, 1 colour, 2 paper
    SxPixel colour { 255, 255, 255, 255 }; // mode 1
    juce::String paperTextureName;     // mode 2
    juce::File imageFile;              // mode 0; may also name a project file
};

class SxNewProjectWizardCallback
{
public:
    virtual ~SxNewProjectWizardCallback() = default;

    // The wizard closes itself right after handing the answers over.
    virtual void newProjectRequested (const SxNewProjectSettings& settings) = 0;
    // The wizard removed itself from the main component and is going away.
    virtual void wizardClosed (juce::Component* wizard) = 0;
    virtual void openProjectRequested() = 0;
};

// Makes the wizard (callback, tip pictures, page name, tip texts) and builds
// its page; null when none can be made. The main component adds it.
using SxNewProjectWizardFactory = std::function<juce::Component* (SxNewProjectWizardCallback&,
                                                                  const juce::Array<juce::Image>&,
                                                                  const juce::String&, const juce::StringArray&)>;
