/*
 * Reads a photo through the picture reader, words the notice for pictures that were refused, picks
 * dropped files by name and scales the preview. The reading methods leave the reason in the
 * picture's error text, and the simpler message overloads lead to the one taking Others, which
 * builds the wording. The alert is the only state kept.
 */
#include "app/documents/PhotoOpening.h"

#include "core/images/SxImageRgbaBytes.h"

namespace lumetra::app
{
bool PhotoOpening::read (const juce::File& file, SxOpenedPicture& photo) const
{
    // A picture the decoder would guess pixels of is refused by the reader
    // ("damaged data"); one it read whole opens, whatever it said of it.
    return readPictureFile (file, photo);
}

bool PhotoOpening::readOrTell (const juce::File& file, SxOpenedPicture& photo) const
{
    if (read (file, photo))
        return true;
    tellNotOpened (alert, photo.error);
    return false;
}

void PhotoOpening::tellNotOpened (const Alert& alert, const juce::String& error)
{
    // An empty callback is skipped, since calling an empty std::function throws.
    if (alert)
        alert ("Photo Not Opened", notOpenedMessage (error));
}

juce::String PhotoOpening::notOpenedMessage (const juce::String& error)
{
    return notOpenedMessage (juce::StringArray (error), false);
}

juce::String PhotoOpening::notOpenedMessage (const juce::StringArray& errors, bool othersCameIn)
{
    return notOpenedMessage (errors, othersCameIn ? Others::picturesCameIn : Others::nothingCameIn);
}

juce::String PhotoOpening::notOpenedMessage (const juce::StringArray& errors, Others others)
{
    juce::StringArray sentences;
    // Each error becomes a sentence of its own: "damaged data" gives "Damaged data.", and several
    // are put on separate lines.
    for (const auto& error : errors)
        sentences.add (error.substring (0, 1).toUpperCase() + error.substring (1) + ".");
    const auto said = sentences.joinIntoString ("\n");
    switch (others)
    {
        case Others::picturesCameIn: return said + "\nThe other pictures were added.";
        case Others::filesOpened:    return said + "\nThe other files were opened.";
        case Others::nothingCameIn:  break;
    }
    return said + " Nothing was changed.";
}

bool PhotoOpening::opensDroppedName (const juce::String& name, const juce::String& projectExtension)
{
    for (auto* ending : { "qhp", "JPG", "PNG", "JPEG", "TIF", "TIFF" })
        if (name.endsWithIgnoreCase (ending))
            return true;
    // The empty check comes first because every name ends with an empty string.
    return projectExtension.isNotEmpty() && name.endsWithIgnoreCase (projectExtension);
}

SxRef<SxImageRgbaBytes> PhotoOpening::makePreview (const SxImageRgbaBytes& original, int boxWidth, int boxHeight,
                                                   bool highQuality)
{
    const auto size = computePreviewSize (original.width, original.height, boxWidth, boxHeight);
    auto preview = sxMakeRef<SxImageRgbaBytes> (size.x, size.y);
    // Both rectangles run to the last pixel index, not the size: a preview 800 wide is filled from
    // 0 to 799.
    preview->resampleFrom (original, { 0.0f, 0.0f, (float) original.width - 1.0f, (float) original.height - 1.0f },
                           { 0.0f, 0.0f, (float) size.x - 1.0f, (float) size.y - 1.0f },
                           highQuality ? SxResampleType (3) : SxResampleType (1));
    return preview;
}
} // namespace lumetra::app
