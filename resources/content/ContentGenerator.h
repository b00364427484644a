#pragma once

#include <juce_graphics/juce_graphics.h>

// The program's own content: paper textures, crinkle maps, papers, shapes,
// objects, interface and wizard pictures, made from seeded noise and vector
// drawing. Every item depends only on its name, so two runs give the same
// bytes and items can be made in any order or in parallel.
namespace lumetra::content
{
struct GeneratedItem
{
    juce::String name;        // the name the program asks for
    juce::String fileName;    // file name to store, with its extension
    juce::MemoryBlock data;   // the encoded file
};

// Encoders used for every file (JUCE's own encoders).
juce::MemoryBlock encodePng (const juce::Image& image);
juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality = 0.9f);

// Pictures by kind. Sizes are the sizes the program expects.
juce::Image makePaperTexture (const juce::String& name, int width, int height);
juce::Image makeCrinkleMap (int number, int size);
juce::Image makeScrapbookPaper (const juce::String& name, int width, int height);
juce::Image makeShapeMask (const juce::String& name, int size);
juce::Image makeObject (const juce::String& name, int size);
juce::Image makeInterfacePicture (const juce::String& name, int width, int height);
juce::Image makeWizardPage (const juce::String& name, int width, int height);
// The words in a start-screen tip's or an info-tour page's caption bar
// (empty for any other name).
juce::String wizardPageHeadline (const juce::String& name);
juce::Image makeProductIcon (int size);
juce::Image makeGreyTexture (const juce::String& name, int size);
juce::Image makeReflectionMap (int size);

// The activity card's busy marks, "activity-spinner" (ticks fading around the
// circle) and "activity-spinner-still" (all ticks opaque): 130 x 130, white
// ticks on a transparent ground. They are embedded after every table, outside
// the tables, and the card reads their bytes directly.
juce::StringArray activitySpinnerNames();
juce::Image makeActivitySpinner (const juce::String& name);

// The lists of pack items the generator makes.
juce::StringArray scrapbookPaperNames();
juce::StringArray shapeNames();
juce::StringArray objectNames();
juce::StringArray extraPaperTextureNames();

// One embedded entry (a table name or a binary resource name) as a file.
GeneratedItem makeEmbeddedItem (const juce::String& name);

// Every embedded entry name, in table order: wizard, interface, paper
// textures, preset templates, text-editor pictures, binary resources; then
// the activity card's busy marks.
juce::StringArray allEmbeddedNames();

// A pack group with its items in order.
struct GeneratedGroup
{
    juce::String name;
    std::vector<GeneratedItem> items;
};

// The groups of the pack. `small` makes a quick subset (a few items each).
std::vector<juce::String> packGroupNames();
GeneratedGroup makePackGroup (const juce::String& group, bool small = false);
juce::StringArray packGroupItemNames (const juce::String& group, bool small = false);
GeneratedItem makePackItem (const juce::String& group, const juce::String& name, bool small = false);

// A sheet of the textures (tiled 2 x 2 to show any seam), papers, crinkle
// maps, shapes and objects.
juce::Image makeContactSheet();
} // namespace lumetra::content
