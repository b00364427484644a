#pragma once

// A text editor that shows text in every script as it reads. The framework's
// editor draws each character with its glyph in the editor's font, one after
// another from the left: Hebrew and Arabic would run left to right, their
// letters apart, and the letters of the scripts that reorder, join or stack
// would stand as they are stored.
//
// While the text holds a letter of such a script (anything past Cyrillic and
// Armenian), this editor draws the text itself, shaped as the canvas shapes
// it (core/text/SxTextShaper.h): each of the framework's lines (it still
// breaks the lines, keeps the caret, the selection, the clipboard and the
// undo) in its reading order, from where the framework starts the line, as
// the canvas places a line flush left whatever its direction. The caret, the
// selection and the places the mouse points at are moved to where the
// clusters show, and move a cluster at a time (a consonant with its vowel
// sign is one step); in a right-to-left paragraph the left and right arrow
// keys move the caret the way they point.

#include "core/text/SxTextShaper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ShownTextEditor : public juce::TextEditor
{
public:
    // Its font is the caller's; letters it lacks come from the fonts the
    // system falls back on.
    explicit ShownTextEditor (const juce::String& name = {});

    // Whether the editor draws the text itself (it holds a letter of a
    // script the framework does not lay out).
    bool showsTextInReadingOrder() const;

    //==============================================================================
    juce::Rectangle<int> getCaretRectangleForCharIndex (int index) const override;
    juce::RectangleList<int> getTextBounds (juce::Range<int> range) const override;
    int getCharIndexForPoint (juce::Point<int> point) const override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    // A character as it shows: where, and which characters of the text it
    // stands for.
    struct Piece
    {
        float left = 0, right = 0; // from the text's origin
        int source = 0, length = 1;
        bool rightToLeft = false;
        const SxShapedCluster* cluster = nullptr;
    };

    // One of the framework's lines, as it shows.
    struct Line
    {
        int first = 0, end = 0; // the text's characters on it, its line break left out
        int top = 0, height = 0; // from the text's origin
        float left = 0, right = 0; // where it starts and its letters end
        bool rightToLeftParagraph = false;
        std::vector<Piece> pieces; // its clusters left to right, with places
    };

    struct Layout
    {
        juce::String text;
        int width = 0;
        juce::Font font;
        bool readingOrder = false;
        std::shared_ptr<SxShapedText> shaped;
        std::vector<Line> lines;
    };

    // The lines as they show, made again when the text, the width or the
    // font changed.
    const Layout& layout() const;
    const Line* lineAt (int y) const;
    const Line* lineOf (int index) const;
    float caretX (const Line& line, int index) const;
    int indexAt (juce::Point<int> point) const;
    // The same mouse event at the place where the framework's own layout
    // has the character the event points at.
    juce::MouseEvent pointingAtShownCharacter (const juce::MouseEvent& e) const;

    mutable Layout cached;
    bool drawingItself = false;
    juce::Colour textColour, selectedTextColour;
};
