#pragma once

// Pieces the extras' rows share: the caption style and the two ways an image
// list gets its items.

#include "widgets/GenericImageList.h"

// A caption label: plain 12 px, text colour (250, 250, 250), 190 x 23 at
// (x, y), left-justified, letting clicks through; added to the parent.
juce::Label* sxAddRowCaption (juce::Component& parent, const juce::String& name, const juce::String& text, int x = 0,
                              int y = 0);

// Where an image list's items come from: pictures in table form (a count,
// the pictures' data and byte sizes, borrowed for the list's life, and their
// names, of which the first count are copied), or a resource-pack group.
struct SxImageListSource
{
    static SxImageListSource table (int count, const void* const* data, const int* sizes, const char* const* names);
    static SxImageListSource table (int count, const void* const* data, const int* sizes,
                                    const juce::StringArray& names);
    static SxImageListSource pack (const juce::String& group);

    // Hands the items to the list.
    void applyTo (GenericImageList& list) const;

    int count = 0;
    const void* const* data = nullptr;
    const int* sizes = nullptr;
    juce::StringArray names;
    juce::String packGroup;
};

// The set-up the rows give their image lists: the items, three columns,
// cell size 65, the opener showing the chosen picture, the title, 50 x 50,
// then one build of the panel.
void sxSetUpRowImageList (GenericImageList& list, const SxImageListSource& source, const juce::String& title);
