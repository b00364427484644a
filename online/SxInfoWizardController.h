#pragma once

// A paged picture tour over the main window: one picture per page, a row of
// page dots, previous and next arrows and an optional "More Info..." button.
// A tour that is not forced opens only while its open key in the settings
// reads true (once per user). It lives as a child of the main component and
// deletes itself when closed.

#include "widgets/SxComponent.h"
#include "widgets/SxImageButton.h"

#include <functional>
#include <memory>

class SxInfoWizardControllerEmailThread;

class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public SxFileDropTarget,
                               public juce::TextEditor::Listener
{
public:
    // Builds and shows the tour over the main component, or returns null
    // when it is not to open. The main component owns it as a child.
    static SxInfoWizardController* open (const juce::Array<juce::Image>& pages, const juce::String& name,
                                         bool forceOpen, const juce::String& infoText, int width, int height);

    ~SxInfoWizardController() override;

    static juce::String getOpenKey (const juce::String& name) { return "SxInfoWizardControllerShouldOpen_" + name; }

    // How "More Info..." with the info text "infoPage" opens the product's
    // info page; by default the maker's web server.
    std::function<void()> openInfoPage;

    virtual void layoutShapes();
    virtual void updatePageDots();
    // The sign-up step: sends the address, stores "SxInfoWizardPageSignedUp"
    // and shows "Registered".
    virtual void submitEmail (const juce::String& address);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void closeRequested() override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    int getCurrentPage() const { return currentPage; }
    int getNumPages() const { return pages.size(); }
    static constexpr int barHeight = 35;

private:
    SxInfoWizardController (const juce::Array<juce::Image>& pages, const juce::String& infoText);

    void build (int width, int height);
    void goToPage (int page);
    void close();

    juce::Array<juce::Image> pages;
    int currentPage = 0;
    juce::String infoText;
    juce::Path outline;
    juce::Image currentDot, otherDot;
    std::unique_ptr<SxComponent> dotHolder;
    std::vector<std::unique_ptr<SxImageComponent>> dots;
    std::unique_ptr<SxImageButton> rightButton, leftButton;
    std::unique_ptr<SxThreeImageButton> urlButton;
    bool closing = false;
};
