#include "panels/text/ShownTextEditor.h"

#include <algorithm>

namespace
{
// Whether the text holds a letter the framework's layout would not show as
// it reads: right-to-left scripts and every script from Hebrew on that
// joins, reorders or stacks (the framework's own layout serves Latin,
// Greek, Cyrillic and Armenian).
bool needsShaping (const juce::String& text)
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (const auto c = t.getAndAdvance(); c >= 0x0590 && ! (c >= 0x1d00 && c <= 0x2bff))
            return true;
    return false;
}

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
    cached.readingOrder = needsShaping (text);
    if (! cached.readingOrder)
        return cached;
    cached.shaped = std::make_shared<SxShapedText> (shapeText (text, font));
    const auto& shaped = *cached.shaped;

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

    const float height = font.getHeight();
    for (const auto& paragraph : shaped.paragraphs)
    {
        for (int first = paragraph.start;;)
        {
            const auto place = placeOf (first);
            const int end = first < paragraph.end ? std::min (paragraph.end, lineEndFrom (first, paragraph.end + 1, place.getY()))
                                                  : first;
            Line line;
            line.first = first;
            line.end = end;
            line.top = place.getY();
            line.height = place.getHeight();
            line.rightToLeftParagraph = paragraph.rightToLeft;

            // Flush left from where the framework starts the line, as the
            // canvas draws it (a right-to-left line's white space at its end
            // shows left of its letters, where the letters to come will).
            const auto shown = showPart (shaped, first, end, height);
            line.left = (float) place.getX();
            line.right = line.left + shown.width;
            for (const auto& piece : shown.pieces)
            {
                const float left = line.left + piece.left;
                line.pieces.push_back ({ left, left + piece.width, piece.cluster->start,
                                         piece.cluster->end - piece.cluster->start, (piece.cluster->level & 1) != 0,
                                         piece.cluster });
            }
            cached.lines.push_back (std::move (line));

            if (end >= paragraph.end)
                break;
            first = end;
        }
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
    const int code = key.getKeyCode();
    if ((code != juce::KeyPress::leftKey && code != juce::KeyPress::rightKey) || ! layout().readingOrder)
        return juce::TextEditor::keyPressed (key);

    // In a right-to-left paragraph the caret moves the way the arrow points:
    // the left arrow towards the text's end.
    auto step = key;
    if (const auto* line = lineOf (getCaretPosition()); line != nullptr && line->rightToLeftParagraph)
        step = juce::KeyPress (code == juce::KeyPress::leftKey ? juce::KeyPress::rightKey : juce::KeyPress::leftKey,
                               key.getModifiers(), key.getTextCharacter());

    // A cluster is one step: the framework's step of a character is taken
    // again while the caret stands inside one.
    const int before = getCaretPosition();
    const bool used = juce::TextEditor::keyPressed (step);
    const auto insideACluster = [this] (int index) {
        for (const auto& line : layout().lines)
            for (const auto& piece : line.pieces)
                if (index > piece.source && index < piece.source + piece.length)
                    return true;
        return false;
    };
    for (int guard = 0; guard < 64 && getCaretPosition() != before && insideACluster (getCaretPosition()); ++guard)
    {
        const int at = getCaretPosition();
        juce::TextEditor::keyPressed (step);
        if (getCaretPosition() == at)
            break;
    }
    return used;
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
        const auto drawn = shapedFontFor (font);
        const float height = font.getHeight();
        for (const auto& line : shown.lines)
        {
            // On the framework's baseline for the line.
            const float baseline = (float) juce::roundToInt ((float) line.top + (float) line.height - font.getDescent());
            for (const auto& piece : line.pieces)
            {
                const auto& cluster = *piece.cluster;
                if (cluster.whitespace)
                    continue;
                const bool selected = selection.intersects ({ piece.source, piece.source + piece.length });
                g.setColour (selected ? selectedTextColour : textColour);
                for (const auto& glyph : cluster.glyphs)
                    juce::PositionedGlyph (drawn, shown.text[cluster.start], glyph.number,
                                           origin.getX() + piece.left + glyph.offset * height,
                                           origin.getY() + baseline - glyph.rise * height, 0.0f, false)
                        .draw (g);
            }
        }
    }
    juce::TextEditor::paintOverChildren (g);
}
