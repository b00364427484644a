/*
 * Picture-button behaviour in three forms. The press-and-hold button lets the JUCE base handle
 * each mouse event, then updates its pressed flag and reports itself to the application host,
 * which can read the flag. The arrow button paints an arrow over its base's picture. The tile row
 * works in two stages: tiles are first collected, then layoutTiles builds a strip that shows them,
 * and it must run again before later additions appear.
 */
#include "extras/widgets/SxImageButtons.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxWidgetImages.h"

//==============================================================================
SxOriginalButton::SxOriginalButton (const juce::String& name) : juce::ImageButton (juce::String())
{
    // The base was given an empty string, so the button text stays empty and only the component
    // name is set.
    setName (name);
}

namespace
{
void tellMainComponent (juce::Component* button)
{
    // Without a host instance the report is simply dropped.
    if (auto* host = SxAppHost::getInstance())
        host->controlChanged (button);
}
} // namespace

void SxOriginalButton::mouseDown (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseDown (e);

    if (isEnabled())
    {
        // The flag changes before the host is told, so the host's handler already sees the new
        // state.
        pressed = true;
        tellMainComponent (this);
    }
}

void SxOriginalButton::mouseUp (const juce::MouseEvent& e)
{
    // The base runs first, so click listeners it triggers still find pressed set; it is cleared
    // only afterwards.
    juce::ImageButton::mouseUp (e);

    if (isEnabled())
    {
        pressed = false;
        tellMainComponent (this);
    }
}

void SxOriginalButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit (e);

    // The flag stays set here, so a host reading it still sees the button as held; mouseUp is what
    // clears it.
    if (pressed && isEnabled())
        tellMainComponent (this);
}

//==============================================================================
SxRightArrowThreeImageButton::SxRightArrowThreeImageButton (const juce::String& name, const juce::String& caption)
    : SxThreeImageButton (name, caption, false),
      arrowImage (SxWidgetImages::get ("buttonArrowR")),
      arrowDownImage (SxWidgetImages::get ("buttonArrowR-down"))
{
    if (caption.isNotEmpty())
        if (auto* label = getCaptionLabel())
        {
            // The caption stops short of the right edge by the arrow's drawn width, half its
            // picture's: a 40-pixel picture leaves 20 pixels free.
            label->setColour (juce::Label::textColourId, juce::Colour::fromFloatRGBA (0.95f, 0.81f, 0.3f, 1.0f));
            sxSetBounds (*label, "0, 0, left + parent.width - " + juce::String ((int) ((float) arrowImage.getWidth() * 0.5f))
                                     + ", top + parent.height - 2");
        }

    repaint();
}

void SxRightArrowThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // The base paints first so that the arrow ends up on top of it.
    SxThreeImageButton::paintButton (g, isMouseOver, isButtonDown);

    const auto& picture = (isButtonDown || highlighted || getToggleState()) ? arrowDownImage : arrowImage;
    if (! picture.isValid())
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.5f);
    // The arrow is drawn at half its pixel size, 5 pixels from the right edge and centred
    // vertically. On a 200 x 40 button a 40 x 60 picture becomes 20 x 30 and lands at x 175, y 5.
    const float pw = (float) picture.getWidth() * 0.5f, ph = (float) picture.getHeight() * 0.5f;
    g.drawImage (picture, (int) ((float) getWidth() - pw - 5.0f), (int) (((float) getHeight() - ph) * 0.5f), (int) pw,
                 (int) ph, 0, 0, picture.getWidth(), picture.getHeight());
}

//==============================================================================
SxTiledButtons::SxTiledButtons (bool isCentred) : centred (isCentred)
{
}

SxTiledButtons::~SxTiledButtons()
{
    // The tiles' captions are their children: they go before the tiles; the
    // strip (a child) goes before the tiles it shows.
    for (auto& tile : ownedTiles)
    {
        tile->removeAllChildren();
        if (auto* parent = tile->getParentComponent())
            parent->removeChildComponent (tile.get());
    }
    tileLabels.clear();
    // This deletes every direct child still attached, which is how the strip, held only as a raw
    // pointer, is freed. A child owned elsewhere must be detached before this point or it would be
    // deleted twice.
    deleteAllChildren();
}

void SxTiledButtons::addTile (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                              const juce::String& caption)
{
    auto tile = std::make_unique<SxImageButton> ("newButton");
    tile->setImages (true, true, true, normal, 0.9f, juce::Colours::transparentBlack, over, 1.0f,
                     juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.5f);
    // The raw pointer is stored before ownership moves away from the local. Tiles and captions
    // share an index, so an empty caption is added too.
    tiles.add (tile.get());
    ownedTiles.push_back (std::move (tile));
    captions.add (caption);
}

void SxTiledButtons::addTileImage (const juce::Image& picture)
{
    auto component = std::make_unique<juce::ImageComponent> ("newComp");
    component->setImage (picture);
    component->setInterceptsMouseClicks (false, false);
    tileImages.add (component.get());
    ownedImages.push_back (std::move (component));
}

void SxTiledButtons::layoutTiles()
{
    // 1. The previous strip is no longer shown; the tiles stay the row's.
    for (auto& tile : ownedTiles)
        if (auto* parent = tile->getParentComponent())
            parent->removeChildComponent (tile.get());

    if (strip != nullptr)
        delete std::exchange (strip, nullptr);

    removeAllChildren();

    if (tiles.isEmpty())
        return;

    // 2-3.
    const auto& first = tiles.getFirst()->getNormalImage();
    // The first tile's normal picture sets the size for the whole row. With a 200 x 80 picture and
    // three tiles, each tile is 100 x 40, at x 0, 100 and 200, in a strip 300 wide.
    const int tw = first.getWidth() / 2, th = first.getHeight() / 2;

    strip = new SxComponent (juce::String());
    addAndMakeVisible (strip);
    strip->setBounds ("0, 0, left + " + juce::String (tw * tiles.size()) + ", top + parent.height");

    // 4.
    tileLabels.clear();
    for (int i = 0; i < tiles.size(); ++i)
    {
        auto* tile = tiles[i];
        tile->removeAllChildren();
        tile->setName (juce::String (i));
        tile->setBounds (tw * i, 0, tw, th);
        // Removing before adding keeps the row registered once however often the layout is
        // rebuilt.
        tile->removeListener (this);
        tile->addListener (this);
        strip->addAndMakeVisible (tile);
        tile->toFront (false);

        auto label = std::make_unique<juce::Label> ("SxTiledButtonsLabel", captions[i]);
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (190, 23);
        label->setJustificationType (juce::Justification::centred);
        // Clicks on the caption must reach the tile beneath it.
        label->setInterceptsMouseClicks (false, false);
        tile->addAndMakeVisible (label.get());
        // Centring is relative to the parent, so the label has to be on the tile by now. On a
        // 100-pixel tile the 190-pixel label starts at x -45 and is clipped at both sides.
        label->setCentreRelative (0.5f, 0.5f);
        tileLabels.push_back (std::move (label));
    }

    // 5.
    if (centred)
        strip->setBounds ("(parent.width / 2) - (width / 2), 0, left + " + juce::String (tw * tiles.size())
                          + ", top + parent.height");
}
