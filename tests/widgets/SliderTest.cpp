/*
 * Exercises the slider widgets from the bare SxSliderBase up to the captioned and three-column
 * controls, covering text, values, layout and painting. The table-driven suites take a row, set up
 * a slider and compare one result; the other tests bind a slider to a local variable and follow a
 * value between the two. Notifications sent asynchronously arrive when pumpMessages runs the
 * message loop, so checks placed before and after it establish the order of events. Painting is
 * checked by reading pixels from a snapshot. The look-and-feel and the picture lookup are shared
 * between tests, so a test that changes the lookup has to put it back.
 */
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxSlider.h"
#include "widgets/SxWidgetImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

namespace
{
// One row of the value-to-text table: the slider's range and suffix, the value to format and the
// exact text expected.
struct TextCase
{
    const char* name;
    double minimum, maximum, value;
    const char* suffix;
    const char* text;
};

// With a maximum of 2.99 or less these rows expect the value times 100; from 3.0 on they expect
// the plain value. So 1.5 reads "150" under 2.99 but "2" under 3.0. Halves go to the even
// neighbour: 0.125 becomes 12.5 and then 12, while 3.5 gives 4 and 2.5 gives 2.
const TextCase valueTextCases[] = {
    { "half", 0.0, 1.0, 0.5, "", "50" },
    { "thirtySeven", 0.0, 1.0, 0.37, "", "37" },
    { "halfToEvenDown", 0.0, 1.0, 0.125, "", "12" },
    { "zero", 0.0, 1.0, 0.0, "", "0" },
    { "full", 0.0, 1.0, 1.0, "", "100" },
    { "byteRange", 0.0, 255.0, 128.4, "", "128" },
    { "justUnderThree", 0.0, 2.99, 1.5, "", "150" },
    { "threeIsPlain", 0.0, 3.0, 1.5, "", "2" },
    { "halfToEvenUp", 0.0, 3.0, 3.5, "", "4" },
    { "halfToEvenStays", 0.0, 3.0, 2.5, "", "2" },
    { "negativeRange", -1.0, 1.0, -0.25, "", "-25" },
    { "suffix", 0.0, 1.0, 0.42, " %", "42 %" },
};

class SliderValueText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (SliderValueText, RoundsHalvesToEven)
{
    const auto& c = GetParam();
    SxSliderBase slider ("s");
    slider.setRange (c.minimum, c.maximum, 0.0);
    slider.setTextValueSuffix (c.suffix);
    slider.setNumDecimalPlacesToDisplay (3); // ignored
    EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text));
}

// The row's name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Cases, SliderValueText, ::testing::ValuesIn (valueTextCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// One row of the text-to-value table. The minimum is left out because the test fixes it at 0.
struct ParseCase
{
    const char* name;
    double maximum;
    const char* suffix;
    const char* text;
    double value;
};

// The reverse of the formatting table: with a maximum of 1.0 the number typed is divided by 100,
// so "42%" gives 0.42, and with 255.0 it is taken as it stands. Plus signs and blanks in front are
// skipped, letters after the number end it, and text without a leading number gives 0. A suffix
// counts at the end only, so "px12" also gives 0.
const ParseCase parseCases[] = {
    { "plusAndBlanks", 1.0, "", "+  42", 0.42 },
    { "suffix", 1.0, "%", "42%", 0.42 },
    { "lettersOnly", 1.0, "", "abc", 0.0 },
    { "empty", 1.0, "", "", 0.0 },
    { "leadingBlanks", 255.0, "", "   128.5", 128.5 },
    { "manyPlusSigns", 1.0, "", "+ + 50", 0.5 },
    { "negative", 1.0, "", "-20", -0.2 },
    { "trailingLetters", 255.0, "", "77px", 77.0 },
    { "suffixNotAtEnd", 255.0, "px", "px12", 0.0 },
};

class SliderTextParsing : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (SliderTextParsing, ReadsTheLeadingNumber)
{
    const auto& c = GetParam();
    SxSliderBase slider ("s");
    slider.setRange (0.0, c.maximum, 0.0);
    slider.setTextValueSuffix (c.suffix);
    // The tolerance absorbs the rounding of the division by 100, since values such as 0.42 have no
    // exact binary form.
    EXPECT_NEAR (slider.getValueFromText (juce::String (c.text)), c.value, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Cases, SliderTextParsing, ::testing::ValuesIn (parseCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct CountingListener : juce::Slider::Listener
{
    // Counts callbacks and copies the watched variable at the moment of the call, which shows
    // whether the model was already written by then. The -1 start value lies outside the 0 to 1
    // values used here, so it can't pass for a real reading.
    int calls = 0;
    float seenValue = -1.0f;
    float* watched = nullptr;

    void sliderValueChanged (juce::Slider*) override
    {
        ++calls;
        if (watched != nullptr)
            seenValue = *watched;
    }
};

// Runs the message loop for 20 ms so that queued asynchronous notifications are delivered. Without
// it a listener count of 0 would prove nothing, because the callback could still be waiting.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (SxSlider, CommitWritesTheTargetBeforeListenersHear)
{
    float model = 0.5f;
    CountingListener listener;
    listener.watched = &model;

    SxSlider slider ("opacitySlider", nullptr);
    slider.setFloatTarget (&model);
    slider.addListener (&listener);
    // A null listener has to be tolerated: the commit and the single callback expected below must
    // still happen after it was passed in.
    slider.addListener (nullptr);

    slider.slider->setValue (0.8, juce::sendNotificationAsync);
    EXPECT_FLOAT_EQ (model, 0.8f);
    EXPECT_EQ (listener.calls, 0); // told asynchronously
    pumpMessages();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FLOAT_EQ (listener.seenValue, 0.8f);
}

// An owner that writes its bound sliders itself: the released value reaches
// the model only when the owner has heard of the change and written it, once,
// even when the panel was refreshed from the model meanwhile.
TEST (SxSlider, AnOwnerThatWritesTheValueGetsItOnceWhenItHearsOfTheChange)
{
    // Answers true to writesBoundSliders, which hands the writing of the model over to this
    // listener. The slider is constructed with nullptr, so addListener is the one place where it
    // gets to know this owner.
    struct WritingOwner : juce::Slider::Listener, SxControlChangedCallback
    {
        bool writesBoundSliders() const override { return true; }
        void sliderValueChanged (juce::Slider* s) override
        {
            // Read before the write, so it shows whether the slider had already touched the model
            // by itself.
            seenBeforeWrite = *model;
            wrote = dynamic_cast<SxSliderBase&> (*s).writeCommittedValue();
            // The second call must return false: the first one uses up the pending value, so one
            // release can't be written twice.
            wroteAgain = dynamic_cast<SxSliderBase&> (*s).writeCommittedValue();
        }
        float* model = nullptr;
        float seenBeforeWrite = -1.0f;
        bool wrote = false, wroteAgain = false;
    };

    float model = 0.5f;
    WritingOwner owner;
    owner.model = &model;
    SxSlider slider ("s", nullptr);
    slider.setFloatTarget (&model);
    slider.addListener (&owner);

    slider.slider->setValue (0.8, juce::sendNotificationAsync);
    EXPECT_FLOAT_EQ (model, 0.5f) << "written before the owner heard";
    // The model still holds 0.5 here, so a plain reread would put the slider back and lose the
    // released 0.8. The pending value has to survive this refresh for the owner to write it later.
    slider.update(); // a refresh of the panel before the owner hears
    pumpMessages();
    EXPECT_FLOAT_EQ (owner.seenBeforeWrite, 0.5f);
    EXPECT_TRUE (owner.wrote);
    EXPECT_FALSE (owner.wroteAgain);
    EXPECT_FLOAT_EQ (model, 0.8f);
}

TEST (SxSlider, UpdateRereadsTheModelSilently)
{
    float model = 0.5f;
    CountingListener listener;
    SxSlider slider ("s", nullptr);
    slider.setFloatTarget (&model);
    slider.addListener (&listener);

    // Changed behind the slider's back, after binding, so the new value can reach the slider
    // through update alone. The value 0.25 is exact in both float and double, which allows the
    // exact comparison below.
    model = 0.25f;
    slider.update();
    pumpMessages();
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 0.25);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_FLOAT_EQ (model, 0.25f);
}

TEST (SxSliderBase, ByteTargetTruncatesAndReplacesTheFloat)
{
    float model = 0.0f;
    juce::uint8 byte = 0;
    SxSliderBase slider ("s");
    slider.setRange (0.0, 255.0, 0.0);
    slider.setFloatTarget (&model);
    // Binding the byte must drop the float target, otherwise a single value would be written to
    // two places. The untouched model further down confirms it.
    slider.setByteTarget (&byte);
    EXPECT_EQ (slider.getFloatTarget(), nullptr);

    // The fraction is cut off, not rounded: 200.9 is stored as 200, where rounding would give 201.
    // The synchronous notification makes the write complete before the next line.
    slider.setValue (200.9, juce::sendNotificationSync);
    EXPECT_EQ (byte, 200);
    EXPECT_FLOAT_EQ (model, 0.0f);

    byte = 17;
    slider.refreshFromTargets();
    EXPECT_DOUBLE_EQ (slider.getValue(), 17.0);
}

// With no target bound, a commit has nowhere to write and a refresh nothing to read, so the slider
// must keep the 0.3 it was given.
TEST (SxSliderBase, UnboundSliderWritesNothing)
{
    SxSliderBase slider ("s");
    slider.setValue (0.3, juce::sendNotificationSync);
    slider.refreshFromTargets();
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.3);
}

TEST (SxSlider, DefaultSetUp)
{
    SxSlider slider ("lightStrength", nullptr);
    auto& s = *slider.slider;
    EXPECT_EQ (s.getName(), "lightStrength");
    EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_DOUBLE_EQ (s.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (s.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (s.getInterval(), 0.01);
    EXPECT_DOUBLE_EQ (s.getValue(), 0.5);
    EXPECT_FALSE (s.isScrollWheelEnabled());
    EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (&s.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&getSharedSxSliderLookAndFeel()));
    // The four parts are left, top, right and bottom, so in a parent 300 pixels wide the slider is
    // 295 wide and 20 high.
    EXPECT_EQ (sxGetBoundsExpression (s), "0, 0, left + parent.width - 5, top + 20");
}

TEST (SxSlider, WheelOverTheSliderLeavesItAlone)
{
    SxSlider slider ("s", nullptr);
    slider.setSize (200, 20);
    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    // The empty modifiers replace the helper's default of a pressed left button. JUCE ignores the
    // wheel while a button is down, so with the default this test would pass even with the wheel
    // enabled.
    auto e = lumetra::test::makeMouseEvent (*slider.slider, { 100, 10 }, 1000, { 100, 10 }, juce::ModifierKeys());
    slider.slider->mouseWheelMove (e, wheel);
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 0.5);
}

struct LaidOut
{
    const char* what;
    juce::Rectangle<int> bounds;
};

TEST (SxLabelSlider, PlacesCaptionAndSliderInBothLayouts)
{
    juce::Component panel;
    panel.setSize (300, 500);

    auto* normal = new SxLabelSlider ("depthSlider", nullptr, "Depth", false);
    auto* compact = new SxLabelSlider ("sizeSlider", nullptr, "Size", true);
    panel.addAndMakeVisible (normal);
    panel.addAndMakeVisible (compact);

    // The compact slider begins where its caption's text ends, a width that depends on the font,
    // so it is measured here and not written as a number.
    const int captionWidth = compact->caption->getPreferredWidth();
    const LaidOut expected[] = {
        { "normal", { 0, 0, 300, 44 } },
        { "normal caption", { 0, 0, 190, 23 } },
        { "normal slider", { 5, 10, 295, 34 } },
        { "compact", { 0, 0, 300, 34 } },
        { "compact caption", { 0, 5, 190, 23 } },
        { "compact slider", { captionWidth, 2, 300 - captionWidth, 34 } },
    };
    // Must stay in the order of the expected table, since the loop pairs the two by index.
    const juce::Rectangle<int> actual[] = { normal->getBounds(),         normal->caption->getBounds(),
                                            normal->slider->getBounds(), compact->getBounds(),
                                            compact->caption->getBounds(), compact->slider->getBounds() };

    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (actual[i], expected[i].bounds) << expected[i].what;

    EXPECT_EQ (normal->caption->getName(), "SxLabelSliderLabel");
    // Both start as true, so a false result must come from the call. The caption covers rows 0 to
    // 22 and the slider starts at row 10, so a caption that took clicks could keep them from the
    // slider.
    bool self = true, children = true;
    normal->caption->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    // A JUCE component doesn't delete its children, so the controls made with new are freed here.
    panel.deleteAllChildren();
}

TEST (SxLabelThreeSliders, ThreeColumnsWithCaptionsOverEach)
{
    juce::Component panel;
    panel.setSize (300, 500);
    auto* three = new SxLabelThreeSliders ("shadowSliders", nullptr, "X", "Y", "Blur");
    panel.addAndMakeVisible (three);

    // The 300 pixels split into columns at 5, 105 and 200, with widths of 100, 95 and 100. Each
    // caption starts 5 pixels left of its slider, at 0, 100 and 195.
    const LaidOut expected[] = {
        { "control", { 0, 0, 300, 44 } },       { "first", { 5, 10, 100, 34 } },
        { "second", { 105, 10, 95, 34 } },      { "third", { 200, 10, 100, 34 } },
        { "firstCaption", { 0, 0, 190, 23 } },  { "secondCaption", { 100, 0, 190, 23 } },
        { "thirdCaption", { 195, 0, 190, 23 } },
    };
    const juce::Rectangle<int> actual[] = { three->getBounds(),         three->slider->getBounds(),
                                            three->secondSlider->getBounds(), three->thirdSlider->getBounds(),
                                            three->firstCaption->getBounds(), three->secondCaption->getBounds(),
                                            three->thirdCaption->getBounds() };

    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (actual[i], expected[i].bounds) << expected[i].what;

    EXPECT_EQ (three->secondSlider->getName(), "shadowSliders");
    EXPECT_EQ (three->thirdCaption->getName(), "thirdButtonLabel");

    // Three different values, so a target bound to the wrong column shows up. Widened to double,
    // 0.3f is off by about 1.2e-8, more than the tolerance, so the slider has to snap to its step
    // to pass.
    float a = 0.1f, b = 0.2f, c = 0.3f;
    three->setFloatTarget (&a);
    three->setSecondFloatTarget (&b);
    three->setThirdFloatTarget (&c);
    three->update();
    EXPECT_NEAR (three->secondSlider->getValue(), 0.2, 1e-9);
    EXPECT_NEAR (three->thirdSlider->getValue(), 0.3, 1e-9);

    three->setSliderEnabled (false);
    EXPECT_FALSE (three->thirdSlider->isEnabled());
    panel.deleteAllChildren();
}

//==============================================================================
struct TrackCase
{
    const char* name;
    bool enabled;
    juce::Colour fill, track;
};

class SliderTrackColours : public ::testing::TestWithParam<TrackCase>
{
};

TEST_P (SliderTrackColours, FillLeftOfTheThumbTrackRightOfIt)
{
    const auto& c = GetParam();
    SxSliderBase slider ("s");
    slider.setRange (0.0, 1.0, 0.0);
    // Without a text box the track can use the whole width, which puts the value 0.5 near x = 100.
    // The samples at 30 and 170 then fall clearly on either side of it.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setSize (200, 20);
    slider.setSliderEnabled (c.enabled);

    const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    // The 2-px track lies on rows 8 and 9 (half the height less 2).
    EXPECT_EQ (image.getPixelAt (30, 8), c.fill);
    EXPECT_EQ (image.getPixelAt (170, 8), c.track);
    EXPECT_EQ (image.getPixelAt (170, 3).getAlpha(), 0); // nothing above: no thumb picture installed
}

const TrackCase trackCases[] = {
    { "enabled", true, juce::Colour (79, 195, 212), juce::Colour (168, 173, 176) },
    { "disabled", false, juce::Colour (28, 112, 131), juce::Colour (115, 120, 122) },
};

INSTANTIATE_TEST_SUITE_P (States, SliderTrackColours, ::testing::ValuesIn (trackCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SxSliderLookAndFeel, PopupMayGoOnAnySide)
{
    SxSliderBase slider ("s");
    const int all = juce::BubbleComponent::above | juce::BubbleComponent::below | juce::BubbleComponent::left
                  | juce::BubbleComponent::right;
    EXPECT_EQ (getSharedSxSliderLookAndFeel().getSliderPopupPlacement (slider), all);
    // Two calls must give the same object, since sliders hold a pointer to this look-and-feel and
    // don't own it.
    EXPECT_EQ (&getSharedSxSliderLookAndFeel(), &getSharedSxSliderLookAndFeel());
}
} // namespace

namespace
{
struct ThumbCase
{
    const char* name;
    bool enabled;
    juce::uint8 alpha;
};

class SliderThumbPicture : public ::testing::TestWithParam<ThumbCase>
{
protected:
    void SetUp() override
    {
        // Supplies a solid red 38 x 38 picture for the thumb and a null image for other names, so
        // red pixels in the snapshot can come from the thumb alone.
        SxWidgetImages::setLookup ([] (const juce::String& name)
        {
            if (name != "ui_slider_thumb_phone")
                return juce::Image();

            juce::Image thumb (juce::Image::ARGB, 38, 38, true);
            thumb.clear (thumb.getBounds(), juce::Colours::red);
            return thumb;
        });
    }

    // The lookup is static and outlives the fixture. Left in place, it would give later tests a
    // thumb, and the track tests expect none.
    void TearDown() override { SxWidgetImages::setLookup ({}); }
};

TEST_P (SliderThumbPicture, DrawnAtHalfSizeOnTheValue)
{
    const auto& c = GetParam();
    SxSliderBase slider ("s");
    slider.setRange (0.0, 1.0, 0.0);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setSize (200, 40);
    slider.setSliderEnabled (c.enabled);

    const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    const int p = (int) slider.getPositionOfValue (0.5);
    // 19 x 19 centred on (p, 20): from p - 9.5 to p + 9.5
    EXPECT_EQ (image.getPixelAt (p, 20).getRed(), 255);
    // Row 20 lies just below the track on rows 18 and 19, so the alpha read here is the thumb's
    // own: 255 when enabled and about half, 128, when disabled. The red above still reads 255 at
    // half opacity because getPixelAt undoes the premultiplied alpha.
    EXPECT_NEAR (image.getPixelAt (p, 20).getAlpha(), c.alpha, 1);
    // Near the corner of the 19-pixel square, so it fails if the picture is drawn smaller or off
    // centre.
    EXPECT_NEAR (image.getPixelAt (p - 8, 12).getAlpha(), c.alpha, 1);
    EXPECT_EQ (image.getPixelAt (p - 11, 18).getRed(), c.enabled ? 79 : 28); // the track beside it (rows 18, 19)
    EXPECT_EQ (image.getPixelAt (p, 8).getAlpha(), 0);
}

const ThumbCase thumbCases[] = { { "enabled", true, 255 }, { "disabled", false, 128 } };

INSTANTIATE_TEST_SUITE_P (States, SliderThumbPicture, ::testing::ValuesIn (thumbCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SxSliderLookAndFeel, TextBoxIsASmallCentredLabel)
{
    SxSliderBase slider ("s");
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::yellow);
    // The caller owns the label that is returned, hence the unique_ptr. The slider's text colour
    // has to be set before this call, as the label is expected to pick it up.
    std::unique_ptr<juce::Label> box (getSharedSxSliderLookAndFeel().createSliderTextBox (slider));
    ASSERT_NE (dynamic_cast<SxSliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getFont().getHeight(), 11.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::yellow);
    EXPECT_EQ (getSharedSxSliderLookAndFeel().findColour (juce::ColourSelector::labelTextColourId),
               juce::Colours::white);
}
} // namespace
