#pragma once

// Opening a photo as a document, without the window: reading it (a damaged
// file, whose pixels would be guessed, does not open), what the user is
// told when it does not open, which dropped files open, and the preview made
// of the opened picture.

#include "core/files/SxPictureFiles.h"

#include <functional>

namespace lumetra::app
{
class PhotoOpening
{
public:
    // Where the notices go: a title and a message.
    using Alert = std::function<void (const juce::String& title, const juce::String& message)>;

    explicit PhotoOpening (Alert alertToUse) : alert (std::move (alertToUse)) {}

    // Reads a photo; false (with `photo.error` set) tells nothing, the
    // callers say what failed. A photo the decoder read whole opens without
    // a notice, whatever the decoder said of it (a missing end marker,
    // bytes that belong to nothing); one with pixels it would guess is
    // refused as damaged data.
    bool read (const juce::File& file, SxOpenedPicture& photo) const;

    // The same, and a photo that cannot be read is told as "Photo Not
    // Opened" with its reason: nothing of the document changes.
    bool readOrTell (const juce::File& file, SxOpenedPicture& photo) const;

    // What else of one drop (or of the names one command line gave) came
    // in beside the pictures that did not: the notice ends by saying so.
    enum class Others
    {
        nothingCameIn,  // "Nothing was changed."
        picturesCameIn, // "The other pictures were added."
        filesOpened     // "The other files were opened." (a project among them)
    };

    // The "Photo Not Opened" message for a read that failed with `error`.
    static juce::String notOpenedMessage (const juce::String& error);
    // The message for the pictures of one drop or hand-over that did not
    // open, one error each; `othersCameIn` when the rest of them did.
    static juce::String notOpenedMessage (const juce::StringArray& errors, bool othersCameIn);
    static juce::String notOpenedMessage (const juce::StringArray& errors, Others others);

    // Tells the user, through `alert`, why a photo was refused: every way
    // into a document (start screen, File menu, drop, command line, host
    // picture) says it with these words.
    static void tellNotOpened (const Alert& alert, const juce::String& error);

    // Whether a dropped file's name is one this program opens: the photo
    // kinds, the old project kind and the product's project extension.
    static bool opensDroppedName (const juce::String& name, const juce::String& projectExtension);

    // The preview of `original` fitted into a box of the given size (its
    // aspect kept), resampled smoothly for a high-quality preview, else
    // quickly.
    static SxRef<SxImageRgbaBytes> makePreview (const SxImageRgbaBytes& original, int boxWidth, int boxHeight,
                                                bool highQuality);

private:
    Alert alert;
};
} // namespace lumetra::app
