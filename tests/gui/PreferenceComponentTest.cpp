// The preferences panel: what it shows for the stored settings, what each
// control writes, and the location pair that always keeps one choice.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPreferenceComponent.h"

using namespace lumetra::test;

namespace
{
// Checks the preferences panel against a host window with its own settings file. A test may store
// values first, then opens the panel, which takes its state from them; clicks on the panel's
// controls then go to the settings, to the host's live state, or to both. Reloading the settings
// between a click and a check shows that a value was really saved and not just held in memory.
class PreferenceComponentTest : public WidgetWindowTest
{
protected:
    // Stored values must be set before this call, as the tests expect the opened panel to show
    // them already. The fixed size matters because the exact bounds of the controls are checked
    // against it.
    SxPreferenceComponent* openPanel()
    {
        auto* panel = new SxPreferenceComponent();
        host.addAndMakeVisible (panel);
        panel->setBounds (175, 0, 450, 235);
        return panel;
    }

    // Asks the host anew on each call, so after a reset or reload it gives the current settings
    // object and not a stale one. Don't keep the reference across either.
    juce::PropertiesFile& settings() { return *host.getSettingsFile(); }
};

TEST_F (PreferenceComponentTest, WithoutSettingsShowsTheDefaultsAndWritesNothing)
{
    auto* panel = openPanel();
    EXPECT_TRUE (panel->getImageLocationCheckbox().isChecked());
    EXPECT_FALSE (panel->getSaveLocationCheckbox().isChecked());
    EXPECT_TRUE (panel->getTooltipsCheckbox().isChecked());
    // SxPixel takes alpha first, so this is white with alpha 0; juce::Colour below takes alpha
    // last.
    EXPECT_EQ (panel->backgroundColour, SxPixel (0, 255, 255, 255));

    auto& chip = *panel->getColourChip().chip;
    EXPECT_TRUE (chip.isAlphaShown());
    EXPECT_EQ (chip.getColour(), juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 0));
    EXPECT_EQ (panel->getColourChip().getBounds(), juce::Rectangle<int> (205, 52, 230, 35));

    EXPECT_EQ (panel->getImageLocationCheckbox().getBounds(), juce::Rectangle<int> (25, 55, 180, 15));
    EXPECT_EQ (panel->getSaveLocationCheckbox().getBounds(), juce::Rectangle<int> (25, 73, 180, 15));
    EXPECT_EQ (panel->getTooltipsCheckbox().getBounds(), juce::Rectangle<int> (25, 100, 180, 15));
    EXPECT_EQ (panel->getRebuildButton().getBounds(), juce::Rectangle<int> (128, 163, 193, 31));
    EXPECT_EQ (panel->getRebuildButton().getTooltip(),
               "Click to rebuild the default presets, will not overwrite custom ones.");
    EXPECT_EQ (panel->getDoneButton().getBounds(), juce::Rectangle<int> (179, 202, 92, 23));

    // Opening the panel must not store the defaults it shows.
    EXPECT_EQ (settings().getAllProperties().size(), 0);
}

TEST_F (PreferenceComponentTest, ReadsStoredSettings)
{
    settings().setValue ("useImageLocation", juce::String());
    settings().setValue ("showToolTips", false);
    settings().setValue ("backgroundColor.red", 10);
    settings().setValue ("backgroundColor.green", 20);
    settings().setValue ("backgroundColor.blue", 30);
    settings().setValue ("backgroundColor.alpha", 40);

    auto* panel = openPanel();
    EXPECT_FALSE (panel->getImageLocationCheckbox().isChecked());
    EXPECT_TRUE (panel->getSaveLocationCheckbox().isChecked());
    EXPECT_FALSE (panel->getTooltipsCheckbox().isChecked());
    // The four different values show that no channel is swapped: alpha 40 comes first here and
    // last in the chip's colour.
    EXPECT_EQ (panel->backgroundColour, SxPixel (40, 10, 20, 30));
    EXPECT_EQ (panel->getColourChip().chip->getColour(), juce::Colour ((juce::uint8) 10, 20, 30, (juce::uint8) 40));
}

TEST_F (PreferenceComponentTest, LocationPairAlwaysKeepsExactlyOneChoice)
{
    struct Case
    {
        const char* clicks; // 'i' image location, 's' last saved location
        bool imageChecked;
        const char* stored;
    };

    // Every case starts from the default, the image location. In "sis" the choice goes to last
    // saved, back to image and to last saved again; in "ss" the second click hits the box already
    // checked and must not clear it.
    const Case cases[] = {
        { "s", false, "" },
        { "si", true, "1" },
        { "i", true, "1" },      // the checked one stays checked
        { "ss", false, "" },     // likewise
        { "sis", false, "" },
    };

    for (const auto& c : cases)
    {
        // The settings object goes before its file: a PropertiesFile with unsaved changes writes
        // them when destroyed, which would bring the file back.
        host.settings.reset();
        host.settingsFile.getFile().deleteFile();
        auto* panel = openPanel();

        for (auto* p = c.clicks; *p != 0; ++p)
            clickOn (*p == 'i' ? panel->getImageLocationCheckbox() : panel->getSaveLocationCheckbox());

        EXPECT_EQ (panel->getImageLocationCheckbox().isChecked(), c.imageChecked) << c.clicks;
        // Two booleans that differ mean exactly one box is checked, neither both nor none.
        EXPECT_NE (panel->getImageLocationCheckbox().isChecked(), panel->getSaveLocationCheckbox().isChecked());
        EXPECT_EQ (host.useImageLocation, c.imageChecked);
        // The key has to exist whichever box is chosen, since a missing key means the default, the
        // image location.
        EXPECT_TRUE (settings().containsKey ("useImageLocation"));
        EXPECT_EQ (settings().getValue ("useImageLocation"), c.stored);

        // Saved at once: a new run shows the same choice.
        host.reloadSettings();
        delete panel;
        auto* again = openPanel();
        EXPECT_EQ (again->getImageLocationCheckbox().isChecked(), c.imageChecked) << c.clicks;
        EXPECT_EQ (again->getSaveLocationCheckbox().isChecked(), ! c.imageChecked);
        delete again;
    }
}

TEST_F (PreferenceComponentTest, TooltipsSwitchTheTooltipWindowAtOnce)
{
    auto* panel = openPanel();
    // Starts switched on so that the first click, which clears the box, has a visible effect.
    host.tooltipWindow = true;

    clickOn (panel->getTooltipsCheckbox());
    EXPECT_FALSE (host.tooltipWindow);
    // The fallback is the opposite of the expected value, here and after the second click, so a
    // key that was never written fails the check.
    EXPECT_FALSE (settings().getBoolValue ("showToolTips", true));

    clickOn (panel->getTooltipsCheckbox());
    EXPECT_TRUE (host.tooltipWindow);
    host.reloadSettings();
    EXPECT_TRUE (settings().getBoolValue ("showToolTips", false));
}

TEST_F (PreferenceComponentTest, ColourAndButtonsReachTheSettingsAndTheMainComponent)
{
    auto* panel = openPanel();
    auto& row = panel->getColourChip();
    // Reports a picked colour straight to the row, without opening a picker.
    row.colourPicked (row.chip, SxPixel (128, 10, 20, 30));
    EXPECT_EQ (panel->backgroundColour, SxPixel (128, 10, 20, 30));

    // From here the channels are read from the saved file, each under its own key.
    host.reloadSettings();
    EXPECT_EQ (settings().getIntValue ("backgroundColor.red"), 10);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.green"), 20);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.blue"), 30);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.alpha"), 128);

    clickOn (panel->getRebuildButton());
    EXPECT_EQ (host.presetRebuilds, 1);
    // A rebuild has its own call on the host and is not also reported as a changed control; the
    // Done button is reported that way.
    EXPECT_TRUE (host.changedControls.isEmpty());

    clickOn (panel->getDoneButton());
    EXPECT_EQ (host.changedControls, juce::Array<juce::Component*> ({ &panel->getDoneButton() }));
}
} // namespace

TEST_F (PreferenceComponentTest, TheColourCaptionIsShownWholeAndCoversNoCheckBox)
{
    auto* panel = openPanel();
    auto& control = panel->getColourChip();
    // Looks by component ID first and then by name, as the two are separate in JUCE and either may
    // carry this text.
    auto* caption = dynamic_cast<juce::Label*> (control.findChildWithID ("SxLabelColorPickerLabel"));
    if (caption == nullptr)
        for (auto* child : control.getChildren())
            if (child->getName() == "SxLabelColorPickerLabel")
                caption = dynamic_cast<juce::Label*> (child);
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "Background Color");

    // The part of the caption inside its control (and the panel) holds the
    // whole text.
    const auto shown = caption->getBounds().getIntersection (control.getLocalBounds());
    // The label's left and right borders take space from the text, so they are added to the width
    // it needs. Only the part inside the control counts, because a parent clips its children.
    const float textWidth = caption->getFont().getStringWidthFloat (caption->getText());
    EXPECT_GE ((float) shown.getWidth(), textWidth + (float) caption->getBorderSize().getLeftAndRight());
    EXPECT_TRUE (panel->getLocalBounds().contains (control.getBounds()));

    // Both boxes end at x 25 + 180 = 205, where the colour control begins. Touching edges do not
    // intersect, but one pixel more on either side would. The tooltip box is left out: it starts
    // at y 100, below the control's end at 87.
    for (auto* box : { &panel->getImageLocationCheckbox(), &panel->getSaveLocationCheckbox() })
        EXPECT_FALSE (box->getBounds().intersects (control.getBounds())) << box->getName();
}
