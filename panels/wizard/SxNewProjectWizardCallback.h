#pragma once

// What the start screen hands to its owner, and the interface through which
// it reports. The main component implements the callback; the start screen
// never makes a document itself.

#include "core/images/SxPixel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The user's choices for a new document. Made by the start screen for one
// request; the receiver does not keep it.
struct SxNewProjectSettings
{
    int width = 0;                           // pixels
    int height = 0;                          // pixels
    int backgroundMode = 0;                  // 0 picture, 1 plain colour, 2 paper
    SxPixel colour { 255, 255, 255, 255 };   // mode 1
    juce::String paperName;                  // resource-pack item name, mode 2
    juce::File imageFile;                    // mode 0; may also name a project file
};

class SxNewProjectWizardCallback
{
public:
    virtual ~SxNewProjectWizardCallback() = default;

    // Start a document from the settings; true when one was started (or a
    // project opened). The start screen then closes itself right after the
    // call; a refused request (told to the user) leaves it open.
    virtual bool newProjectRequested (const SxNewProjectSettings& settings) { return true; }

    // The start screen is going away (it deletes itself after the call):
    // forget every pointer to it.
    virtual void wizardClosed (juce::Component* wizard) {}

    // Run the open-project command; a project that opens closes the start
    // screen, otherwise it stays open.
    virtual void openProjectRequested (juce::Component* wizard) {}

    // The picture the user gave the start screen could not be read; the
    // start screen stays open.
    virtual void photoNotOpened (juce::Component* wizard, const juce::File& file) {}
};
