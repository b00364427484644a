/*
 * Checks how tool buttons, a divider and the current tool's options are laid out in a row, and how
 * clicks reach the host. The fixture registers two entries but leaves buildLayout() to the tests,
 * since one of them selects an entry first. Clicks go straight to buttonClicked(), and the outcome
 * is read from SettingsHost's active tool and activation log, the area's visibility and the button
 * images. The controller owns the options components, while the tools belong to the fixture.
 */
#include "extras/tools/SxToolLayoutController.h"
#include "tests/extras/XtoolsTestSupport.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

using namespace xtoolstest;

namespace
{
// One flat colour per image lets a single pixel tell which of a tool's pictures a button is
// showing.
juce::Image square (int size, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Member order matters: members are destroyed in reverse, so the controller goes first, then the
// tools it was given as raw pointers, and the host last.
struct LayoutFixture
{
    LayoutFixture()
    {
        controller.setBounds (0, 0, 400, 30);
        for (int i = 0; i < 2; ++i)
        {
            tools.push_back (std::make_unique<SxTool> ("tool" + juce::String (i), square (48, juce::Colours::red),
                                                       square (48, juce::Colours::green), square (48, juce::Colours::blue)));
            tools.back()->setTooltip ("Tip " + juce::String (i));
            auto* options = new juce::Component ("options" + juce::String (i));
            // The widths differ so that the layout test can tell the widest options (100) from the
            // current entry's (60).
            options->setSize (i == 0 ? 60 : 100, 20);
            controller.addTool ("entry" + juce::String (i), options, tools.back().get());
        }
    }

    juce::Component* options (int i) const { return controller.getEntries()[(size_t) i]->optionsComponent.get(); }

    SettingsHost host;
    std::vector<std::unique_ptr<SxTool>> tools;
    SxToolLayoutController controller;
};
} // namespace

TEST (ToolLayoutController, ButtonsDividerAndOptionsArePlacedInARowCentred)
{
    LayoutFixture f;
    f.controller.buildLayout();

    auto& buttons = f.controller.getToolButtons();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
    // Each button takes 24 pixels plus a gap of 5, so the second starts at 29 and two of them fill
    // the 58 of the main tools component.
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (29, 0, 24, 24));
    EXPECT_EQ (buttons[1]->getName(), "1");
    EXPECT_EQ (buttons[1]->getTooltip(), "Tip 1");

    auto* inner = f.controller.getInnerComponent();
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getName(), "insideComponent");
    juce::Component* main = nullptr;
    juce::Component* divider = nullptr;
    for (auto* c : inner->getChildren())
    {
        if (c->getName() == "mainToolsComponent") main = c;
        if (dynamic_cast<SxImageComponent*> (c) != nullptr) divider = c;
    }
    ASSERT_NE (main, nullptr);
    ASSERT_NE (divider, nullptr);
    EXPECT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, 58, 30));
    // The divider starts 5 after the buttons, at 58 + 5 = 63. It is 2 wide, and another 8 leads to
    // the options at 73, which end at 173, the inner component's full width.
    EXPECT_EQ (divider->getBounds(), juce::Rectangle<int> (63, 4, 2, 19));

    auto* area = f.controller.getCurrentToolComponent();
    ASSERT_NE (area, nullptr);
    EXPECT_EQ (area->getName(), "currentToolComponent");
    EXPECT_EQ (area->getBounds(), juce::Rectangle<int> (73, 0, 100, 30)); // the widest options

    // Centred: 400 / 2 - (100 / 2 + 58 / 2), 100 + 58 + 15 wide.
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (121, 0, 173, 30));

    // The first entry is current with its options shown, its tool not yet active.
    EXPECT_EQ (f.controller.getCurrentEntry(), f.controller.getEntries()[0].get());
    EXPECT_TRUE (f.controller.getEntries()[0]->selected);
    EXPECT_EQ (f.options (0)->getParentComponent(), area);
    EXPECT_TRUE (f.host.activations.isEmpty());
    // The setup gives each tool a red first picture and a blue third one. Blue here means the
    // button looks selected even though the host has not been asked to activate anything.
    EXPECT_EQ (buttons[0]->getNormalImage().getPixelAt (1, 1), juce::Colours::blue); // selected look
    EXPECT_EQ (buttons[1]->getNormalImage().getPixelAt (1, 1), juce::Colours::red);
}

TEST (ToolLayoutController, ClicksToggleTheCurrentToolAndSwitchToOthers)
{
    LayoutFixture f;
    f.controller.buildLayout();
    auto buttons = f.controller.getToolButtons();
    auto* area = f.controller.getCurrentToolComponent();

    // Entry 0 is already current but its tool is inactive, so this click turns the tool on instead
    // of off.
    f.controller.buttonClicked (buttons[0]); // activates the current entry's tool
    EXPECT_EQ (f.host.activeTool, f.tools[0].get());
    EXPECT_TRUE (area->isVisible());

    // Switching off hides the area but does not forget the entry, which is why the next click can
    // bring the same tool back.
    f.controller.buttonClicked (buttons[0]); // off
    EXPECT_EQ (f.host.activeTool, nullptr);
    EXPECT_FALSE (area->isVisible());
    EXPECT_EQ (buttons[0]->getNormalImage().getPixelAt (1, 1), juce::Colours::red);

    f.controller.buttonClicked (buttons[0]); // on again
    EXPECT_EQ (f.host.activeTool, f.tools[0].get());
    EXPECT_TRUE (area->isVisible());

    f.controller.buttonClicked (buttons[1]); // straight to the other tool
    EXPECT_EQ (f.host.activeTool, f.tools[1].get());
    // The host's setActiveTool() deselects the previous tool when a different one arrives, so no
    // separate click to switch it off is needed.
    EXPECT_FALSE (f.tools[0]->isSelected());
    EXPECT_EQ (f.controller.getCurrentEntry(), f.controller.getEntries()[1].get());
    EXPECT_FALSE (f.controller.getEntries()[0]->selected);
    EXPECT_EQ (f.options (1)->getParentComponent(), area);
    // The old options are only detached. Their entry still holds them, ready for a later switch
    // back.
    EXPECT_EQ (f.options (0)->getParentComponent(), nullptr);
    EXPECT_EQ (buttons[0]->getNormalImage().getPixelAt (1, 1), juce::Colours::red);
    EXPECT_EQ (buttons[1]->getNormalImage().getPixelAt (1, 1), juce::Colours::blue);
}

TEST (ToolLayoutController, RebuildingAndDestroyingDeleteEveryOptionsComponentOnce)
{
    // Safe pointers become null when their component is deleted. They are declared outside the
    // block so that they can be read after the fixture has gone.
    juce::Component::SafePointer<juce::Component> shown, hidden;
    {
        LayoutFixture f;
        f.controller.selectEntry (f.controller.getEntries()[1].get()); // before the layout: only recorded
        EXPECT_TRUE (f.host.activations.isEmpty());
        f.controller.buildLayout();
        // The layout keeps the entry chosen beforehand instead of falling back to the first one.
        EXPECT_EQ (f.controller.getCurrentEntry(), f.controller.getEntries()[1].get());

        f.controller.buildLayout(); // the shown options survive the rebuild
        shown = f.options (1);
        hidden = f.options (0);
        ASSERT_NE (shown.getComponent(), nullptr);
        EXPECT_EQ (shown->getParentComponent(), f.controller.getCurrentToolComponent());
        EXPECT_EQ (f.controller.getToolButtons().size(), 2u);
        // A single child after two builds shows that the second replaced the first inner component
        // rather than adding another beside it.
        EXPECT_EQ (f.controller.getNumChildComponents(), 1);
    }
    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_EQ (hidden.getComponent(), nullptr);
}

TEST (ToolLayoutController, WithoutEntriesOrLayoutNothingHappens)
{
    SettingsHost host;
    SxToolLayoutController controller;
    controller.buildLayout();
    // The log would record a null tool too, so its being empty shows that the host was not even
    // asked to deselect.
    controller.toggleCurrentTool();
    EXPECT_EQ (controller.getNumChildComponents(), 0);
    EXPECT_TRUE (host.activations.isEmpty());
}
