#pragma once

// Steps of a user's work on a document, as the end-to-end tests take them:
// through what shows on the screen (the screen map says where), with clicks
// and keys, and through the real file dialogs.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
// Chooses an entry of one of the top bar's or the layers panel's short lists
// (a pop-over of labelled buttons) once it shows: the entry's label with
// that text. False (and a failure) when it does not show.
bool chooseListEntry (ProgramRun& run, Desktop& screen, const juce::String& text);

// Opens the save button's list, chooses "Save Image" or "Save Project", and
// in the dialog that comes ("Save Image Location" or "Save Project Location")
// clicks into the name box, replaces its name with `name` and presses
// Return. The dialog opens in the folder it chooses (the photo's for a
// picture); the file is looked for there: the first existing file of that
// name in `folders`, once it is complete. None (and a failure) when nothing
// is written in time.
std::optional<juce::File> savePicture (ProgramRun& run, Desktop& screen, const juce::String& name,
                                       const juce::Array<juce::File>& folders);
std::optional<juce::File> saveProject (ProgramRun& run, Desktop& screen, const juce::String& name,
                                       const juce::Array<juce::File>& folders);

// Scrolls the scrolling panel that holds the named item with the mouse
// wheel, over the panel, until the whole item shows in it. False (and a
// failure) when it does not come into view.
bool scrollIntoView (ProgramRun& run, Desktop& screen, const juce::String& name);

// Adds a layer of that type ("Paper", "Text", "Shape", "Tape", "Object")
// through the layers panel's add button and waits until the program rests.
bool addLayer (ProgramRun& run, Desktop& screen, const juce::String& type);

// The largest difference of any channel between two pictures of one size
// (255 when the sizes differ).
int largestDifference (const juce::Image& a, const juce::Image& b);
} // namespace lumetra::e2e
