/*
 * Checks a speech bubble item through construction, storing, copying and drawing. The early tests
 * read the public fields of new and reloaded bubbles. The drawing tests start from
 * bubbleWithPicture, set the text, call renderBubble, then look at the height it returns and the
 * pixels it leaves in renderedImage. New bubbles pick their phrase at random, so a test that
 * compares words sets or saves them first.
 */
#include "extras/bubble/SxBubbleItem.h"

#include <gtest/gtest.h>

namespace
{
bool isPhrase (const juce::String& text)
{
    for (auto* p : SxBubbleItem::phrases)
        if (text == p)
            return true;
    return false;
}

// Gives a bubble the 300 x 200 picture that renderBubble needs, since without one it returns 0 and
// renders nothing. The fixed font replaces the random one because heights and pixels depend on it.
std::unique_ptr<SxBubbleItem> bubbleWithPicture (SxFloatRect area)
{
    auto bubble = std::make_unique<SxBubbleItem>();
    bubble->setImage (sxMakeRef<SxImageRgbaBytes> (300, 200), true);
    bubble->textArea = area;
    bubble->fontIndex = -1; // the default font: the same on every machine
    return bubble;
}
} // namespace

TEST (BubbleItem, NewBubblesSayAPhraseInARandomFont)
{
    EXPECT_EQ (juce::StringArray (SxBubbleItem::phrases, 8),
               (juce::StringArray { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" }));
    for (int i = 0; i < 20; ++i)
    {
        SxBubbleItem bubble;
        EXPECT_TRUE (isPhrase (bubble.text)) << bubble.text;
        ASSERT_NE (bubble.fontBox, nullptr);
        EXPECT_EQ (bubble.fontBox->getName(), "textFontComboBox");
        // Combo box ids start at 1 because JUCE keeps 0 for no selection, so font index 4 shows as
        // id 5.
        EXPECT_EQ (bubble.fontBox->getSelectedId(), bubble.fonts.isEmpty() ? 0 : bubble.fontIndex + 1);
        EXPECT_GE (bubble.fontIndex, 0);
        EXPECT_EQ (bubble.alignmentMode, 1);
        EXPECT_EQ (bubble.textColour.a, 255);
        EXPECT_EQ (bubble.textColour.r, 0);
        EXPECT_EQ (bubble.renderedImage, nullptr);
    }
    SxBubbleItem bubble;
    EXPECT_EQ (bubble.getEditorSize(), SxFloatPoint (340.0f, 330.0f));
    // Without a picture the size is 200 x 200 times the scale of 2; with one it is the picture's,
    // 300 x 200 giving 600 x 400.
    EXPECT_EQ (bubble.getDefaultDisplaySize (2.0f), SxFloatPoint (400.0f, 400.0f));
    bubble.setImage (sxMakeRef<SxImageRgbaBytes> (300, 200), true);
    EXPECT_EQ (bubble.getDefaultDisplaySize (2.0f), SxFloatPoint (600.0f, 400.0f));
}

TEST (BubbleItem, StoredFormRoundTripsAndHasDefaults)
{
    SxBubbleItem bubble;
    bubble.fontIndex = 3;
    bubble.alignmentMode = 2;
    bubble.text = "Well, well";
    // The order is alpha, red, green, blue, and the four values differ so that a swapped channel
    // shows up after loading.
    bubble.textColour = SxPixel (200, 10, 20, 30);

    SxPropertySet set;
    bubble.saveToPropertySet (set, { 800.0f, 600.0f });
    const auto keys = set.getAllProperties().getAllKeys();
    const juce::StringArray own { "currentSelectedFont", "alignmentMode", "text", "textColorRed", "textColorGreen",
                                  "textColorBlue", "textColorAlpha" };
    // The bubble's seven keys must be the last ones, in this order: with 10 keys in the set they
    // would sit at 3 to 9.
    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (keys.indexOf (own[i]), keys.size() - own.size() + i) << own[i];

    SxBubbleItem loaded;
    loaded.loadFromPropertySet (set, { 800.0f, 600.0f });
    EXPECT_EQ (loaded.fontIndex, 3);
    EXPECT_EQ (loaded.alignmentMode, 2);
    EXPECT_EQ (loaded.text, "Well, well");
    EXPECT_EQ (loaded.textColour.a, 200);
    EXPECT_EQ (loaded.textColour.r, 10);
    EXPECT_EQ (loaded.textColour.g, 20);
    EXPECT_EQ (loaded.textColour.b, 30);
    EXPECT_EQ (loaded.fontBox->getSelectedId(), loaded.fonts.size() > 3 ? 4 : 0);
    EXPECT_EQ (loaded.renderedImage, nullptr); // loading does not render

    SxBubbleItem plain;
    const auto textBefore = plain.text;
    // An empty set does not leave the constructor's values alone: alignment drops from 1 to 0 and
    // alpha from 255 to 0, while the text stays.
    plain.loadFromPropertySet (SxPropertySet(), { 800.0f, 600.0f });
    EXPECT_EQ (plain.fontIndex, 0);
    EXPECT_EQ (plain.alignmentMode, 0);
    EXPECT_EQ (plain.text, textBefore);
    EXPECT_EQ (plain.textColour.a, 0);
    EXPECT_EQ (plain.textColour.r, 0);
}

TEST (BubbleItem, CopiesCarryLayoutAndRenderingButKeepTheirOwnWords)
{
    auto source = bubbleWithPicture ({ 10.0f, 10.0f, 289.0f, 189.0f });
    source->alignmentMode = 0;
    source->text = "Copied?";
    source->textColour = SxPixel (255, 1, 2, 3);
    source->renderBubble();
    ASSERT_NE (source->renderedImage, nullptr);

    SxBubbleItem copy;
    copy.text = "Mine";
    copy.copyFrom (*source);
    EXPECT_EQ (copy.alignmentMode, 0);
    EXPECT_EQ (copy.textArea, source->textArea);
    ASSERT_NE (copy.renderedImage, nullptr);
    // The copy has an image object of its own, so the pixels are compared by content: 300 * 200 of
    // 4 bytes.
    EXPECT_NE (copy.renderedImage.get(), source->renderedImage.get());
    EXPECT_EQ (std::memcmp (copy.renderedImage->data, source->renderedImage->data, 300 * 200 * 4), 0);
    EXPECT_EQ (copy.text, "Mine");
    EXPECT_EQ (copy.textColour.r, 0);
}

TEST (BubbleItem, TextShrinksUntilItFitsAndNeverBelowEight)
{
    auto bubble = bubbleWithPicture ({ 20.0f, 20.0f, 279.0f, 179.0f });
    bubble->text = "Hi";
    const int shortHeight = bubble->renderBubble();
    bubble->text = "A much longer sentence that needs several lines in this bubble";
    const int longHeight = bubble->renderBubble();
    EXPECT_GT (shortHeight, 8);
    EXPECT_LT (longHeight, shortHeight);
    EXPECT_GE (longHeight, 8);

    // The heights tried: 225, 213, 202, 191, 181 ... each a truncated 0.95 step.
    bool onSequence = false;
    // Truncation takes off one at a time near the end (10, 9, 8), so the floor of 8 is itself on
    // the sequence.
    for (int h = 225; h >= 8; h = (int) (0.95f * (float) h))
        onSequence = onSequence || h == longHeight;
    EXPECT_TRUE (onSequence) << longHeight;

    bubble->textArea = { 20.0f, 20.0f, 30.0f, 24.0f };
    bubble->text = "Far too long for a box this small";
    EXPECT_EQ (bubble->renderBubble(), 8);

    // Text pixels land in the rendering, in the text colour.
    bubble->textArea = { 20.0f, 20.0f, 279.0f, 179.0f };
    bubble->text = "Hi";
    bubble->textColour = SxPixel (255, 250, 0, 0);
    bubble->renderBubble();
    int red = 0;
    for (int i = 0; i < 300 * 200; ++i)
        red += bubble->renderedImage->data[i].r > 128 ? 1 : 0;
    EXPECT_GT (red, 100);
}

TEST (BubbleItem, AnEmptyTextAreaOrNoPictureDrawsNothing)
{
    // An area with nothing in it still yields a fully transparent rendering, unlike a missing
    // picture, which leaves renderedImage null.
    auto bubble = bubbleWithPicture ({ 50000.0f, 50000.0f, -50000.0f, -50000.0f });
    EXPECT_EQ (bubble->renderBubble(), 0);
    ASSERT_NE (bubble->renderedImage, nullptr);
    for (int i = 0; i < 300 * 200; ++i)
        ASSERT_EQ (bubble->renderedImage->data[i].a, 0);

    SxBubbleItem bare;
    EXPECT_EQ (bare.renderBubble(), 0);
    EXPECT_EQ (bare.renderedImage, nullptr);
}
