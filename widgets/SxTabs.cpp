/*
 * Switches a layer's panel between pages with a row of icon buttons, and builds the strip of tools
 * with the options of the current one. A click goes from the button row to the page controller,
 * which shows the page and calls back into the row with notification off, so the two stay in step
 * without looping. Pages are added first and the row is laid out afterwards, which also selects
 * the first page. Ownership differs by part: a button passes from its page to the row, pages and
 * tools are borrowed, and a caption bubble deletes itself. A separate switcher at the end fades
 * its own pages according to an index kept elsewhere.
 */
#include "widgets/SxTabs.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// Null while there is no app host, so callers check the result before they attach or measure
// anything.
juce::Component* hostComponent()
{
    if (auto* host = SxAppHost::getInstance())
        return &host->getHostComponent();

    return nullptr;
}

SxToolHost* toolHost()
{
    return SxAppHost::getToolHostInstance();
}

void setPictures (juce::ImageButton& button, const juce::Image& normal, float normalOpacity, const juce::Image& over,
                  float overOpacity, const juce::Image& down, float downOpacity)
{
    // The three flags leave the button's size alone, scale the picture to that size and keep its
    // proportions. The transparent overlay colours mean no tint, so the states differ just by
    // picture and opacity.
    button.setImages (false, true, true, normal, normalOpacity, juce::Colours::transparentBlack, over, overOpacity,
                      juce::Colours::transparentBlack, down, downOpacity, juce::Colours::transparentBlack);
}

// Half the picture's size: the pictures are made for double pixel density.
void sizeToHalfOf (juce::Component& button, const juce::Image& picture)
{
    // Whole-number division drops a half pixel: a picture 49 wide gives a button 24 wide. An
    // invalid picture still gets a button of 24 by 24, big enough to click.
    if (picture.isValid())
        button.setSize (picture.getWidth() / 2, picture.getHeight() / 2);
    else
        button.setSize (24, 24);
}
} // namespace

//==============================================================================
SxTabSegmentButton::SxTabSegmentButton() : juce::ImageButton (juce::String()) {}

// The opacity applies to the idle state alone. With a value below 1 the tab brightens to full
// strength under the mouse, since the over state uses the same picture at 1.0.
void SxTabSegmentButton::showNormalPictures (float normalOpacity)
{
    setPictures (*this, normalImage, normalOpacity, normalImage, 1.0f, downImage, 1.0f);
}

void SxTabSegmentButton::showSelectedPictures()
{
    setPictures (*this, selectedImage, 1.0f, selectedImage, 1.0f, selectedImage, 1.0f);
}

//==============================================================================
SxTabTextAnimationComponent::SxTabTextAnimationComponent() : SxComponent (juce::String())
{
    auto* picture = new juce::ImageComponent();
    picture->setImage (SxWidgetImages::get ("activity-window_small"), juce::RectanglePlacement::stretchToFit);
    picture->setSize (150, 20);
    // The bubble starts fully transparent and showCaption fades it in. It ignores the mouse, so it
    // can't take clicks meant for what lies beneath it.
    picture->setAlpha (0.0f);
    picture->setInterceptsMouseClicks (false, false);

    label = new SxLabel ("SxTabControllerMessageLabel", {});
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setSize (190, 40);
    picture->addAndMakeVisible (label);
    label->setCentrePosition (picture->getWidth() / 2, picture->getHeight() / 2);

    // Held through a safe pointer because the host component becomes its parent and may delete it
    // first; the other methods check it before use.
    bubble = picture;

    if (auto* host = hostComponent())
        host->addAndMakeVisible (picture);
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    // Timers and animations stop before the bubble is deleted, so neither can act on it halfway
    // through. Passing false leaves the components where they are instead of jumping to their end
    // state.
    stopTimer (startHidingTimer);
    stopTimer (deleteTimer);
    animator.cancelAllAnimations (false);

    // The bubble goes with its caption (unless its parent deleted it first).
    if (auto* picture = bubble.getComponent())
    {
        picture->deleteAllChildren();
        delete picture;
    }
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    if (label != nullptr && bubble != nullptr)
        label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::showCaption (int milliseconds)
{
    // Cancels any hide or delete still pending, so a caption shown again during its fade-out is
    // not deleted under the new fade-in.
    animator.cancelAllAnimations (false);
    stopTimer (100);
    stopTimer (startHidingTimer);
    stopTimer (deleteTimer);
    hiding = false;

    if (auto* picture = bubble.getComponent())
        animator.animateComponent (picture, picture->getBounds(), 1.0f, milliseconds, false, 0.5, 0.5, 0);

    // The wait covers the fade-in as well: showCaption (300) starts hiding after 300 + 1000 = 1300
    // ms.
    startTimer (startHidingTimer, milliseconds + hideDelay);
}

void SxTabTextAnimationComponent::hideCaption (int milliseconds)
{
    hiding = true;

    if (auto* picture = bubble.getComponent())
        animator.animateComponent (picture, picture->getBounds(), 0.0f, milliseconds, false, 0.5, 0.5, 0);

    // The 50 ms on top let the fade finish before the object goes. A 300 ms fade deletes at 350
    // ms, so a caption shown with 300 lives about 1650 ms in all.
    startTimer (deleteTimer, milliseconds + 50);
}

void SxTabTextAnimationComponent::timerCallback (int timerID)
{
    // These timers repeat until stopped, so stopping first makes each one fire once. It also has
    // to come before the delete below, after which no member may be touched.
    stopTimer (timerID);

    if (timerID == startHidingTimer)
    {
        hideCaption (300);
    }
    else if (timerID == deleteTimer)
    {
        hiding = false;
        // Because of this the caption must be created with new, and its creator must not keep a
        // plain pointer to it.
        delete this; // nothing may follow
    }
}

// Call it after setText, as the width comes from the label's text, and before showCaption, as the
// fade takes the bubble's current bounds as its target.
void SxTabTextAnimationComponent::showAboveTab (juce::Component* tab, int yOffset)
{
    auto* host = hostComponent();
    auto* picture = bubble.getComponent();

    if (host == nullptr || picture == nullptr || tab == nullptr || label == nullptr)
        return;

    const int w = label->getPreferredWidth();
    // The tab's bounds are relative to its parent, so the parent is the component to convert from.
    const auto tabBounds = host->getLocalArea (tab->getParentComponent(), tab->getBounds());

    // Centres the bubble, text width plus 30, on the tab and then keeps it inside the host. With a
    // host 400 wide, a tab at 360 that is 40 wide and a text of 100, x is 380 - 65 = 315; 315 +
    // 130 passes 400, so x becomes 270. The left edge is checked last and wins when the bubble is
    // wider than the host.
    int x = tabBounds.getX() + tabBounds.getWidth() / 2 - (w + 30) / 2;
    if (x + w + 30 > host->getWidth())
        x = host->getWidth() - (w + 30);
    if (x < 0)
        x = 0;

    const int h = picture->getHeight();
    // With a tab top of 100, an offset of -5 and a height of 20 the bubble starts at 71 and ends
    // at 91, leaving 9 pixels above the tab.
    picture->setBounds (x, tabBounds.getY() + yOffset - h - 4, w + 30, h);
    label->setCentrePosition (picture->getWidth() / 2, picture->getHeight() / 2);
}

//==============================================================================
SxTabSegmentController::SxTabSegmentController() : SxComponent (juce::String()) {}

SxTabSegmentController::~SxTabSegmentController()
{
    clearButtons();
}

void SxTabSegmentController::addButton (SxTabSegmentButton* button)
{
    if (button == nullptr)
        return;

    button->addListener (this);
    // The name is the index the button is about to get, 0 for the first, so it must be set before
    // the add. buttonClicked turns it back into a number.
    button->setName (juce::String (buttons.size()));
    buttons.add (button);
}

void SxTabSegmentController::clearButtons()
{
    // Cleared before the buttons are deleted, so that nothing can reach a deleted button through
    // it.
    selectedButton = nullptr;

    for (auto* button : buttons)
        delete button;

    buttons.clear();

    if (row != nullptr)
    {
        row->removeAllChildren();
        delete row;
        // A null row is what lets layoutButtons build a new one.
        row = nullptr;
    }

    repaint();
}

// Does nothing without buttons or when a row already exists, so buttons added later show up after
// clearButtons and a new layout.
void SxTabSegmentController::layoutButtons()
{
    if (buttons.isEmpty() || row != nullptr)
        return;

    const int count = buttons.size();
    // The width is reckoned from the first button's selected picture, so the tabs are expected to
    // share one size. Three tabs with pictures 48 wide and a spacing of 14 give 3 * 24 + 3 * 14 =
    // 114.
    const int width = count * (buttons[0]->selectedImage.getWidth() / 2) + count * spacing;

    row = new SxComponent (juce::String());
    addAndMakeVisible (row);

    if (centred)
        row->setBounds (juce::String::formatted ("(parent.width / 2) - (%d), 0, left + %d, top + parent.height",
                                                 width / 2, width));
    else
        row->setBounds (juce::String::formatted ("0, 0, left + %d, top + parent.height", width));

    // Half a spacing goes before the first button and half remains after the last. In the example
    // the buttons sit at 7, 45 and 83, and the last ends at 107 of 114. The row needs its bounds
    // by now, since its height centres the buttons vertically.
    int x = spacing / 2;

    for (auto* button : buttons)
    {
        row->addAndMakeVisible (button);
        button->setTopLeftPosition (x, (int) ((row->getHeight() - button->getHeight()) * 0.5));
        x += button->getWidth() + spacing;
    }

    if (selectedButton == nullptr)
        selectedButton = buttons[0];

    row->setVisible (needsTwoTabs && count >= 2);

    // Brings the owner to the first page too, but without storing that choice in the layer, as the
    // user did not make it.
    selectIndex (0, true, false);
}

void SxTabSegmentController::selectIndex (int index, bool notify, bool storeInOwner)
{
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    // The old tab is reset before the new one is set, so choosing the same index again still ends
    // with that tab selected. The selected tab lets clicks through and gets them back when another
    // replaces it.
    if (selectedButton != nullptr)
    {
        selectedButton->showNormalPictures();
        selectedButton->setInterceptsMouseClicks (true, true);
    }

    selectedButton = buttons[index];
    selectedButton->showSelectedPictures();
    selectedButton->setInterceptsMouseClicks (false, false);

    // The owner calls back into this method with notify false, which ends the round trip.
    if (notify && owner != nullptr)
        owner->selectPage (index, storeInOwner);

    repaint();
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (owner == nullptr || button == selectedButton)
        return;

    auto* tab = dynamic_cast<SxTabSegmentButton*> (button);
    if (tab == nullptr || ! buttons.contains (tab))
        return;

    const int index = button->getName().getIntValue();

    // Not deleted here, as the caption's own timers do that. Text, then place, then fade is the
    // order it needs.
    auto* caption = new SxTabTextAnimationComponent();
    lastCaption = caption;
    caption->setText (tab->title);
    caption->showAboveTab (tab, -5);
    caption->showCaption (300);

    selectIndex (index, true, true);
}

juce::Rectangle<int> SxTabSegmentController::getHighlightBounds() const
{
    if (selectedButton == nullptr || row == nullptr || (needsTwoTabs && buttons.size() < 2))
        return {};

    // Half a spacing on either side makes neighbouring highlights meet without a gap: buttons 24
    // wide at 7 and 45 in the row give highlights from 0 to 38 and from 38 to 76.
    return { row->getX() + selectedButton->getX() - spacing / 2, 0, selectedButton->getWidth() + spacing,
             row->getHeight() };
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto highlight = getHighlightBounds();

    if (! highlight.isEmpty())
    {
        g.setColour (highlightColour);
        g.fillRect (highlight);
    }
}

//==============================================================================
SxMainTabComponent::SxMainTabComponent (bool, bool isScrollable)
    // Pages always keep their margins: never full width.
    : SxLayoutComponent (false, isScrollable)
{
    const auto home = SxWidgetImages::get ("icon_tab_home");
    const auto homeDown = SxWidgetImages::get ("icon_tab_home_down");

    tabButton = new SxTabSegmentButton();
    tabButton->setName ("SxHomeTabButton");
    sizeToHalfOf (*tabButton, home);
    setPictures (*tabButton, home, 1.0f, home, 1.0f, homeDown, 1.0f);
    tabButton->normalImage = home;
    tabButton->downImage = homeDown;
    tabButton->selectedImage = homeDown;
    // The title is still empty at this point; setName fills in both the page's and the button's.
    tabButton->title = title;
}

SxMainTabComponent::~SxMainTabComponent()
{
    if (! tabButtonHandedOver)
        delete tabButton;
}

SxTabSegmentButton* SxMainTabComponent::handOverTabButton()
{
    // From here on neither the destructor nor setHomeButton deletes the button.
    tabButtonHandedOver = true;
    return tabButton;
}

void SxMainTabComponent::setHomeButton (const juce::Image& normal, const juce::Image& down,
                                        const juce::Image& selected)
{
    // A button the tab bar took over stays the tab bar's.
    if (! tabButtonHandedOver)
        delete tabButton;

    // The new button belongs to the page again until it is handed over, whatever became of the
    // previous one.
    tabButtonHandedOver = false;
    tabButton = new SxTabSegmentButton();
    tabButton->setName ("SxHomeTabButton");
    sizeToHalfOf (*tabButton, normal);
    tabButton->normalImage = normal;
    tabButton->downImage = down;
    tabButton->selectedImage = selected;
    tabButton->showNormalPictures (0.9f);

    title = {};
    tabButton->title = {};
}

void SxMainTabComponent::setName (const juce::String& newName)
{
    SxLayoutComponent::setName (newName);
    title = newName;

    if (tabButton != nullptr && ! tabButtonHandedOver)
        tabButton->title = newName;
    else if (tabButton != nullptr)
        tabButton->title = newName;
}

void SxMainTabComponent::addMarkedItem (juce::Component* component)
{
    // Remembered before the layout is checked, so the component is recorded even when there is no
    // layout to put it in.
    remember (component);

    if (auto* layout = getLayout())
        layout->addMarkedItem (component);
}

void SxMainTabComponent::addThreeItemRow (juce::Component* a, juce::Component* b, juce::Component* c,
                                          bool ownPosition)
{
    remember (a);
    remember (b);
    remember (c);

    if (auto* layout = getLayout())
        layout->addThreeItemRow (a, b, c, ownPosition);
}

juce::Component* SxMainTabComponent::findSlider (const juce::String& text)
{
    if (auto* layout = getLayout())
        return layout->findSlider (text);

    return nullptr;
}

//==============================================================================
SxMainTabController::SxMainTabController() : SxComponent (juce::String()) {}

SxMainTabController::~SxMainTabController()
{
    // The pages belong to their layers.
    removeAllChildren();
}

void SxMainTabController::clearPages()
{
    removeAllChildren();
    pages.clear();

    if (tabBar != nullptr)
        tabBar->clearButtons();

    // Without this reset, selecting index 0 after a refill would look like no change and the new
    // first page would stay transparent.
    selectedIndex = -1;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;

    pages.add (page);
    addAndMakeVisible (page);
    page->setName (page->title);
    sxSetBounds (*page, "0, 0, parent.width, parent.height");
    // Pages lie on top of each other at full size and are told apart by opacity; selectPage raises
    // the chosen one to 1. Without a tab bar the page keeps its button and deletes it itself.
    page->setAlpha (0.0f);

    if (tabBar != nullptr)
        tabBar->addButton (page->handOverTabButton());
}

void SxMainTabController::layoutTabBar()
{
    if (tabBar != nullptr)
        tabBar->layoutButtons();
}

void SxMainTabController::selectPage (int index, bool storeInOwner)
{
    // Selecting the shown page again does nothing, so the layer and the page callback hear about
    // real changes alone.
    if (index == selectedIndex || ! juce::isPositiveAndBelow (index, pages.size()))
        return;

    if (tabBar != nullptr)
        tabBar->selectIndex (index, false, false);

    // On the first selection the index is -1, for which the array returns null, so there is no
    // page to hide.
    if (auto* previous = pages[selectedIndex])
        previous->setAlpha (0.0f);

    auto* page = pages[index];
    page->setAlpha (1.0f);
    selectedIndex = index;

    if (storeInOwner && pageOwnerLayer != nullptr)
        pageOwnerLayer->setActiveTabIndex (index);

    if (page->pageCallback != nullptr)
        page->pageCallback->pageShown (page);
}

void SxMainTabController::selectPageComponent (juce::Component* page)
{
    // A component of another type casts to null, which addPage keeps out of the list, so the index
    // is -1 and the call is ignored.
    const int index = pages.indexOf (dynamic_cast<SxMainTabComponent*> (page));

    if (index < 0 || index == selectedIndex)
        return;

    selectPage (index, true);
}

//==============================================================================
SxToolTabController::SxToolTabController (SxTabLayerManager* manager)
    : SxComponent (juce::String()), layerManager (manager)
{
}

SxToolTabController::~SxToolTabController()
{
    releaseBorrowedChildren();
}

void SxToolTabController::emptyOptionsContainer()
{
    if (optionsContainer != nullptr)
        optionsContainer->removeAllChildren();
}

void SxToolTabController::releaseBorrowedChildren()
{
    emptyOptionsContainer();

    // Each shown tool is dereferenced here, so it must still exist when the strip lets go of it.
    // The parent and callback checks leave alone a tool that something else has taken over
    // meanwhile.
    for (auto* tool : shownTools)
    {
        if (tool->getParentComponent() == this)
            removeChildComponent (tool);

        if (tool->secondToolCallback == this)
            tool->secondToolCallback = nullptr;
    }

    shownTools.clear();
}

// Picks the current tool in steps. One no longer on offer is dropped, and an unselected one gives
// way to the layer's own current tool. If none is left, the host's pan tool is next and then the
// layer's first tool. Layer tools count in this choice even when includeLayerTools keeps them out
// of the strip.
void SxToolTabController::rebuildTools (bool includeLayerTools, bool showToolOptions)
{
    // 1. Out with the old strip: the tools and their options survive.
    releaseBorrowedChildren();
    // Deletes what the strip made itself, so the borrowed tools must be out by now. The container
    // and the cover are among the deleted children; their pointers are cleared or setEnabled would
    // delete the cover twice.
    deleteAllChildren();
    optionsContainer = nullptr;
    blockingComponent = nullptr;

    auto* host = toolHost();
    const auto globalTools = host != nullptr ? host->getGlobalTools() : juce::Array<SxTool*>();

    // Layer tools take part when exactly one layer is selected; with none or several, the global
    // tools stand alone.
    SxTabLayer* layer = nullptr;
    if (layerManager != nullptr && layerManager->getSelectedLayers().size() == 1)
        layer = layerManager->getSelectedLayer();

    const auto layerTools = layer != nullptr ? layer->getTools() : juce::Array<SxTool*>();

    // 2.
    if (globalTools.isEmpty() && layerTools.isEmpty())
        return;

    // 3.
    if (! globalTools.contains (currentTool) && ! layerTools.contains (currentTool))
        currentTool = nullptr;

    // 4.
    if (layer != nullptr)
        if (auto* layerCurrent = layer->getCurrentTool())
            if (currentTool == nullptr || ! currentTool->isSelected())
                currentTool = layerCurrent;

    // 5.
    if (currentTool == nullptr)
    {
        currentTool = host != nullptr ? host->getPanTool() : nullptr;

        if (currentTool == nullptr && ! layerTools.isEmpty())
            currentTool = layerTools.getFirst();
    }

    // 6.
    int x = 0;
    // Each tool takes 24 pixels and a gap of 15, so they start at 0, 39, 78 and so on. A null tool
    // uses up no slot. After three tools x is 117, which puts the divider at 120 and the options
    // at 140.
    const auto place = [this, &x] (SxTool* tool)
    {
        if (tool == nullptr)
            return;

        addAndMakeVisible (tool);
        shownTools.add (tool);
        tool->secondToolCallback = this;
        sxSetBounds (*tool, juce::String::formatted ("%d, 3, left + 24, top + 24", x));
        x += 39;
    };

    for (auto* tool : globalTools)
        place (tool);

    if (includeLayerTools)
        for (auto* tool : layerTools)
            place (tool);

    // 7.
    auto* divider = new juce::ImageComponent();
    divider->setImage (SxWidgetImages::get ("icon_vert_divider"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (divider);
    sxSetBounds (*divider, juce::String::formatted ("%d, 3, left + 2, top + 23", x + 3));

    // 8.
    optionsContainer = new SxComponent ("toolInsideUIComponent");
    addChildComponent (optionsContainer);
    optionsContainer->setBounds (juce::String::formatted ("%d, 0, left + parent.width, top + 24 + 3", x + 23));
    // Hidden options are still attached below, so the container can be shown later without a
    // rebuild.
    optionsContainer->setVisible (showToolOptions);

    // 9.
    if (currentTool != nullptr)
    {
        if (host != nullptr)
            host->setActiveTool (currentTool);

        if (auto* options = currentTool->getToolUIComponent())
            optionsContainer->addAndMakeVisible (options);
    }
}

void SxToolTabController::toolSelectionChanged (SxTool* tool, bool selected)
{
    // Emptied for a deselection as well, so when tools change the old one must report before the
    // new one, or the new options are taken out again.
    emptyOptionsContainer();

    if (! selected || tool == nullptr)
        return;

    // A layer's tool shows its options but is not kept as the current tool here; the next rebuild
    // asks the layer for it.
    if (auto* host = toolHost(); host != nullptr && host->getGlobalTools().contains (tool))
        currentTool = tool;

    if (optionsContainer != nullptr)
        if (auto* options = tool->getToolUIComponent())
            optionsContainer->addAndMakeVisible (options);
}

void SxToolTabController::setEnabled (bool shouldBeEnabled)
{
    // An old cover goes first, so disabling twice leaves one cover and enabling leaves none.
    if (blockingComponent != nullptr)
    {
        delete blockingComponent;
        blockingComponent = nullptr;
    }

    if (! shouldBeEnabled)
    {
        blockingComponent = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingComponent);
        blockingComponent->setBounds ("0, 0, left + parent.width, top + parent.height");
        blockingComponent->toFront (false);
    }

    juce::Component::setEnabled (shouldBeEnabled);
}

//==============================================================================
SxTabController::SxTabController (int* selectedIndexSource)
    : SxComponent (juce::String()), selectedIndex (selectedIndexSource)
{
}

SxTabController::~SxTabController()
{
    stopTimer (fadeInTimer);
    animator.cancelAllAnimations (false);
}

int SxTabController::selected() const
{
    // Without a source the first page counts as selected.
    return selectedIndex != nullptr ? *selectedIndex : 0;
}

SxLayoutComponent* SxTabController::addPage()
{
    auto* page = new SxLayoutComponent (true, false);
    pages.add (page);
    addAndMakeVisible (page);
    page->setBounds (getLocalBounds());
    // Stays transparent until showSelectedPage picks it, even when it is the first page.
    page->setAlpha (0.0f);
    return page;
}

void SxTabController::showSelectedPage()
{
    const int index = selected();

    if (index == shownIndex || ! juce::isPositiveAndBelow (index, pages.size()))
        return;

    if (auto* shown = pages[shownIndex])
        animator.animateComponent (shown, shown->getBounds(), 0.0f, 200, false, 0.5, 0.5, 0);

    // Set before the fade-in begins, as timerCallback looks the page up when it fires. If the
    // selection changes again during the wait, the newest page is the one that fades in. The 210
    // ms leave 10 ms after the 200 ms fade-out.
    shownIndex = index;
    startTimer (fadeInTimer, 210);
}

void SxTabController::timerCallback (int timerID)
{
    stopTimer (timerID);

    if (timerID == fadeInTimer)
        if (auto* page = pages[shownIndex])
            animator.animateComponent (page, page->getBounds(), 1.0f, 200, false, 0.5, 0.5, 0);
}

void SxTabController::resized()
{
    for (auto* page : pages)
        page->setBounds (getLocalBounds());
}

void SxTabController::update()
{
    for (auto* page : pages)
        page->update();

    auto* page = pages[selected()];
    const auto expression = getBoundsExpression();

    if (page == nullptr || expression.isEmpty())
        return;

    // The expression's last top-level part is its bottom.
    int depth = 0, lastComma = -1;
    // Commas inside brackets separate function arguments, not edges, so those at depth 0 alone
    // count.
    for (int i = 0; i < expression.length(); ++i)
    {
        const auto c = expression[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
            lastComma = i;
    }

    if (lastComma < 0)
        return;

    page->getLayout()->measureHeight (true);
    // Keeps everything up to the last edge and replaces that one: "0, 0, left + 300, top + 40"
    // with a stack 120 high becomes "0, 0, left + 300, top + 120". The height is measured just
    // before it is read.
    setBounds (expression.substring (0, lastComma + 1) + " top + " + juce::String (page->getLayout()->totalHeight));
}
