#pragma once

// Steps of a user's work on a document that several end-to-end tests take:
// through what shows on the screen (the screen map says where), with clicks,
// the mouse wheel and keys, and through the real file dialogs.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
// Starts the program and takes its window as a user does who starts to work
// in it: a click on its title bar (the window manager does not give the
// keyboard to a window that opens after the user's last input), the pointer
// on the window; null (and a failure) when it does not show or come to rest.
std::unique_ptr<ProgramRun> startAndTakeTheWindow (ProgramUser& user, const juce::StringArray& arguments,
                                                   const juce::StringPairArray& variables = {});

// Saves through the save button's list: "Save Image" into `file` (its type
// by its extension) or "Save Project", answering the real dialog. True once
// the file is written and the program rests again.
bool savePicture (ProgramRun& run, const juce::File& file);
bool saveProject (ProgramRun& run, const juce::File& file);

// Adds a layer of that type ("Paper", "Text", "Shape", "Tape", "Object")
// through the layers panel's add button; true once the program rests.
bool addLayer (ProgramRun& run, const juce::String& type);

// Turns the mouse wheel over the scrolling page that holds the named item
// until the item's whole height shows. False (and a failure) when it never
// does.
bool scrollIntoView (ProgramRun& run, Desktop& screen, const juce::String& name);

// The largest difference of any channel between two pictures of one size
// (255 when the sizes differ).
int largestDifference (const juce::Image& a, const juce::Image& b);
} // namespace lumetra::e2e
