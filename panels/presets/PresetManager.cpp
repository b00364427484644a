/*
 * Builds and drives a preset browser that slides in and out at the lower edge of its parent: a tab
 * row over a list of preset pictures, with a category row above them when there is a choice. The
 * host supplies the layer prototypes and the mode, the owner receives the user's choices, and both
 * are read while the panel is being built. A click on a row comes in through tabChosen and reaches
 * the owner at once, or through a timer when the row has to scroll first. Sliding is split in the
 * same way: slide starts the animation and timerCallback fixes the final position and stores the
 * state.
 */
#include "panels/presets/PresetManager.h"

#include "core/support/SxAppServices.h"
#include "layers/stack/Layer.h"
#include "panels/presets/PresetPictures.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"

namespace
{
// The pending choices of the last row click that needed a scroll (one for
// the program, like the rows' timers).
int pendingTab = 0;
// Written by tabChosen just before it starts the category timer and read when that timer fires. A
// further click that scrolls replaces the index and restarts the wait.
int pendingCategory = 0;

const char* const openedKey = "PresetManagerOpened";
// The four values are edges, not sizes: in a parent 600 high the arrow runs from 567 to 597,
// leaving 3 pixels below it. Building the arrow and both slide directions share this string so
// that it returns to the same place.
const char* const showArrowBounds = "0, parent.height - 33, left + 41, top + 30";

// Gives null when there is no application host, so callers have to test the result before adding
// the show arrow to it.
juce::Component* mainComponent()
{
    auto* appHost = SxAppHost::getInstance();
    return appHost != nullptr ? &appHost->getHostComponent() : nullptr;
}

// The normal picture is passed for the resting and the hovered state alike, so only a press
// changes the look. The caller must give the button a parent, and the name matters because
// buttonClicked tells the buttons apart by it.
SxImageButton* makeButton (const juce::String& name, const juce::Image& normal, const juce::Image& down,
                           bool keepProportions)
{
    auto* button = new SxImageButton (name);
    button->setImages (false, true, keepProportions, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                       juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    return button;
}

SxColorComponent* makeColour (juce::uint8 grey)
{
    auto* c = new SxColorComponent();
    c->setColour (SxPixel (255, grey, grey, grey));
    return c;
}
} // namespace

// No children are made here. The layout depends on host and owner, so both have to be set before
// the first call that builds.
PresetManager::PresetManager()
    : SxComponent (juce::String())
{
}

PresetManager::~PresetManager()
{
    // Timers stop first because their callbacks use the owner, the animator and the arrow.
    // Cancelling with false leaves animated components where they are instead of jumping them to
    // their targets.
    stopAllTimers();
    animator.cancelAllAnimations (false);

    // The show arrow belongs to the main component and may outlive us.
    if (auto* arrow = showArrow.getComponent())
        arrow->removeListener (this);

    // The children go while this is still whole: their teardown must not
    // report to a half-destroyed panel (a scroller tells its callback when
    // its content goes).
    for (auto* scroller : { tabScroller, categoryScroller })
        if (scroller != nullptr)
            scroller->scrollerCallback = nullptr;
    if (list != nullptr)
        list->callback = nullptr;

    // The pointers are cleared before the children are deleted, so that a callback arriving during
    // the teardown meets null and returns. The show arrow is not a child of this panel and is not
    // deleted here.
    list = nullptr;
    tabRow = nullptr;
    tabScroller = categoryScroller = nullptr;
    categoryRow = nullptr;
    tabContent = mainArea = tabRowParent = categoryRowParent = nullptr;
    leftArrow = rightArrow = hideArrowButton = addButton = removeButton = randomizeButton = nullptr;
    changeCategoryButton = nullptr;
    background = nullptr;
    deleteAllChildren();
}

// Starts at 0 and keeps the last stored index after the timer has used it, so the value does not
// tell whether a choice is still waiting.
int PresetManager::getPendingTab()
{
    return pendingTab;
}

int PresetManager::getPendingCategory()
{
    return pendingCategory;
}

//==============================================================================
bool PresetManager::canChooseCategory()
{
    // At least two categories are needed for a choice. A true result also guarantees that owner is
    // set, which buildPanel relies on. A missing host does not rule the choice out.
    if (owner == nullptr || owner->getCategoryNames().size() < 2)
        return false;

    return host == nullptr || ! (host->isHost (2) || host->isHost (9) || host->isHost (10));
}

juce::File PresetManager::getEffectPresetsFolder()
{
    return getSxProductDataFolder().getChildFile ("EffectPresets");
}

juce::File PresetManager::getCurrentPresetFolder()
{
    const auto folder = getEffectPresetsFolder();

    // Layers mode, a missing host and a missing first layer all give the common folder; otherwise
    // it is the subfolder named after the first user layer's family.
    if (host == nullptr || host->isLayersMode())
        return folder;

    auto* first = host->getFirstUserLayer();
    return first != nullptr ? folder.getChildFile (first->getFamilyName()) : folder;
}

juce::File PresetManager::getLayerPresetsFolder()
{
    // An empty File means that layer presets do not apply. A missing host counts as layers mode,
    // as it does in buildPanel.
    if (host != nullptr && ! host->isLayersMode())
        return {};

    return getSxProductDataFolder().getChildFile ("Layer_Presets");
}

void PresetManager::deliverRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes& picture)
{
    // A picture that arrives before the list exists is dropped and not kept for a later build.
    if (list != nullptr)
        list->cacheRenderedPreview (presetFile, picture);
}

void PresetManager::forgetRenderedPreview (const juce::File& presetFile)
{
    if (list != nullptr)
        list->forgetRenderedPreview (presetFile);
}

juce::StringArray PresetManager::getTabNames()
{
    juce::StringArray names;

    // A null prototype adds an empty name instead of being skipped, so that each position in the
    // result still matches the index familyOfPrototype takes.
    if (host != nullptr)
        for (auto* prototype : host->getCurrentCategoryPrototypes())
            names.add (prototype != nullptr ? prototype->getTypeName() : juce::String());

    return names;
}

juce::String PresetManager::familyOfPrototype (int index)
{
    if (host == nullptr)
        return {};

    const auto prototypes = host->getCurrentCategoryPrototypes();
    auto* prototype = prototypes[index];
    return prototype != nullptr ? prototype->getFamilyName() : juce::String();
}

//==============================================================================
void PresetManager::setTitleText (const juce::String& text)
{
    // Only a background that is an SxPanelComponent can show a title. For another type, or before
    // the panel is built, the cast gives null and the text is ignored.
    if (auto* panel = dynamic_cast<SxPanelComponent*> (static_cast<juce::Component*> (background)))
        panel->setTitle (text);
}

void PresetManager::selectCategoryTile (int index)
{
    if (categoryRow == nullptr || categoryRow->getTile (index) == nullptr)
        return;

    categoryRow->selectSegment (index);

    if (owner != nullptr)
        setTitleText (owner->getCategoryNames()[index]);

    // The list's family is looked up in the host's current category, so the host must have
    // switched to the new category before this runs.
    buildTabs();
    centreTile (*categoryRow, *categoryRow->getTile (index));
}

void PresetManager::selectTabByName (const juce::String& name)
{
    if (! isBuilt())
        buildOrRefresh();

    const auto texts = getTabTexts();
    // The loop does not stop at the first match: if several tabs share the name, each is selected
    // in turn and the last one stays. An unknown name leaves the selection alone.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i] == name)
            selectTab (i);
}

void PresetManager::selectTab (int index)
{
    if (! isBuilt())
        buildOrRefresh();

    if (tabRow == nullptr || list == nullptr)
        return;

    tabRow->selectSegment (index);
    // rebuild takes no arguments, so the family has to be stored in the list before the call.
    list->familyName = familyOfPrototype (index);
    list->rebuild();
}

void PresetManager::buildOrRefresh()
{
    // On a panel that exists, only the list is reloaded, for the tab now selected; the tabs
    // themselves stay as they are. New tabs need buildTabs.
    if (isBuilt())
    {
        list->familyName = familyOfPrototype (tabRow->getSelectedIndex());
        list->rebuild();
        return;
    }

    BuildOptions options;
    options.tabTexts = getTabTexts();
    options.list = std::make_unique<PresetImageList> ("presetImageList", false);
    buildPanel (std::move (options));
}

//==============================================================================
void PresetManager::centreInParent (juce::Component& scroller, int contentWidth, bool narrower)
{
    const auto height = juce::String (scroller.getHeight());

    // Content 178 wide in a parent of 400 gives a left edge of 111 and a right edge of 289. Wider
    // content gets a scroller that fills the parent and moves the content inside it. The
    // expression keeps following the parent, but the content width and height are fixed numbers in
    // it.
    if (narrower)
        sxSetBounds (scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (contentWidth)
                                   + ", top + " + height);
    else
        sxSetBounds (scroller, "0, 0, left + parent.width, top + " + height);
}

void PresetManager::setTabScrollerExpression()
{
    // The content width goes into the expression as a number, so this has to run again whenever
    // the number of tabs changes.
    if (tabContent != nullptr && tabScroller != nullptr && tabRowParent != nullptr)
        centreInParent (*tabScroller, tabContent->getWidth(), tabContent->getWidth() < tabRowParent->getWidth());
}

void PresetManager::addTabRow (const juce::StringArray& texts, bool withCategories)
{
    tabRow = new PresetSegmentController (true);
    tabRow->setName ("presetSegmentController");
    tabContent->addAndMakeVisible (tabRow);
    sxSetBounds (*tabRow, "0, 0, left + parent.width, top + parent.height");
    tabRow->callback = this;

    for (int i = 0; i < texts.size(); ++i)
    {
        const bool last = i == texts.size() - 1;
        const auto normal = PresetPictures::tab (last, false, withCategories);
        tabRow->addSegment (normal, normal, PresetPictures::tab (last, true, withCategories), texts[i]);
    }

    tabRow->layoutSegments();
    tabRow->toFront (false);
    // Five tiles of 90 make the content 450 wide. The row was given bounds relative to its parent
    // and so takes the same width.
    tabContent->setSize (tabRow->getTileWidth() * texts.size(), tabHeight);
}

void PresetManager::buildTabs()
{
    if (tabContent == nullptr)
        return;

    // The member is emptied before the old row is deleted, so nothing called meanwhile can reach a
    // dying row through it.
    if (auto* old = std::exchange (tabRow, nullptr))
    {
        tabContent->removeChildComponent (old);
        delete old;
    }

    addTabRow (getTabTexts(), canChooseCategory());
    setTabScrollerExpression();

    // The new row has its own selection, so the list is reloaded to match it.
    buildOrRefresh();
}

// Creates all children without removing earlier ones, so it may run only once per panel. The
// layout follows from three conditions: whether categories can be chosen, whether the host is in
// layers mode, and whether the caller asked for the category variant.
void PresetManager::buildPanel (BuildOptions options)
{
    const bool categories = canChooseCategory();
    const bool layersMode = host == nullptr || host->isLayersMode();
    const auto th = juce::String (tabHeight);

    background = makeColour (77);
    addAndMakeVisible (background);
    background->setBounds ("0, 0, left + parent.width, top + parent.height");

    if (categories)
    {
        auto* categoryStrip = makeColour (65);
        background->addAndMakeVisible (categoryStrip);
        categoryStrip->setBounds ("0, 0, left + parent.width, top + 30");
    }

    auto* main = new SxComponent (juce::String());
    mainArea = main;
    main->setComponentID ("mainInsideComponent");
    addAndMakeVisible (main);
    main->setBounds (categories ? "0, 30, left + parent.width, top + parent.height"
                                : "0, 0, left + parent.width, top + parent.height");

    auto* rowParent = new SxComponent (juce::String());
    tabRowParent = rowParent;
    rowParent->setComponentID ("scrollerParent");
    main->addAndMakeVisible (rowParent);
    // In a parent 900 wide the tabs span 30 to 870 in the category variant, the full width with a
    // category row, and 60 to 690 otherwise. The last case leaves room for the right scroll arrow
    // up to 720 and for the buttons, which start at 750.
    if (options.categoryVariant && categories)
        rowParent->setBounds ("30, 0, left + parent.width-60, top + " + th);
    else if (categories)
        rowParent->setBounds ("0, 0, left + parent.width, top + " + th);
    else
        rowParent->setBounds ("60, 0, left + parent.width-60-210, top + " + th);

    tabScroller = new SxScroller ("PresetScroller");
    rowParent->addAndMakeVisible (tabScroller);
    tabScroller->addMouseListener (this, true);
    tabScroller->setComponentID ("PresetScrollerComponent");
    sxSetBounds (*tabScroller, "0, 0, left + parent.width, top + " + th);
    tabScroller->setScrollBarsShown (false, true);
    tabScroller->setScrollBarThickness (0);
    tabScroller->horizontal = true;
    // From here on scrollerMoved can be called. It returns early until both scroll arrows exist.
    tabScroller->scrollerCallback = this;

    auto* content = new SxComponent (juce::String());
    tabContent = content;
    // A starting width only; addTabRow replaces it with the width of all tabs.
    content->setSize (32, tabHeight);
    content->setVisible (true);

    auto* stripPicture = new juce::ImageComponent (juce::String());
    stripPicture->setImage (PresetPictures::strip (categories), juce::RectanglePlacement::stretchToFit);
    main->addAndMakeVisible (stripPicture);
    sxSetBounds (*stripPicture, "0, 0, left + parent.width, top + " + th);

    leftArrow = makeButton ("leftArrowButton", PresetPictures::scrollArrow (false, false),
                            PresetPictures::scrollArrow (false, true), true);
    rightArrow = makeButton ("rightArrowButton", PresetPictures::scrollArrow (true, false),
                             PresetPictures::scrollArrow (true, true), true);
    main->addAndMakeVisible (leftArrow);
    main->addAndMakeVisible (rightArrow);
    // Both arrows are placed by the component ID given to the row's parent above, so changing that
    // ID would break these expressions.
    sxSetBounds (*leftArrow, "scrollerParent.left - 30, 0, left + 30, top + " + th);
    sxSetBounds (*rightArrow, "scrollerParent.right, 0, left + 30, top + " + th);
    leftArrow->addListener (this);
    rightArrow->addListener (this);
    leftArrow->setVisible (false);

    // Ownership passes from the options to the component tree here. The host and the callback are
    // set before the first rebuild.
    list = options.list.release();
    main->addAndMakeVisible (list);
    list->callback = this;
    list->host = host;
    list->setBounds ("0, 28, left + parent.width, top + 113");
    // Only the category variant takes its first family from the tab texts. Otherwise the name
    // comes from familyOfPrototype when a tab is selected or the list is refreshed.
    if (options.tabTexts.size() > 0 && options.categoryVariant)
        list->familyName = options.tabTexts[0];
    list->rebuild();

    addTabRow (options.tabTexts, categories);

    // Tabs that fit without scrolling are centred and need no arrows. Otherwise the right arrow
    // stays visible and the left one hidden, as suits a row that starts at its left end.
    if (content->getWidth() < rowParent->getWidth())
    {
        setTabScrollerExpression();
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
    }

    tabScroller->setViewedComponent (content, true);
    tabScroller->toFront (false);
    // The strip picture was added after the row's parent and would cover the tabs if they were not
    // brought forward.
    rowParent->toFront (false);
    tabScroller->setScrollBarThickness (0);
    // The scroller also listens to the content and everything nested in it, so it hears mouse
    // events that land on a tile.
    content->addMouseListener (tabScroller, true);

    // The tab row is hidden but still built, because buildOrRefresh asks it for the selected
    // index. The caption takes its place, 80 wide and centred: 410 to 490 in a width of 900.
    if (layersMode && ! options.categoryVariant)
    {
        rowParent->setVisible (false);
        auto* caption = new SxLabel ("PRESETS", "PRESETS");
        caption->setFont (juce::Font (15.0f));
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
        main->addAndMakeVisible (caption);
        sxSetBounds (*caption, "parent.width / 2 - 40, 0, left + 80, 30");
    }

    const auto hidePicture = PresetPictures::hideArrow (categories);
    hideArrowButton = makeButton ("presetArrowDownButton", hidePicture, hidePicture, true);
    addAndMakeVisible (hideArrowButton);
    sxSetBounds (*hideArrowButton, categories ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30");
    hideArrowButton->setTooltip ("Click to hide the Style Browser.");
    hideArrowButton->addListener (this);

    if (categories && options.categoryVariant)
    {
        auto* change = new SxRoundRectangleButton ("changeAppButton", "Change App",
                                                   "Choose which application you would like to use.", 0.0f,
                                                   SxPixel (255, 79, 195, 212), SxPixel (255, 129, 129, 129),
                                                   SxPixel (255, 49, 49, 49), SxPixel (255, 59, 59, 59));
        changeCategoryButton = change;
        addAndMakeVisible (change);
        sxSetBounds (*change, "50, 3, left + 120, top + 22");
        change->addListener (this);
        // Stays disabled until setEnabled switches it on together with the other buttons.
        change->setEnabled (false);
    }
    else if (categories)
    {
        auto* rowHolder = makeColour (77);
        categoryRowParent = rowHolder;
        rowHolder->setComponentID ("appSelectionScrollerParent");
        background->addAndMakeVisible (rowHolder);
        rowHolder->setBounds ("60, 0, left + parent.width-60-200, top + 30");

        categoryScroller = new SxScroller ("appSelectionScroller");
        categoryScroller->setComponentID ("appSelectionScroller");
        rowHolder->addAndMakeVisible (categoryScroller);
        // Fills its holder for now; the next resized centres it if the row is narrower.
        sxSetBounds (*categoryScroller, "0, 0, left + parent.width, top + 30");
        categoryScroller->addMouseListener (this, true);
        categoryScroller->setScrollBarsShown (false, true);
        categoryScroller->horizontal = true;
        categoryScroller->scrollerCallback = this;

        // No null test is needed, because canChooseCategory is true only with an owner.
        const auto names = owner->getCategoryNames();
        categoryRow = new PresetSegmentController (true);
        categoryRow->setName ("appSelectionSegmentController");
        categoryRow->selectedLabelColour = juce::Colour (72, 72, 72);
        categoryRow->normalLabelColour = juce::Colours::white;
        // Each category gets 89 pixels, so three names make a row of 267.
        categoryRow->setSize (89 * names.size(), 30);
        categoryRow->callback = this;

        for (int i = 0; i < names.size(); ++i)
        {
            const bool last = i == names.size() - 1;
            const auto normal = PresetPictures::categoryTile (last, false);
            categoryRow->addSegment (normal, normal, PresetPictures::categoryTile (last, true), names[i]);
        }

        categoryRow->layoutSegments();
        categoryScroller->setViewedComponent (categoryRow, true);
        categoryRow->toFront (false);
        categoryScroller->toFront (false);
        rowHolder->toFront (false);
        categoryScroller->setScrollBarThickness (0);
        categoryRow->addMouseListener (categoryScroller, true);
    }

    // The arrow sits outside the panel because it must be reachable once the panel has slid out of
    // view. Without a main component none is made, and later uses test for that.
    if (auto* mainComp = mainComponent())
    {
        const auto picture = PresetPictures::showArrow();
        auto* arrow = makeButton ("upArrowButton", picture, picture, true);
        arrow->setAlpha (1.0f);
        arrow->setTooltip ("Click to show the Style Browser.");
        arrow->addListener (this);
        mainComp->addAndMakeVisible (arrow);
        sxSetBounds (*arrow, showArrowBounds);
        showArrow = arrow;
    }

    const bool swap = categories;
    // With categories the two pictures change places: the resting button gets the one drawn for
    // pressed, and a press shows the other.
    const auto addPicture = [swap] (PresetPictures::Button which, bool pressed)
    { return PresetPictures::button (which, swap ? ! pressed : pressed); };

    addButton = makeButton ("addPresetButton", addPicture (PresetPictures::Button::add, false),
                            addPicture (PresetPictures::Button::add, true), true);
    addAndMakeVisible (addButton);
    // In a panel 900 wide the buttons lie at 750 to 794 (randomize), 797 to 841 (add) and 845 to
    // 889 (remove). Moving one means checking the gaps of 3 and 4 pixels between them.
    sxSetBounds (*addButton, "parent.width - 103, -8, left + 44, top + 44");
    addButton->setTooltip ("Save Preset. This saves the current settings to a file located in the 'Style Browser' "
                           "and allows you to apply the settings to future projects.");
    addButton->addListener (this);

    removeButton = makeButton ("removePresetButton", addPicture (PresetPictures::Button::remove, false),
                               addPicture (PresetPictures::Button::remove, true), true);
    addAndMakeVisible (removeButton);
    sxSetBounds (*removeButton, "parent.width - 55, -8, left + 44, top + 44");
    removeButton->setTooltip ("Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use "
                              "them to delete. If you delete a default preset (one that came with the app), go to "
                              "the File menu in Preferences and choose 'Rebuild Default Presets'.");
    removeButton->addListener (this);

    randomizeButton = makeButton ("randomizeEffectButton", addPicture (PresetPictures::Button::randomize, false),
                                  addPicture (PresetPictures::Button::randomize, true), true);
    addAndMakeVisible (randomizeButton);
    sxSetBounds (*randomizeButton, "parent.width - 150, -8, left + 44, top + 44");
    randomizeButton->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the "
                                 "adjust settings.");
    randomizeButton->addListener (this);
    randomizeButton->setAlwaysOnTop (true);

    const int prototypeCount = host != nullptr ? host->getCurrentCategoryPrototypes().size() : 0;
    // With a single prototype, in layers mode and in the category variant there is no randomizing.
    // A missing host is covered by layersMode.
    if (options.categoryVariant || layersMode || prototypeCount == 1)
        randomizeButton->setVisible (false);
}

//==============================================================================
void PresetManager::setEnabled (bool flag)
{
    // The hide and show arrows are left out, so the panel can still be slid away while the rest is
    // disabled. The null tests allow calls before the build.
    for (juce::Component* c : { (juce::Component*) addButton, (juce::Component*) removeButton,
                                (juce::Component*) randomizeButton, (juce::Component*) changeCategoryButton })
        if (c != nullptr)
            c->setEnabled (flag);

    if (tabRow != nullptr)
        tabRow->setEnabled (flag);
    if (categoryRow != nullptr)
        categoryRow->setEnabled (flag);

    enabled = flag;
}

void PresetManager::setEnabledWithList (bool flag)
{
    setEnabled (flag);
    if (list != nullptr)
        list->setEnabled (flag);
}

void PresetManager::endDeleteMode()
{
    if (list != nullptr)
        list->endDeleteMode();
}

void PresetManager::toggleDeleteMode()
{
    if (list != nullptr)
        list->toggleDeleteMode();
}

bool PresetManager::isInDeleteMode() const
{
    return list != nullptr && list->isInDeleteMode();
}

bool PresetManager::isSelectionShown() const
{
    return list != nullptr && list->isSelectionShown();
}

void PresetManager::hideSelection()
{
    if (list != nullptr)
        list->hideSelection();
}

void PresetManager::resized()
{
    SxComponent::resized();

    // A new width can change whether the tabs fit: content of 450 is centred in 900 but has to
    // scroll in 400, so the choice of expression is made again.
    if (tabContent != nullptr)
        setTabScrollerExpression();

    if (categoryRow != nullptr && categoryScroller != nullptr && categoryRowParent != nullptr)
        centreInParent (*categoryScroller, categoryRow->getWidth(),
                        categoryRow->getWidth() < categoryRowParent->getWidth());
}

//==============================================================================
void PresetManager::presetChosen (const juce::File& presetFile)
{
    if (owner != nullptr)
        owner->presetChosen (presetFile);
}

void PresetManager::presetDeleted (const juce::File& presetFile)
{
    if (owner != nullptr)
        owner->presetListChanged (presetFile);
}

bool PresetManager::centreTile (PresetSegmentController& row, juce::Component& tile)
{
    auto* scroller = &row == categoryRow ? categoryScroller : tabScroller;
    if (scroller == nullptr)
        return false;

    // Puts the tile's middle in the middle of the view: a tile at 450, 90 wide, in a view of 400
    // gives 295. The first tile gives -155, which is passed on as it is.
    const auto x = (float) tile.getX() + (float) row.getTileWidth() * 0.5f
                   - (float) scroller->getViewArea().getWidth() * 0.5f;
    return scroller->scrollTo ({ (int) x, 0 }, false, true);
}

void PresetManager::tabChosen (int index, PresetSegmentController* row, juce::Component* tile)
{
    if (owner == nullptr || row == nullptr || tile == nullptr)
        return;

    // The result decides when the owner hears of the click: at once if the row stays put, or after
    // scrollSettleMs if it scrolls.
    const bool scrolling = centreTile (*row, *tile);
    // A tab choice still waiting from an earlier click is dropped, or it would reach the owner
    // after the newer one.
    stopTimer (pendingTabTimer);

    if (row == tabRow)
    {
        if (! scrolling)
        {
            owner->selectEffectIndex (index);
            return;
        }

        pendingTab = index;
        startTimer (pendingTabTimer, scrollSettleMs);
    }
    else if (row == categoryRow)
    {
        if (! scrolling)
        {
            owner->selectCategoryByIndex (index, 0, true);
            return;
        }

        pendingCategory = index;
        startTimer (pendingCategoryTimer, scrollSettleMs);
    }
}

void PresetManager::scrollerMoved (SxScroller* scroller, const juce::Rectangle<int>& area)
{
    if (scroller != tabScroller || tabContent == nullptr || leftArrow == nullptr || rightArrow == nullptr)
        return;

    // With content of 600 and a view of 400, the right arrow shows at offset 100, since 500 is
    // less than 600, and goes at 200, where the end is reached.
    rightArrow->setVisible (area.getX() + area.getWidth() < tabContent->getWidth());
    leftArrow->setVisible (area.getX() != 0);
}

//==============================================================================
void PresetManager::show()
{
    slide (true);
}

void PresetManager::hide()
{
    slide (false);
}

void PresetManager::slide (bool up)
{
    // A request made during a running slide is dropped, not queued.
    if (animator.isAnimating (this))
        return;

    // The bounds expression is taken off so that it cannot reposition the panel while the animator
    // moves it. timerCallback sets a new one at the end.
    sxSetPositioner (*this, nullptr);
    const auto from = getBounds();
    // The target is one pixel past the resting place: a panel 141 high, starting at 600, moves to
    // 458, and timerCallback then settles it at 459 in a parent of 600.
    const auto to = from.withY (up ? from.getY() - from.getHeight() - 1 : from.getY() + from.getHeight() + 1);
    animator.animateComponent (this, to, 1.0f, slideMs, false, 0.5, 0.5, 1);
    startTimer (up ? showFinishedTimer : hideFinishedTimer, slideMs);
    // Tells timerCallback which direction was started last, so that it can ignore the timer of an
    // overtaken slide.
    slidUp = up;

    if (up)
    {
        if (auto* arrow = showArrow.getComponent(); arrow != nullptr && mainComponent() != nullptr)
        {
            // A fade-in the end of the last slide down started would bring
            // it back over the panel.
            animator.cancelAnimation (arrow, false);
            // Made transparent and not deleted, so that the end of the next slide down can fade
            // the same button in again.
            arrow->setAlpha (0.0f);
            mainComponent()->addAndMakeVisible (arrow);
            sxSetBounds (*arrow, showArrowBounds);
        }
    }
}

// Called when a slide has ended, so a slide still under way is not recorded. Without a settings
// file nothing is stored.
void PresetManager::saveOpened (bool opened)
{
    auto* appHost = SxAppHost::getInstance();
    auto* settings = appHost != nullptr ? appHost->getSettingsFile() : nullptr;

    if (settings == nullptr)
        return;

    settings->setValue (openedKey, opened ? juce::String ("1") : juce::String());
    settings->saveIfNeeded();
}

void PresetManager::timerCallback (int timerID)
{
    // These timers repeat by nature, so each is stopped on its first call to act only once.
    stopTimer (timerID);
    // The end of a slide that a slide the other way has followed since is
    // that one's to take (its arrow must not come back over the panel).
    if ((timerID == hideFinishedTimer && slidUp) || (timerID == showFinishedTimer && ! slidUp))
        return;
    // The slide's timer may come before the animator's last step, while the
    // panel is still on its way (a step's size may be a pixel larger than
    // the panel's): the slide is finished first, so that the panel keeps its
    // height slide after slide.
    if (timerID == hideFinishedTimer || timerID == showFinishedTimer)
        animator.cancelAnimation (this, true);
    const auto height = juce::String (getHeight());

    switch (timerID)
    {
        case hideFinishedTimer:
            // The resting place is tied to the parent's height, so the panel stays just below the
            // lower edge when the parent is resized.
            setBounds ("0, parent.height, left + parent.width, top + " + height);
            if (auto* arrow = showArrow.getComponent(); arrow != nullptr && mainComponent() != nullptr)
            {
                mainComponent()->addAndMakeVisible (arrow);
                sxSetBounds (*arrow, showArrowBounds);
                animator.fadeIn (arrow, 300);
            }
            saveOpened (false);
            break;

        case showFinishedTimer:
            setBounds ("0, parent.height - " + height + ", left + parent.width, top + " + height);
            saveOpened (true);
            break;

        case pendingTabTimer:
            // The owner is read when the timer fires, not when the click came, and is therefore
            // tested again.
            if (owner != nullptr)
                owner->selectEffectIndex (pendingTab);
            break;

        case pendingCategoryTimer:
            if (owner != nullptr)
                owner->selectCategoryByIndex (pendingCategory, 0, true);
            break;

        default:
            break;
    }
}

void PresetManager::showCategoryMenu (juce::Button& button)
{
    if (owner == nullptr)
        return;

    juce::PopupMenu menu;
    const auto names = owner->getCategoryNames();
    // Item numbers start at 1 because the menu reports 0 when it is dismissed. The third name has
    // number 3 and becomes index 2 again in categoryMenuFinished.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);

    if (auto* appHost = SxAppHost::getInstance())
        menu.setLookAndFeel (appHost->getMainWindowLookAndFeel());

    // The menu answers later: the panel may be gone by then.
    juce::Component::SafePointer<PresetManager> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                        [self] (int chosen) { categoryMenuFinished (self, chosen); });
}

void PresetManager::categoryMenuFinished (juce::Component::SafePointer<PresetManager> panel, int chosen)
{
    // Null when the panel was deleted while the menu was open; the answer is then ignored.
    auto* alive = panel.getComponent();
    if (alive != nullptr && chosen > 0 && alive->owner != nullptr)
        alive->owner->selectCategoryByIndex (chosen - 1, 0, true);
}

void PresetManager::buttonClicked (juce::Button* button)
{
    // The names must match those given in buildPanel, as there is no other link between a button
    // and its action.
    const auto name = button->getName();

    if (name == "changeAppButton")
        showCategoryMenu (*button);
    else if (name == "presetArrowDownButton")
        hide();
    else if (name == "upArrowButton")
        show();
    else if (name == "addPresetButton")
    {
        if (host != nullptr)
            host->showSavePresetDialog();
    }
    else if (name == "removePresetButton")
    {
        // Each click toggles, so the same button starts and ends deleting. The list is told first
        // that the change comes from this button.
        if (list != nullptr)
        {
            list->setEnteredFromRemoveButton();
            list->toggleDeleteMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (owner != nullptr)
            owner->randomizeRequested();
    }
    else if (name == "leftArrowButton" || name == "rightArrowButton")
    {
        // The arrows jump to the ends instead of moving tile by tile. The right one asks for the
        // full content width, which lies beyond the last useful offset: 600 where a view of 400
        // can move by only 200.
        if (tabScroller != nullptr && tabContent != nullptr)
            tabScroller->scrollTo ({ name == "leftArrowButton" ? 0 : tabContent->getWidth(), 0 }, false, true);
    }
}
