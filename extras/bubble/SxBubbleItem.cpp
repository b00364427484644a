#include "extras/bubble/SxBubbleItem.h"

#include "canvas/SxToolCallbacks.h"
#include "extras/bubble/SxFittedText.h"

const char* const SxBubbleItem::phrases[8] = { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" };

SxBubbleItem::SxBubbleItem()
{
    juce::Font::findFonts (fonts);

    auto& random = juce::Random::getSystemRandom();
    fontIndex = fonts.isEmpty() ? 0 : (int) (random.nextFloat() * (float) (fonts.size() - 1));

    fontBox = std::make_unique<SxComboBox> ("textFontComboBox", 250, true);
    for (int i = 0; i < fonts.size(); ++i)
        fontBox->addItem (fonts.getReference (i).getTypefaceName(), i + 1);
    fontBox->setSelectedId (fontIndex + 1, juce::dontSendNotification);

    text = phrases[juce::jlimit (0, 7, (int) (random.nextFloat() * 8.0f))];
}

SxBubbleItem::~SxBubbleItem() = default;

juce::Font SxBubbleItem::getFontAt (int index) const
{
    return index >= 0 && index < fonts.size() ? fonts[index] : juce::Font();
}

void SxBubbleItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);
    if (auto* bubble = dynamic_cast<const SxBubbleItem*> (&other))
    {
        alignmentMode = bubble->alignmentMode;
        textArea = bubble->textArea;
        renderedImage = bubble->renderedImage != nullptr ? std::make_unique<SxImageRgbaBytes> (*bubble->renderedImage)
                                                         : nullptr;
    }
}

SxFunItem* SxBubbleItem::createNewInstance() const { return new SxBubbleItem(); }

SxFloatPoint SxBubbleItem::getEditorSize() const { return { 340.0f, 330.0f }; }

SxFloatPoint SxBubbleItem::getDefaultDisplaySize (float imageScaleFactor) const
{
    const float height = 200.0f * imageScaleFactor;
    auto* picture = getItemImage();
    if (picture == nullptr || picture->height <= 0)
        return { height, height };
    return { height * (float) picture->width / (float) picture->height, height };
}

void SxBubbleItem::saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options) const
{
    SxFunItem::saveToPropertySet (set, documentSize, options);
    setPropertyInt (set, "currentSelectedFont", fontIndex);
    setPropertyInt (set, "alignmentMode", alignmentMode);
    setPropertyString (set, "text", text);
    setPropertyInt (set, "textColorRed", textColour.r);
    setPropertyInt (set, "textColorGreen", textColour.g);
    setPropertyInt (set, "textColorBlue", textColour.b);
    setPropertyInt (set, "textColorAlpha", textColour.a);
}

void SxBubbleItem::loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options)
{
    SxFunItem::loadFromPropertySet (set, documentSize, options);
    fontIndex = set.getIntValue ("currentSelectedFont", 0);
    alignmentMode = set.getIntValue ("alignmentMode", 0);
    text = set.getValue ("text", text);
    auto byte = [&set] (const char* key) { return (uint8_t) juce::jlimit (0, 255, set.getIntValue (key, 0)); };
    textColour = SxPixel (byte ("textColorAlpha"), byte ("textColorRed"), byte ("textColorGreen"), byte ("textColorBlue"));
    updateEditorControls();
}

void SxBubbleItem::updateEditorControls()
{
    if (fontBox != nullptr)
        fontBox->setSelectedId (fontIndex + 1, juce::dontSendNotification);
}

int SxBubbleItem::renderBubble()
{
    renderedImage.reset();
    auto* picture = getItemImage();
    if (picture == nullptr || picture->isNull())
        return 0;

    const float w = (float) (int) (textArea.right - textArea.left + 1.0f);
    const float h = (float) (int) (textArea.bottom - textArea.top + 1.0f);

    juce::Image image;
    SxImageRgbaBytes copy (*picture);
    copy.toJuceImage (image);

    int drawnHeight = 0;
    // An empty text area gets no text.
    if (w > 0.0f && h > 0.0f)
    {
        juce::Graphics g (image);
        g.setOpacity (1.0f);
        g.setColour (juce::Colour (textColour.r, textColour.g, textColour.b));

        const auto justification = alignmentMode == 0   ? juce::Justification::topLeft
                                   : alignmentMode == 2 ? juce::Justification::topRight
                                                        : juce::Justification::centredTop;
        auto font = getFontAt (fontIndex);
        for (int height = 225;; height = (int) (0.95f * (float) height))
        {
            juce::GlyphArrangement glyphs;
            font.setHeight ((float) height);
            const int cut = sxAddFittedTextCountingCuts (glyphs, font, text, textArea.left + 0.05f * w,
                                                         textArea.top + 0.05f * h, 0.9f * w, 0.9f * h,
                                                         justification, 8, 1.0f, 0.85f, false);
            if (cut > 0 && height > 8)
                continue;
            glyphs.draw (g);
            drawnHeight = height;
            break;
        }
    }

    renderedImage = std::make_unique<SxImageRgbaBytes> (image);

    if (renderHost != nullptr)
        renderHost->renderRect (getBoundingBox(), false);
    return drawnHeight;
}
