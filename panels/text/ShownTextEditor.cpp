#include "panels/text/ShownTextEditor.h"

#include "core/text/SxFontFallback.h"
#include "core/text/SxShownText.h"

#include <algorithm>

namespace
{
bool isEditorLineBreak (juce::juce_wchar c) { return c == '\n' || c == '\r'; }

// The framework's viewport inside the editor, which holds and clips the text.
juce::Viewport* textViewportOf (const juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return viewport;
    return nullptr;
}
} // namespace

ShownTextEditor::ShownTextEditor (const juce::String& name) : juce::TextEditor (name) {}

bool ShownTextEditor::showsTextInReadingOrder() const { return layout().readingOrder; }

//==============================================================================
const ShownTextEditor::Layout& ShownTextEditor::layout() const
{
    const auto text = getText();
    auto* viewport = textViewportOf (*this);
    const int width = viewport != nullptr ? viewport->getMaximumVisibleWidth() - getLeftIndent() - 2 : getWidth();
    const auto& font = getFont();
    if (text == cached.text && width == cached.width && font == cached.font
        && font.getTypefacePtr() == cached.font.getTypefacePtr())
        return cached;

    cached = {};
    cached.text = text;
    cached.width = width;
    cached.font = font;
    cached.readingOrder = hasRightToLeftLetters (text);
    if (! cached.readingOrder)
        return cached;

    std::vector<juce::juce_wchar> codes;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        codes.push_back (t.getAndAdvance());
    const int count = (int) codes.size();

    // The framework's lines: where its own layout puts the caret before
    // each character (a place at a line's end is the start of the next).
    // Its lines go down as the text goes on: each line's end is searched for.
    const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition();
    const auto placeOf = [this, origin] (int index) { return juce::TextEditor::getCaretRectangleForCharIndex (index) - origin; };
    const auto lineEndFrom = [&] (int first, int limit, int top)
    {
        // The first place after `first`, up to `limit`, on a lower line.
        int low = first, high = limit;
        for (int step = 1; low + step < high; step *= 2)
        {
            if (placeOf (low + step).getY() != top)
            {
                high = low + step;
                break;
            }
            low += step;
        }
        while (high - low > 1)
        {
            const int middle = low + (high - low) / 2;
            (placeOf (middle).getY() != top ? high : low) = middle;
        }
        return high;
    };

    for (int start = 0;;)
    {
        int paragraphEnd = start;
        while (paragraphEnd < count && ! isEditorLineBreak (codes[(size_t) paragraphEnd]))
            ++paragraphEnd;
        juce::String paragraphText;
        for (int i = start; i < paragraphEnd; ++i)
            paragraphText += juce::String::charToString (codes[(size_t) i]);
        const auto paragraph = shapeParagraph (paragraphText, font);

        int shownFrom = 0;
        for (int first = start;;)
        {
            const auto place = placeOf (first);
            const int end = first < paragraphEnd ? std::min (paragraphEnd, lineEndFrom (first, paragraphEnd + 1, place.getY())) : first;

            Line line;
            line.first = first;
            line.end = end;
            line.top = place.getY();
            line.height = place.getHeight();
            line.rightToLeftParagraph = paragraph.level == 1;

            int shownTo = shownFrom;
            while (shownTo < (int) paragraph.chars.size() && start + paragraph.chars[(size_t) shownTo].source < end)
                ++shownTo;
            auto order = shownOrder (paragraph, shownFrom, shownTo);
            shownFrom = shownTo;
            // White space at the line's end (last in the order) takes no
            // room where the line ends: at the right, or in a right-to-left
            // paragraph at the left, where the letters to come will show.
            int blanks = 0;
            while (blanks < (int) order.size()
                   && juce::CharacterFunctions::isWhitespace (paragraph.chars[(size_t) order[order.size() - 1 - (size_t) blanks]].code))
                ++blanks;
            if (line.rightToLeftParagraph)
                std::rotate (order.begin(), order.end() - blanks, order.end());
            if (line.rightToLeftParagraph)
                std::reverse (order.begin(), order.begin() + blanks);
            for (int i : order)
                line.shown += juce::String::charToString (paragraph.chars[(size_t) i].code);
            juce::Array<int> glyphs;
            juce::Array<float> x;
            font.getGlyphPositions (line.shown, glyphs, x);
            const float total = x.isEmpty() ? 0.0f : x.getLast();
            const int letters = (int) order.size() - blanks;
            if (line.rightToLeftParagraph)
            {
                line.left = (float) width - total;
                line.right = (float) width;
            }
            else
            {
                line.left = (float) place.getX();
                line.right = line.left + (letters < x.size() ? x[letters] : 0.0f);
            }
            for (size_t k = 0; k < order.size() && (int) k + 1 < x.size(); ++k)
            {
                const auto& c = paragraph.chars[(size_t) order[k]];
                line.pieces.push_back ({ line.left + x[(int) k], line.left + x[(int) k + 1], start + c.source, c.length,
                                         c.level % 2 == 1 });
            }
            cached.lines.push_back (std::move (line));

            if (end >= paragraphEnd)
                break;
            first = end;
        }

        if (paragraphEnd >= count)
            break;
        const bool crLf = codes[(size_t) paragraphEnd] == '\r' && paragraphEnd + 1 < count && codes[(size_t) paragraphEnd + 1] == '\n';
        start = paragraphEnd + (crLf ? 2 : 1);
    }
    return cached;
}

const ShownTextEditor::Line* ShownTextEditor::lineAt (int y) const
{
    const auto& lines = layout().lines;
    if (lines.empty())
        return nullptr;
    for (const auto& line : lines)
        if (y < line.top + line.height)
            return &line;
    return &lines.back();
}

const ShownTextEditor::Line* ShownTextEditor::lineOf (int index) const
{
    // The line the framework puts the caret place on.
    const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition();
    const auto place = juce::TextEditor::getCaretRectangleForCharIndex (index) - origin;
    for (const auto& line : layout().lines)
        if (line.top == place.getY() && index >= line.first && index <= line.end)
            return &line;
    return lineAt (place.getY());
}

float ShownTextEditor::caretX (const Line& line, int index) const
{
    // Before the character at the place (its left side when it reads left
    // to right, its right side when it reads right to left); at a line's
    // end, after the last one.
    for (const auto& piece : line.pieces)
        if (index >= piece.source && index < piece.source + piece.length)
            return piece.rightToLeft ? piece.right : piece.left;
    for (const auto& piece : line.pieces)
        if (index - 1 >= piece.source && index - 1 < piece.source + piece.length)
            return piece.rightToLeft ? piece.left : piece.right;
    // A place with nothing drawn before or at it (an empty line, a control).
    const Piece* next = nullptr;
    for (const auto& piece : line.pieces)
        if (piece.source >= index && (next == nullptr || piece.source < next->source))
            next = &piece;
    if (next != nullptr)
        return next->rightToLeft ? next->right : next->left;
    return line.rightToLeftParagraph ? line.right : line.left;
}

int ShownTextEditor::indexAt (juce::Point<int> point) const
{
    const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition();
    const auto at = point - origin;
    const auto* line = lineAt (at.getY());
    if (line == nullptr)
        return 0;
    const float x = (float) at.getX();
    if (line->pieces.empty())
        return line->first;

    // The side of the character nearest the point, in the text's terms.
    const Piece* piece = &line->pieces.front();
    bool after = piece->rightToLeft; // left of everything: before a left-to-right letter
    if (x >= line->pieces.back().right)
    {
        piece = &line->pieces.back();
        after = ! piece->rightToLeft;
    }
    else
    {
        for (const auto& p : line->pieces)
            if (x >= p.left && x < p.right)
            {
                piece = &p;
                const bool rightHalf = x >= (p.left + p.right) * 0.5f;
                after = rightHalf != p.rightToLeft;
                break;
            }
    }
    const int index = after ? piece->source + piece->length : piece->source;
    return juce::jlimit (line->first, line->end, index);
}

//==============================================================================
juce::Rectangle<int> ShownTextEditor::getCaretRectangleForCharIndex (int index) const
{
    const auto own = juce::TextEditor::getCaretRectangleForCharIndex (index);
    if (! layout().readingOrder)
        return own;
    const auto* line = lineOf (index);
    if (line == nullptr)
        return own;
    const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition();
    return { origin.getX() + juce::roundToInt (caretX (*line, index)), own.getY(), own.getWidth(), own.getHeight() };
}

juce::RectangleList<int> ShownTextEditor::getTextBounds (juce::Range<int> range) const
{
    if (! layout().readingOrder)
        return juce::TextEditor::getTextBounds (range);
    juce::RectangleList<int> bounds;
    const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition();
    for (const auto& line : layout().lines)
        for (const auto& piece : line.pieces)
            if (range.intersects ({ piece.source, piece.source + piece.length }))
                bounds.add (juce::Rectangle<float> (piece.left, (float) line.top, piece.right - piece.left, (float) line.height)
                                .getSmallestIntegerContainer() + origin);
    return bounds;
}

int ShownTextEditor::getCharIndexForPoint (juce::Point<int> point) const
{
    if (! layout().readingOrder)
        return juce::TextEditor::getCharIndexForPoint (point);
    return indexAt (point);
}

juce::MouseEvent ShownTextEditor::pointingAtShownCharacter (const juce::MouseEvent& e) const
{
    if (! layout().readingOrder)
        return e;
    // The framework takes a point at the left of a character's place in its
    // own layout for that place.
    const auto place = juce::TextEditor::getCaretRectangleForCharIndex (indexAt (e.getPosition()));
    return e.withNewPosition (juce::Point<int> (place.getX(), place.getCentreY()));
}

void ShownTextEditor::mouseDown (const juce::MouseEvent& e) { juce::TextEditor::mouseDown (pointingAtShownCharacter (e)); }
void ShownTextEditor::mouseDrag (const juce::MouseEvent& e) { juce::TextEditor::mouseDrag (pointingAtShownCharacter (e)); }
void ShownTextEditor::mouseUp (const juce::MouseEvent& e) { juce::TextEditor::mouseUp (pointingAtShownCharacter (e)); }
void ShownTextEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::TextEditor::mouseDoubleClick (pointingAtShownCharacter (e));
}

bool ShownTextEditor::keyPressed (const juce::KeyPress& key)
{
    // In a right-to-left paragraph the caret moves the way the arrow points:
    // the left arrow towards the text's end.
    const int code = key.getKeyCode();
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && layout().readingOrder)
        if (const auto* line = lineOf (getCaretPosition()); line != nullptr && line->rightToLeftParagraph)
            return juce::TextEditor::keyPressed (juce::KeyPress (code == juce::KeyPress::leftKey ? juce::KeyPress::rightKey
                                                                                                : juce::KeyPress::leftKey,
                                                                 key.getModifiers(), key.getTextCharacter()));
    return juce::TextEditor::keyPressed (key);
}

//==============================================================================
void ShownTextEditor::paint (juce::Graphics& g)
{
    // The framework draws the text while it reads left to right; otherwise
    // it draws it clear, and the text is drawn over it in reading order.
    const bool itself = layout().readingOrder;
    if (itself != drawingItself)
    {
        drawingItself = itself;
        if (itself)
        {
            textColour = findColour (textColourId);
            selectedTextColour = findColour (highlightedTextColourId);
            setColour (textColourId, juce::Colours::transparentBlack);
            setColour (highlightedTextColourId, juce::Colours::transparentBlack);
            applyColourToAllText (juce::Colours::transparentBlack, false);
        }
        else
        {
            setColour (textColourId, textColour);
            setColour (highlightedTextColourId, selectedTextColour);
            applyColourToAllText (textColour, false);
        }
    }
    juce::TextEditor::paint (g);
}

void ShownTextEditor::paintOverChildren (juce::Graphics& g)
{
    if (drawingItself)
    {
        const auto& shown = layout();
        juce::Graphics::ScopedSaveState state (g);
        if (auto* viewport = textViewportOf (*this))
            g.reduceClipRegion (viewport->getBounds());
        const auto origin = juce::TextEditor::getCaretRectangleForCharIndex (0).getPosition().toFloat();
        const auto selection = getHighlightedRegion();
        const auto& font = getFont();
        for (const auto& line : shown.lines)
        {
            if (line.pieces.empty())
                continue;
            // On the framework's baseline for the line.
            const float baseline = (float) juce::roundToInt ((float) line.top + (float) line.height - font.getDescent());
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, line.shown, origin.getX() + line.left, origin.getY() + baseline);
            for (int i = 0; i < glyphs.getNumGlyphs() && i < (int) line.pieces.size(); ++i)
            {
                const auto& piece = line.pieces[(size_t) i];
                const bool selected = selection.intersects ({ piece.source, piece.source + piece.length });
                g.setColour (selected ? selectedTextColour : textColour);
                glyphs.getGlyph (i).draw (g);
            }
        }
    }
    juce::TextEditor::paintOverChildren (g);
}
