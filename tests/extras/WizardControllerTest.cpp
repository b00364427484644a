/*
 * Checks when the wizard overlay opens, how it closes and what it paints. openIfDue() looks for a
 * per-name entry in the host's settings, and an overlay that opens becomes a modal child covering
 * the host, with the host's controls disabled. A press removes it and enables them again.
 * SettingsHost provides a real settings file, so the remembered state can be read back directly.
 */
#include "extras/tools/SxWizardController.h"
#include "tests/extras/XtoolsTestSupport.h"

#include <gtest/gtest.h>

using namespace xtoolstest;

TEST (WizardController, OpensOncePerNameUnlessForced)
{
    SettingsHost host;
    const auto key = SxWizardController::settingsKeyFor ("crop");
    EXPECT_EQ (key, "SxWizardControllerShouldOpen_crop");
    juce::Image picture (juce::Image::ARGB, 8, 6, true);

    auto* first = SxWizardController::openIfDue (picture, "crop", false);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getParentComponent(), &host);
    EXPECT_EQ (first->getBounds(), host.getLocalBounds());
    // Passing false accepts the overlay anywhere in the modal stack, not just at the front.
    EXPECT_TRUE (first->isCurrentlyModal (false));
    EXPECT_FALSE (host.controlsEnabled);
    EXPECT_EQ (first->wizardPicture, picture);
    EXPECT_TRUE (first->getName().isEmpty());
    ASSERT_TRUE (host.settings->containsKey (key));
    EXPECT_EQ (host.settings->getValue (key), "");
    // The default of true would come back only if the key were absent, so false shows that the
    // stored entry itself reads as already seen.
    EXPECT_FALSE (host.settings->getBoolValue (key, true));

    // The first press hides and deletes it.
    juce::Component::SafePointer<juce::Component> watch (first);
    // The overlay is deleted during this call, so first must not be used afterwards; watch takes
    // over.
    first->mouseDown (lumetra::test::makeMouseEvent (*first, { 5.0f, 5.0f }, 1000, { 5.0f, 5.0f }));
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 0);
    EXPECT_TRUE (host.controlsEnabled);

    // Seen: the same name no longer opens; another name and force do.
    EXPECT_EQ (SxWizardController::openIfDue (picture, "crop", false), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 0);
    EXPECT_NE (SxWizardController::openIfDue (picture, "other", false), nullptr);
    EXPECT_NE (SxWizardController::openIfDue (picture, "crop", true), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 2); // the host's destructor deletes them
    // Counting down keeps the remaining indices valid as overlays leave the host.
    for (int i = host.getNumChildComponents(); --i >= 0;)
        host.hideOverlay (host.getChildComponent (i));
}

TEST (WizardController, NoHostOpensNothing)
{
    // No SettingsHost is created here, so there is no parent for an overlay, and even force cannot
    // open one.
    juce::Image picture (juce::Image::ARGB, 8, 6, true);
    EXPECT_EQ (SxWizardController::openIfDue (picture, "crop", true), nullptr);
}

TEST (WizardController, PaintsHalfSizePictureCentredInAGreyFrameOverAVeil)
{
    SettingsHost host;
    // Half of 800 x 600 is 400 x 300. Centred in the 1200 x 900 host it starts at (1200 - 400) / 2
    // = 400 and (900 - 300) / 2 = 300.
    juce::Image picture (juce::Image::ARGB, 800, 600, true);
    picture.clear (picture.getBounds(), juce::Colours::red);

    auto* overlay = SxWizardController::openIfDue (picture, "paint", true);
    ASSERT_NE (overlay, nullptr);
    ASSERT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 1200, 900));

    // The canvas starts transparent, so the veil's own alpha of 195 can be read back unmixed.
    juce::Image canvas (juce::Image::ARGB, 1200, 900, true);
    {
        juce::Graphics g (canvas);
        overlay->paint (g);
    }

    const auto veil = canvas.getPixelAt (100, 100);
    EXPECT_EQ (veil.getAlpha(), 195);
    EXPECT_EQ (veil.getRed(), 0);

    EXPECT_EQ (canvas.getPixelAt (600, 450), juce::Colours::red); // inside 400 x 300 at (400, 300)
    EXPECT_EQ (canvas.getPixelAt (410, 310), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (395, 450).getAlpha(), 195); // outside the frame's stroke

    // These are the picture's outermost pixels, at 400 and 799 across and 300 and 599 down. The
    // grey stroke therefore covers the picture's edge, yet is gone by (410, 310), ten pixels in.
    for (auto p : { juce::Point<int> (400, 450), juce::Point<int> (799, 450), juce::Point<int> (600, 300), juce::Point<int> (600, 599) })
    {
        const auto frame = canvas.getPixelAt (p.x, p.y);
        EXPECT_EQ (frame.getRed(), 150) << p.toString();
        EXPECT_EQ (frame.getGreen(), 150) << p.toString();
    }

    host.hideOverlay (overlay);
}
