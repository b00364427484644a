/*
 * Builds a panel's frame out of child components whose bounds are expressions on the parent's
 * size, so the frame follows a resize. Children are added from back to front, and later ones cover
 * earlier ones. The title text is stored separately from its label, so it can be set before or
 * after buildFrame(). The container and title pointers do not own their targets, so code that
 * deletes the children must also call forgetFrame().
 */
#include "widgets/SxPanelComponent.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// The caller owns the returned tile and must give it a parent.
HorizontalTileComponent* makeTile (const char* left, const char* centre, const char* right)
{
    return new HorizontalTileComponent (SxWidgetImages::get (left), SxWidgetImages::get (centre),
                                        SxWidgetImages::get (right));
}

void addWithBounds (juce::Component& parent, juce::Component* child, const juce::String& expression)
{
    // Parent first: the bounds expressions name parent.width and parent.height.
    parent.addAndMakeVisible (child);
    sxSetBounds (*child, expression);
}
} // namespace

SxPanelComponent::SxPanelComponent (bool noTop, bool shortBody_)
    : SxComponent (juce::String()), noTopBar (noTop), shortBody (shortBody_)
{
}

SxPanelComponent::~SxPanelComponent() = default;

void SxPanelComponent::setTitle (const juce::String& text)
{
    title = text;

    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::dontSendNotification);
}

void SxPanelComponent::forgetFrame()
{
    // Only the pointers are cleared, nothing is deleted. A title label held by unshownTitle is not
    // a child and stays alive until the panel goes.
    mainContainer = nullptr;
    titleLabel = nullptr;
}

void SxPanelComponent::buildFrame()
{
    auto* container = new SxComponent ("mainContainer");
    addAndMakeVisible (container);
    sxSetBounds (*container, "0,0, left + parent.width, top + parent.height");
    mainContainer = container;

    // The title goes first, so its bar lies behind the other parts added to the container.
    buildTitle (container);

    auto* body = makeTile ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right");
    body->setOpaque (true);
    // In a panel 150 px high the top bar takes y 0 to 27, the body 27 to 123 and the bottom bar
    // 123 to 150. Without a top bar the body starts at 0 and still ends at 123.
    addWithBounds (*container, body,
                   noTopBar ? "0, 0, left + parent.width, top + parent.height - 27"
                            : "0, 27, left + parent.width, top + parent.height - 27 - 27");

    auto* bottomBar = makeTile ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right");
    bottomBar->setOpaque (true);
    addWithBounds (*container, bottomBar, "0, parent.height - 27, left + parent.width, top+27");

    auto* topInset = new SxImageComponent ("topInsetImgComp");
    topInset->setImage (SxWidgetImages::get ("ui_inset-rpanel-top"), juce::RectanglePlacement::stretchToFit);
    addWithBounds (*container, topInset,
                   noTopBar ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    auto* centreInset = new SxImageComponent ("centerInsetImgComp");
    centreInset->setImage (SxWidgetImages::get ("ui_inset-rpanel-center"), juce::RectanglePlacement::stretchToFit);
    // shortBody is tested first and so wins when both flags are set. At a height of 150 it gives y
    // 27 to 113, 10 px short of the bottom bar.
    addWithBounds (*container, centreInset,
                   shortBody  ? "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10"
                   : noTopBar ? "3, 23, left+parent.width - 6, top+parent.height - 27"
                              : "3, 27, left+parent.width - 6, top+parent.height - 27 - 27");

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (32, 32, 32);
    fill->setOpaque (true);
    // Uses the same vertical range as the centre inset but is 2 px narrower on each side, so the
    // inset's edges stay visible beside the fill.
    addWithBounds (*container, fill,
                   shortBody  ? "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10"
                   : noTopBar ? "5, 23, left+parent.width - 10, top+parent.height - 27"
                              : "5, 27, left+parent.width - 10, top+parent.height - 27 - 27");
}

void SxPanelComponent::buildTitle (juce::Component* container)
{
    if (! noTopBar && container != nullptr)
        addWithBounds (*container, makeTile ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right"),
                       "0, 0, left+parent.width, top+27");

    auto label = std::make_unique<juce::Label> ("SxPanelComponentTitleLabel", title);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));

    if (noTopBar)
    {
        // The label is kept although it has no parent, so setTitle() and getTitleLabel() work the
        // same with or without a top bar.
        unshownTitle = std::move (label);
        titleLabel = unshownTitle.get();
        return;
    }

    titleLabel = label.release();
    titleLabel->setSize (190, 23);
    // Added to the panel itself, not the container, so the parts buildFrame() adds to the
    // container later cannot cover it.
    addAndMakeVisible (titleLabel);
    // In a 400 px wide panel the label spans x 105 to 295, centred in the bar.
    sxSetBounds (*titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
    titleLabel->setJustificationType (juce::Justification::centred);
}

//==============================================================================
SxDialogPanelComponent::SxDialogPanelComponent()
    : SxPanelComponent (false, false)
{
}

void SxDialogPanelComponent::buildDialogFrame()
{
    const auto inset = SxWidgetImages::get ("ui_inset-rpanel-center");
    // One picture serves as both ends and the centre of the strip.
    auto* strip = new HorizontalTileComponent (inset, inset, inset);
    addAndMakeVisible (strip);
    sxSetBounds (*strip, "0, 0, left+parent.width, top+27");
}
