#pragma once

// The framed panel that dialog-like surfaces are drawn in, and its dialog
// flavour.

#include "widgets/SxComponent.h"

class SxPanelComponent : public SxComponent
{
public:
    // noTopBar: no top bar and no title shown; shortBody: the body ends 10 px
    // above the bottom bar. The constructor builds nothing: set the title,
    // then call buildFrame, then add the content on top.
    SxPanelComponent (bool noTopBar, bool shortBody);
    ~SxPanelComponent() override;

    void setTitle (const juce::String& text);
    const juce::String& getTitle() const { return title; }

    virtual void buildFrame();
    virtual void buildTitle (juce::Component* container);

    // Null before buildTitle.
    juce::Label* getTitleLabel() const { return titleLabel; }
    juce::Component* getMainContainer() const { return mainContainer; }

protected:
    // Forgets the children it knows about (after deleteAllChildren).
    void forgetFrame();

private:
    bool noTopBar, shortBody;
    juce::String title;
    juce::Component* mainContainer = nullptr;
    juce::Label* titleLabel = nullptr;
    // The title label of a panel without top bar: made, never shown.
    std::unique_ptr<juce::Label> unshownTitle;
};

class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent();

    // A strip of the centre inset across the top (nothing in the program
    // calls it).
    virtual void buildDialogFrame();
};
