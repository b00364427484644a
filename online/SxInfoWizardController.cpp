/*
 * Shows a picture tour as an overlay on the host's main component and removes it again. A static
 * open call decides from the settings whether to show, then constructs the tour, adds it to the
 * main component, builds its controls and shows the overlay, in that order. Arrow buttons and
 * clicks on the picture change the current page through one function, which keeps arrows, dots and
 * picture in step. Closing detaches the component at once but deletes it in a later message. An
 * entered e-mail address is sent and noted in the settings.
 */
#include "online/SxInfoWizardController.h"

#include "core/properties/SxPropertySet.h"
#include "online/SxNewsletter.h"
#include "online/SxOnlineServices.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxAppHost.h"

namespace
{
juce::Image makeDot (juce::Colour colour)
{
    // The bitmap is twice the 9 by 9 size that build gives each dot. The ellipse leaves a one
    // pixel transparent rim, so its smoothed edge is not cut off.
    juce::Image picture (juce::Image::ARGB, 18, 18, true);
    juce::Graphics g (picture);
    g.setColour (colour);
    g.fillEllipse (1.0f, 1.0f, 16.0f, 16.0f);
    return picture;
}

juce::Image makeArrow (bool pointsRight, float brightness)
{
    juce::Image picture (juce::Image::ARGB, 82, 60, true);
    juce::Graphics g (picture);
    juce::Path arrow;
    // Both triangles mirror each other in the 82 pixel width: 82 - 30 = 52 and 82 - 56 = 26. The
    // picture is twice the 41 by 30 button bounds set in build.
    if (pointsRight)
        arrow.addTriangle (30.0f, 12.0f, 56.0f, 30.0f, 30.0f, 48.0f);
    else
        arrow.addTriangle (52.0f, 12.0f, 26.0f, 30.0f, 52.0f, 48.0f);
    g.setColour (juce::Colour::greyLevel (brightness));
    g.fillPath (arrow);
    return picture;
}

std::unique_ptr<SxImageButton> makeArrowButton (const juce::String& name, bool pointsRight)
{
    auto button = std::make_unique<SxImageButton> (name);
    // Hover and pressed states share the brighter arrow and differ only in opacity, 0.8 against
    // 1.0.
    auto normal = makeArrow (pointsRight, 0.85f), over = makeArrow (pointsRight, 1.0f);
    button->setImages (false, true, true, normal, 1.0f, {}, over, 0.8f, {}, over, 1.0f, {});
    return button;
}
} // namespace

SxInfoWizardController* SxInfoWizardController::open (const juce::Array<juce::Image>& pages, const juce::String& name,
                                                      bool forceOpen, const juce::String& infoText, int width,
                                                      int height)
{
    auto* host = SxAppHost::getInstance();

    if (host == nullptr)
        return nullptr;

    auto* settings = host->getSettingsFile();
    // Without a settings file the tour opens. With one, a missing key counts as true, so a tour
    // name that was never stored opens too.
    const bool shouldOpen = settings == nullptr || readStoredBool (*settings, getOpenKey (name), true);

    if (! shouldOpen && ! forceOpen)
        return nullptr;

    auto* tour = new SxInfoWizardController (pages, infoText);
    sxAddAndMakeVisible (host->getHostComponent(), tour);
    tour->build (width, height);

    if (settings != nullptr)
    {
        // The key is written after a forced opening as well, and already on showing, not on
        // closing.
        settings->setValue (getOpenKey (name), juce::String());
        settings->saveIfNeeded();
    }

    // Modal through the overlay, with the keyboard focus.
    host->showOverlay (tour, false);
    if (tour->isShowing())
        tour->grabKeyboardFocus();
    return tour;
}

SxInfoWizardController::SxInfoWizardController (const juce::Array<juce::Image>& p, const juce::String& text)
    : SxComponent (juce::String()), pages (p), infoText (text)
{
    currentDot = makeDot (juce::Colours::white);
    otherDot = makeDot (juce::Colour::greyLevel (0.45f));
    setWantsKeyboardFocus (true);

    // A default that the owner of the tour can replace after open returns, since it is read only
    // when the button is clicked.
    openInfoPage = [] { SxOnlineServices::openUrl (SxOnlineServices::getServerBase()); };
}

// The dots are children of dotHolder, which is a child of the tour, so both levels are emptied
// before the members are destroyed.
SxInfoWizardController::~SxInfoWizardController()
{
    // Our parts are members, not children to delete.
    if (dotHolder != nullptr)
        dotHolder->removeAllChildren();
    removeAllChildren();
}

void SxInfoWizardController::build (int width, int height)
{
    // The extra 35 equals barHeight, so the page picture keeps the requested height: for 400 the
    // tour is 435 high and paint gives the picture 435 - 35 = 400.
    setBounds ("((effectControlComponent.left) / 2) - 340, ((presetControlComponent.top) / 2) - 230, left + "
               + juce::String ((float) width) + ", top + " + juce::String ((float) height) + " + 35");

    const int n = pages.size();

    if (n > 1)
    {
        // Dots are 9 wide and start every 19 pixels, with no gap after the last. Three pages give
        // 19 * 3 - 10 = 47: dots at 0, 19 and 38, the last ending at 47.
        const int w = 19 * n - 10;
        dotHolder = std::make_unique<SxComponent> ("wizardPageHolderComp");
        addAndMakeVisible (dotHolder.get());
        dotHolder->setBounds (juce::String::formatted ("(parent.width / 2) - (%d / 2), parent.height - %d, left + %d, top + %d",
                                                       w, barHeight, w, barHeight));
    }

    // With one page or none there is no dotHolder, so the loop ends at once and dots stays empty.
    for (int i = 0; i < n && dotHolder != nullptr; ++i)
    {
        auto dot = std::make_unique<SxImageComponent> ("PageButton" + juce::String (i));
        dot->setImage (i == 0 ? currentDot : otherDot);
        dotHolder->addAndMakeVisible (dot.get());
        sxSetBounds (*dot, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
        dots.push_back (std::move (dot));
    }

    rightButton = makeArrowButton ("rightButton", true);
    addAndMakeVisible (rightButton.get());
    sxSetBounds (*rightButton, juce::String::formatted ("parent.width - 51, parent.height - %d, left + 41, top + 30", barHeight));
    rightButton->addListener (this);
    rightButton->setEnabled (n > 1);

    leftButton = makeArrowButton ("leftButton", false);
    addAndMakeVisible (leftButton.get());
    sxSetBounds (*leftButton, juce::String::formatted ("10, parent.height - %d, left + 41, top + 30", barHeight));
    leftButton->addListener (this);
    leftButton->setEnabled (false);

    if (infoText.isNotEmpty())
    {
        urlButton = std::make_unique<SxThreeImageButton> ("urlButton", "More Info...", false);
        addAndMakeVisible (urlButton.get());
        sxSetBounds (*urlButton, juce::String::formatted ("parent.width - 51 - 100 - 10, parent.height - %d, left + 100, top + 23", 31));
        urlButton->addListener (this);
    }

    layoutShapes();
}

void SxInfoWizardController::layoutShapes()
{
    outline.clear();
    // The path is inset by 2 on each side, and the size is held at zero or more for a component
    // that has no bounds yet.
    outline.addRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, getWidth() - 4),
                                 (float) juce::jmax (0, getHeight() - 4), 10.0f);
}

void SxInfoWizardController::resized() { layoutShapes(); }

void SxInfoWizardController::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);
    g.setColour (juce::Colour::greyLevel (0.23f));
    g.fillPath (outline);

    // The range check covers an empty page list, where page 0 does not exist; only the background
    // and the frame are drawn then.
    if (juce::isPositiveAndBelow (currentPage, pages.size()))
        g.drawImage (pages[currentPage], juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(),
                                                                 (float) (getHeight() - barHeight)),
                     juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colours::white);
    // The clip region is still the outline, so only the inner half of the 3 pixel stroke shows.
    g.strokePath (outline, juce::PathStrokeType (3.0f));
}

void SxInfoWizardController::updatePageDots()
{
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setImage ((int) i == currentPage ? currentDot : otherDot);
}

// Does not check the page number; callers pass only a neighbour they have tested against the page
// count.
void SxInfoWizardController::goToPage (int page)
{
    currentPage = page;
    leftButton->setEnabled (currentPage > 0);
    rightButton->setEnabled (currentPage < pages.size() - 1);
    updatePageDots();
    repaint();
}

void SxInfoWizardController::buttonClicked (juce::Button* button)
{
    const int n = pages.size();
    // The inner jmax keeps the upper limit at 0 for an empty list, where n - 1 would be -1.
    currentPage = juce::jlimit (0, juce::jmax (0, n - 1), currentPage);
    // Buttons are told apart by the component names given in build, so a name must be changed in
    // both places.
    const auto name = button != nullptr ? button->getName() : juce::String();

    if (name == "rightButton")
    {
        if (currentPage < n - 1)
            goToPage (currentPage + 1);
    }
    else if (name == "leftButton")
    {
        if (currentPage > 0)
            goToPage (currentPage - 1);
    }
    else if (name == "urlButton")
    {
        // The info text is either the word "infoPage", which calls openInfoPage, or itself the
        // address to open.
        if (infoText == "infoPage")
        {
            if (openInfoPage)
                openInfoPage();
        }
        else
        {
            SxOnlineServices::openUrl (infoText);
        }
    }
}

void SxInfoWizardController::mouseDown (const juce::MouseEvent& e)
{
    // Clicks in the button bar do not turn the page. In a tour 435 high, y above 400 is ignored.
    if (e.y > getHeight() - barHeight)
        return;

    // A click on the last page, or with no pages, closes the tour.
    if (currentPage < pages.size() - 1)
        goToPage (currentPage + 1);
    else
        close();
}

void SxInfoWizardController::closeRequested() { close(); }

// The tour covers the main component, so file drags are passed on to it and its answer is used.
bool SxInfoWizardController::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (auto* host = SxAppHost::getInstance())
        if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (&host->getHostComponent()))
            return target->isInterestedInFileDrag (files);

    return false;
}

// The main component handles the files first; the tour then closes, whether or not it found a
// target.
void SxInfoWizardController::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (auto* host = SxAppHost::getInstance())
        if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (&host->getHostComponent()))
            target->filesDropped (files, x, y);

    close();
}

void SxInfoWizardController::close()
{
    // Hiding the overlay or leaving the modal state may lead back here; the flag makes a second
    // call return, so the deletion is posted only once.
    if (closing)
        return;

    closing = true;

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);

    if (isCurrentlyModal())
        exitModalState (0);

    setVisible (false);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // Deleted once the current message is done (a button of ours may be
    // calling us).
    juce::Component::SafePointer<SxInfoWizardController> self (this);
    // The safe pointer becomes null if the tour is deleted before the message runs, and deleting
    // null does nothing.
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}

void SxInfoWizardController::submitEmail (const juce::String& address)
{
    SubmitEmailThread request (address, SxOnlineServices::getProductName(), "SxInfoWizardControllerEmailThread");
    // run is called directly instead of starting the thread, so the request is made on the calling
    // thread and the setting is stored after it returns.
    request.run();

    if (auto* host = SxAppHost::getInstance())
        if (auto* settings = host->getSettingsFile())
        {
            settings->setValue ("SxInfoWizardPageSignedUp", true);
            settings->saveIfNeeded();
        }

    new SxAlertFadeMessage ("sxInfoWizardFadeMessage", "Registered", 800, this);
}

void SxInfoWizardController::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    submitEmail (editor.getText());
}
