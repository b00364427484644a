#pragma once

// The picture buttons of the main window's top bar, and the one with a small
// count badge.

#include "widgets/SxImageButton.h"

class SxMainMenuButton : public SxImageButton
{
public:
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxMainMenuButton() override;

    // When set, presses, releases and leaving after a press are reported to
    // the main component.
    bool notifyOnPress = false;

    // True: the button's frame always shows; false: only under the mouse.
    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const { return highlighted; }
    bool isPressed() const { return pressed; }

    SxImageComponent* getIcon() const { return icon.get(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void setFramePictures (float normalOpacity);
    void report();

    bool pressed = false;
    bool highlighted = false;
    std::unique_ptr<SxImageComponent> icon;
};

class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxNotifyButton() override;

    // Stores the count clamped to 0..9 and shows the badge unless it is 0.
    virtual void setCount (int newCount);
    int getCount() const { return count; }

    juce::ImageComponent& getBadge() { return *badge; }
    juce::Label& getNumberLabel() { return *numberLabel; }

private:
    int count = 0;
    std::unique_ptr<juce::Label> numberLabel;
    std::unique_ptr<juce::ImageComponent> badge;
};
