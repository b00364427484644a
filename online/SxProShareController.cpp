/*
 * Builds a scrolling list of share rows and fetches the recommended apps that can appear in it.
 * downloadRecommendedApps reads a list and one document per app, takes each icon from the cache or
 * the network, and hands the result to the dialog under the message manager's lock. prepareContent
 * must run before headers and rows are added; these stack downwards from the shared cursorY, and
 * clearEntries tears everything down and resets the layout. A click reaches the callback as the
 * number held in the row button's name.
 */
#include "online/SxProShareController.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxAtomicFile.h"
#include "core/support/SxFileReading.h"
#include "online/SxHttp.h"
#include "online/SxNewsController.h"
#include "online/SxOnlinePictures.h"
#include "online/SxOnlineServices.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"
#include "platform/SpecialFolders.h"

namespace
{
juce::Image separatorPicture() { return SxWidgetImages::get ("breaker-bar_share"); }
juce::Image rowHighlightPicture() { return SxWidgetImages::get ("ShareTableButton_Down"); }

juce::Image defaultRowPicture()
{
    juce::Image picture (juce::Image::ARGB, 57, 57, true);
    juce::Graphics g (picture);
    g.setColour (juce::Colour (90, 90, 90));
    g.fillRoundedRectangle (2.0f, 2.0f, 53.0f, 53.0f, 8.0f);
    return picture;
}
} // namespace

//==============================================================================
void SxQuorRecommendedApp::loadFromPropertySet (const SxPropertySet& set)
{
    bundleID = set.getValue ("bundleID", {});
    productName = set.getValue ("productName", {});
    IconURL = set.getValue ("IconURL", {});
    itunesURL = set.getValue ("itunesURL", {});
    DROIDURL = set.getValue ("DROIDURL", {});
    blacklistString = set.getValue ("blacklistString", {});
    blacklist = SxNewsObject::splitTokens (blacklistString);
}

bool SxQuorRecommendedApp::isBlacklisted() const
{
    const auto id = SxOnlineServices::getBundleIdentifier().trim();

    for (auto& token : blacklist)
        if (token.containsIgnoreCase (id))
            return true;

    return false;
}

juce::File SxQuorRecommendedApp::getIconCacheFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData)
        .getChildFile ("Application Support")
        .getChildFile (SxOnlineServices::getProductName())
        .getChildFile ("RecommendedApps");
}

// An empty File means that the app has no cache file, and both loadIcon and saveIcon test for it.
// A separator or ".." in the identifier could otherwise lead out of the cache folder.
juce::File SxQuorRecommendedApp::getIconCacheFile() const
{
    // Only an identifier that is a plain file name names a cache file.
    if (bundleID.isEmpty() || bundleID.containsAnyOf ("/\\") || bundleID == "." || bundleID == "..")
        return {};

    return getIconCacheFolder().getChildFile (bundleID + ".png");
}

// Tries the cache file first and asks the network only when that gives no picture. On failure the
// icon stays null.
void SxQuorRecommendedApp::loadIcon()
{
    if (isBlacklisted() || icon.isValid() || IconURL.isEmpty())
        return;

    const auto cacheFile = getIconCacheFile();

    if (cacheFile != juce::File() && cacheFile.existsAsFile())
    {
        juce::MemoryBlock bytes;
        juce::String error;

        if (sxReadRegularFile (cacheFile, (juce::int64) SxOnlinePictures::maxEncodedBytes, bytes, error))
            icon = SxOnlinePictures::decode (bytes.getData(), bytes.getSize());

        // A null image has width 0, so a cache file that is unreadable or does not decode falls
        // through to the download.
        if (icon.getWidth() >= 1 && icon.getHeight() >= 1)
        {
            // Tells downloadRecommendedApps that the icon is already on disk and need not be
            // written again.
            iconFromCache = true;
            return;
        }
    }

    juce::MemoryBlock reply;

    if (SxPostRequest (IconURL).send (&reply, SxHttp::defaultTimeoutMs, SxHttp::maxPictureBytes))
        icon = SxOnlinePictures::decode (reply.getData(), reply.getSize());
}

bool SxQuorRecommendedApp::saveIcon() const
{
    const auto cacheFile = getIconCacheFile();

    // The folder is created in the last test, so an app without an icon or a usable file name
    // leaves no empty folder behind.
    if (icon.getWidth() < 1 || icon.getHeight() < 1 || cacheFile == juce::File()
        || ! cacheFile.getParentDirectory().createDirectory())
        return false;

    // Encoding goes to memory first, so a failed encode leaves an existing cache file untouched.
    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (icon, png))
        return false;

    return writeFileAtomically (cacheFile, png.getData(), png.getDataSize());
}

// False means the dialog was not changed: the list could not be read, the thread was told to stop
// or the lock was not gained. An app whose own document fails is only skipped, so true can also
// come with an empty result.
bool downloadRecommendedApps (const juce::URL& listUrl, SxProShareController& dialog,
                              const std::function<juce::URL (int index)>& appDocumentUrl)
{
    juce::String listText;
    SxPropertySet list;

    if (listUrl.isEmpty() || ! SxHttp::getText (listUrl, listText, SxHttp::maxTextBytes)
        || ! SxOnlinePictures::readPropertySetText (listText, list))
        return false;

    // The count comes from the server, so it is bounded here; a negative or missing one gives no
    // apps.
    const int count = juce::jlimit (0, maxRecommendedApps, list.getIntValue ("amountOfRecommendedApps", 0));
    const auto bundle = SxOnlineServices::getBundleIdentifier();
    std::vector<std::unique_ptr<SxQuorRecommendedApp>> kept;

    for (int i = 0; i < count; ++i)
    {
        // Checked once per app, so a stop request takes effect after the current app's requests
        // have ended.
        if (juce::Thread::currentThreadShouldExit())
            return false;

        // Without an address function the URL is empty and each index is skipped below.
        const auto address = appDocumentUrl ? appDocumentUrl (i) : juce::URL();
        juce::String text;
        SxPropertySet set;

        if (address.isEmpty() || ! SxHttp::getText (address, text, SxHttp::maxTextBytes)
            || ! SxOnlinePictures::readPropertySetText (text, set))
            continue;

        auto app = std::make_unique<SxQuorRecommendedApp>();
        app->loadFromPropertySet (set);
        app->loadIcon();

        // The app is left out when this product's bundle identifier contains one of its tokens in
        // any letter case: "lumetra" matches "com.quorlan.LumetraMac".
        bool blacklisted = false;
        for (auto& token : app->blacklist)
            blacklisted = blacklisted || bundle.containsIgnoreCase (token);

        if (! app->iconFromCache)
            app->saveIcon();

        if (! blacklisted)
            kept.push_back (std::move (app));
    }

    // Declared outside the branch so that the lock is held until the function returns, covering
    // the change to the dialog.
    std::unique_ptr<juce::MessageManagerLock> lock;

    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // Passing the thread lets the wait end when that thread is asked to stop; otherwise a
        // message thread waiting for it to finish would deadlock with it.
        lock = std::make_unique<juce::MessageManagerLock> (juce::Thread::getCurrentThread());
        if (! lock->lockWasGained())
            return false;
    }

    // Replaces the whole list and frees the old records. Rows already shown do not depend on
    // those, as addRecommendedApps keeps copies.
    dialog.recommendedApps = std::move (kept);
    dialog.triggerAsyncUpdate();
    return true;
}

//==============================================================================
SxProShareController::SxProShareController (SxProShareDialogCallback* cb)
    : SxComponent (juce::String()), callback (cb)
{
    setOpaque (true);
    // Needed for keyPressed to receive the Escape key.
    setWantsKeyboardFocus (true);
}

SxProShareController::~SxProShareController()
{
    clearEntries();
}

// Overwrites the scroller and content pointers, so an earlier build must have been removed with
// clearEntries first.
void SxProShareController::prepareContent (juce::Component*)
{
    built = true;
    setOpaque (false);

    scroller = new SxScroller ("SxProShareControllerScroller");
    scroller->setComponentID ("scrollerComponent");
    addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->addMouseListener (this, false);
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);

    content = new SxColorComponent();
    content->setOpaque (false);
    content->setColour (SxPixel (0, 0, 0, 0));
    // The width is taken from the scroller, so the scroller's bounds have to be set before this.
    content->setSize (scroller->getWidth(), cursorY + 5);
    // Mouse events over the rows and their children are passed to the scroller too, not just those
    // over bare content.
    content->addMouseListener (scroller, true);
    // The scroller now owns the content, which is why clearEntries deletes only the scroller.
    scroller->setViewedComponent (content, true);

    if (isShowing())
        grabKeyboardFocus();
}

// Starting at cursorY 8, the label goes to y = -2 and the line to y = 18, the content becomes 28
// high and the next entry starts at 23.
void SxProShareController::addSectionHeader (const juce::String& title)
{
    if (content == nullptr)
        return;

    // 8 is the starting position, so a header at the very top gets no extra space above it.
    if (cursorY != 8)
        cursorY += 15;

    auto* label = new juce::Label ("SxShareDialogButtonLabel", title);
    label->setFont (juce::Font (18.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (label);
    label->setBounds (sideMargin - 15, cursorY - 10, 260, 20);

    cursorY += 10;

    const auto separator = separatorPicture();
    auto* line = new SxImageComponent (juce::String());
    line->setImage (separator, juce::RectanglePlacement::stretchToFit);
    line->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (line);
    // Separator pictures are shown at half their pixel height.
    line->setBounds (10, cursorY, content->getWidth() - 20, separator.getHeight() / 2);

    content->setSize (scroller->getWidth(), cursorY + 10);
    cursorY += 5;
}

// With the values clearEntries sets (row height 32, gap 8), a row at cursorY 8 has its separator
// at 8 + 32 + 5 = 45, the next entry starts at 8 + 32 + 8 + 5 = 53 and the content becomes 58
// high.
void SxProShareController::addShareButton (const juce::String& name, const juce::Image& image, int itemId)
{
    if (content == nullptr)
        return;

    auto entry = std::make_unique<shareObject>();
    entry->name = name;
    entry->image = image.isValid() ? image : defaultRowPicture();
    entry->id = itemId;

    const auto highlight = rowHighlightPicture();
    // The id travels as the button's name, and buttonClicked turns it back into a number.
    auto* button = new SxImageButton (juce::String (itemId));
    // One picture serves all states: invisible at rest, opacity 0.9 under the mouse and 1.0 when
    // pressed.
    button->setImages (false, true, false, highlight, 0.0f, {}, highlight, 0.9f, {}, highlight, 1.0f, {});
    button->addListener (this);
    content->addAndMakeVisible (button);
    button->setBounds (sideMargin, cursorY, content->getWidth() - 2 * sideMargin, rowHeight);

    auto icon = std::make_unique<SxImageComponent> (juce::String());
    icon->setImage (entry->image, juce::RectanglePlacement::stretchToFit);
    // The icon and label cover part of the button, so they let clicks through to it.
    icon->setInterceptsMouseClicks (false, false);
    button->addAndMakeVisible (*icon);
    icon->setBounds (5, 2, rowHeight - 4, rowHeight - 4);

    auto label = std::make_unique<juce::Label> ("SxShareDialogButtonLabel", name);
    label->setFont (juce::Font (14.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    button->addAndMakeVisible (*label);
    label->setBounds (icon->getRight() + 3, 7, 190, 20);

    // The button does not own these two children; rowParts keeps them alive until clearEntries.
    rowParts.push_back (std::move (icon));
    rowParts.push_back (std::move (label));

    const auto separator = separatorPicture();
    auto* line = new SxImageComponent (juce::String());
    line->setImage (separator, juce::RectanglePlacement::stretchToFit);
    line->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (line);
    line->setBounds (sideMargin + 3, cursorY + rowHeight + 5, content->getWidth() - sideMargin - 13,
                     separator.getHeight() / 2);

    cursorY = gap + rowHeight + cursorY + 5;
    content->setSize (scroller->getWidth(), cursorY + 5);
    entries.push_back (std::move (entry));
}

// Returns to the state before prepareContent and does nothing when no scroller exists.
// recommendedApps is kept, so a rebuilt list can draw from it again.
void SxProShareController::clearEntries()
{
    if (scroller == nullptr)
        return;

    setOpaque (true);
    removeChildComponent (scroller);

    // The icons and labels sit inside the row buttons: they go first; the
    // content then deletes its own children with itself.
    rowParts.clear();
    entries.clear();
    chosenApps.clear();

    // The member is null before deletion begins, so a nested clearEntries call would return at
    // once. The content goes with the scroller, and its pointer is only dropped.
    delete std::exchange (scroller, nullptr);
    content = nullptr;

    rowHeight = 32;
    gap = 8;
    sideMargin = 20;
    cursorY = 8;
    built = false;
}

// Shows up to three apps: all of them in list order when there are fewer than four, otherwise
// three drawn at random without repeats.
void SxProShareController::addRecommendedApps (juce::Random& random)
{
    if (recommendedApps.empty())
        return;

    std::vector<SxQuorRecommendedApp*> pool;
    for (auto& app : recommendedApps)
        pool.push_back (app.get());

    std::vector<SxQuorRecommendedApp*> drawn;

    if (pool.size() < 4)
        drawn = pool;
    else
        for (int i = 0; i < 3; ++i)
        {
            // nextDouble is at least 0 and below 1: 0.5 with four apps gives index 2. The limit on
            // the next line covers a product that rounds up to the pool size.
            auto index = (size_t) (random.nextDouble() * (double) pool.size());
            index = juce::jmin (index, pool.size() - 1);
            drawn.push_back (pool[index]);
            // Removing the drawn app from the pool is what prevents repeats; the pool holds plain
            // pointers, so the record itself stays.
            pool.erase (pool.begin() + (std::ptrdiff_t) index);
        }

    addSectionHeader ("Recommended Apps");

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        // The row's record is a copy because a later download may replace recommendedApps while
        // the row is still shown.
        auto copy = std::make_unique<SxQuorRecommendedApp> (*drawn[i]);
        // Ids run from 15050 to 15052. After a clear, id 15050 + i belongs to chosenApps[i], so
        // the order of the two lists must stay the same.
        addShareButton (copy->productName, copy->icon, 15050 + (int) i);
        chosenApps.push_back (std::move (copy));
    }
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (callback == nullptr || button == nullptr)
        return;

    // The close button is told apart by its name; other names are read as the item id given to
    // addShareButton.
    if (button->getName() == "closeImage")
        callback->shareDialogClosed();
    else
        callback->shareItemChosen (button->getName().getIntValue());
}

bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (callback != nullptr)
            callback->shareDialogClosed();
        // Escape counts as handled even without a callback, so it is not passed on to parent
        // components.
        return true;
    }

    return false;
}

void SxProShareController::visibilityChanged()
{
    // Focus can only be taken on screen: isShowing also requires the parents to be visible, which
    // isVisible alone does not tell.
    if (isVisible() && getAlpha() > 0.0f && isShowing())
        grabKeyboardFocus();
}
