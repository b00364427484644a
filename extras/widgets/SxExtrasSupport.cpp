/*
 * Makes the caption labels of the rows and carries an image list's items from their source to the
 * list. A source comes from table or pack, and applyTo hands it on as a picture table or as a
 * group name; a non-empty group wins over a table. The row set-up calls applyTo first and
 * refreshPanel last, so the panel is built with items and settings in place.
 */
#include "extras/widgets/SxExtrasSupport.h"

juce::Label* sxAddRowCaption (juce::Component& parent, const juce::String& name, const juce::String& text, int x, int y)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 23);
    label->setTopLeftPosition (x, y);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (label);
    return label;
}

SxImageListSource SxImageListSource::table (int count, const void* const* data, const int* sizes,
                                            const char* const* names)
{
    SxImageListSource s;
    s.count = juce::jmax (0, count);
    s.data = data;
    s.sizes = sizes;
    // A null names table leaves the names empty; a null entry becomes an empty string, so later
    // names keep their index.
    for (int i = 0; i < s.count && names != nullptr; ++i)
        s.names.add (names[i] != nullptr ? juce::String::fromUTF8 (names[i]) : juce::String());
    return s;
}

SxImageListSource SxImageListSource::table (int count, const void* const* data, const int* sizes,
                                            const juce::StringArray& names)
{
    SxImageListSource s;
    s.count = juce::jmax (0, count);
    s.data = data;
    s.sizes = sizes;
    // Stops at the shorter of the two: count 3 with five names copies three, with two names two.
    for (int i = 0; i < s.count && i < names.size(); ++i)
        s.names.add (names[i]);
    return s;
}

SxImageListSource SxImageListSource::pack (const juce::String& group)
{
    SxImageListSource s;
    s.packGroup = group;
    return s;
}

void SxImageListSource::applyTo (GenericImageList& list) const
{
    if (packGroup.isNotEmpty())
    {
        list.setEmbeddedImages (nullptr, nullptr, 0);
        list.setPackGroup (packGroup);
        return;
    }

    list.itemNames = names;
    list.setEmbeddedImages (data, sizes, count);
}

void sxSetUpRowImageList (GenericImageList& list, const SxImageListSource& source, const juce::String& title)
{
    source.applyTo (list);
    list.columnCount = 3;
    list.cellSize = 65;
    list.hasOpener = true;
    list.title = title;
    list.setSize (50, 50);
    list.refreshPanel();
}
