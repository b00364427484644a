/*
 * Keeps a disk cache of news items in step with a list on the server and shows them in a pop-over.
 * A check first loads the cache without the network, then a worker fetches the list, downloads
 * items not yet cached, deletes stale files and reads the cache again. It hands over through an
 * async update, where the message thread waits for the worker, takes its items, sorts and saves
 * them and reports the unread count. The pop-over's row numbers index the sorted items, and
 * opening it marks them as viewed in a separate file.
 */
#include "online/SxNewsController.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxHttp.h"
#include "online/SxOnlinePictures.h"
#include "online/SxOnlineServices.h"
#include "platform/SpecialFolders.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"

#include <algorithm>

void SxNewsControllerCallback::openNewsUrl (const juce::String& url)
{
    SxOnlineServices::openUrl (url);
}

//==============================================================================
SxNewsObject::SxNewsObject (const juce::String& url) : itemUrl (url) {}

SxNewsObject::~SxNewsObject() = default;

// Takes the last path element without its final extension: "news/12.xml" gives "12". With no
// slash, lastIndexOfChar returns -1 and the whole text is the element. The result names the cache
// file and the viewed flag.
juce::String SxNewsObject::storageNameFor (const juce::String& url)
{
    auto slash = juce::jmax (url.lastIndexOfChar ('/'), url.lastIndexOfChar ('\\'));
    auto element = url.substring (slash + 1);
    auto point = element.lastIndexOfChar ('.');
    return point >= 0 ? element.substring (0, point) : element;
}

int SxNewsObject::numberFor (const juce::String& storageName)
{
    return safeIntValue (storageName);
}

juce::StringArray SxNewsObject::splitTokens (const juce::String& text)
{
    juce::StringArray tokens;

    // Empty text must give an empty array, since isWhitelisted reads that as no restriction.
    if (text.isEmpty())
        return tokens;

    tokens.addTokens (text, ",", {});

    for (auto& token : tokens)
        token = token.trim();

    return tokens;
}

// A token matches when it occurs anywhere in the identifier, ignoring case: "Synth" matches
// "studio.synth2". Short tokens therefore match widely.
bool SxNewsObject::anyTokenIn (const juce::StringArray& tokens, const juce::String& identifier)
{
    const auto id = identifier.toLowerCase().trim();

    for (auto& token : tokens)
        if (id.contains (token.toLowerCase().trim()))
            return true;

    return false;
}

bool SxNewsObject::isBlacklisted()
{
    // Split again on each call, because loadFromPropertySet sets only the strings and not the
    // arrays.
    blacklist = splitTokens (blacklistString);
    return anyTokenIn (blacklist, SxOnlineServices::getBundleIdentifier());
}

bool SxNewsObject::isWhitelisted()
{
    whitelist = splitTokens (whitelistString);
    return whitelist.isEmpty() || anyTokenIn (whitelist, SxOnlineServices::getBundleIdentifier());
}

// The blacklist wins over the whitelist, and an item without its own address or a picture address
// is not wanted either.
bool SxNewsObject::isWanted()
{
    if (isBlacklisted() || ! isWhitelisted())
        return false;

    return itemUrl.isNotEmpty() && imageURL.isNotEmpty();
}

// On unreadable text it returns before touching a field. The item's own address is not taken from
// the document; it stays as given to the constructor.
bool SxNewsObject::readItemDocument (const juce::String& xmlText)
{
    SxPropertySet set;

    if (! SxOnlinePictures::readPropertySetText (xmlText, set))
        return false;

    newsID = set.getIntValue ("newsID", 0);
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    blacklistString = set.getValue ("blacklistString", {});
    blacklist = splitTokens (blacklistString);
    whitelistString = set.getValue ("whitelistString", {});
    whitelist = splitTokens (whitelistString);
    return true;
}

void SxNewsObject::download()
{
    if (itemUrl.isEmpty())
        return;

    juce::String text;

    // A failure is not reported here. In a new item imageURL then stays empty, so isWanted is
    // false and the worker drops it.
    if (SxHttp::getText (juce::URL (itemUrl), text, SxHttp::maxTextBytes))
        readItemDocument (text);
}

bool SxNewsObject::loadImage()
{
    // Tested before the picture is fetched, so an item excluded for this product costs no
    // download.
    if (! isWanted())
        return false;

    SxOnlinePictures::downloadIfMissing (picture, imageURL);

    return picture.isValid();
}

// Called from startNewsCheck and handleAsyncUpdate, not from the worker, since components belong
// to the message thread.
void SxNewsObject::createButton()
{
    SxOnlinePictures::createPictureButton (imageButton, picture, this);
}

void SxNewsObject::loadFromPropertySet (const SxPropertySet& set)
{
    newsID = set.getIntValue ("newsID", 0);
    blacklistString = set.getValue ("blacklistString", {});
    whitelistString = set.getValue ("whitelistString", {});
    itemUrl = set.getValue ("newsURL", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});

    // The filters run first, so the stored picture is decoded only for a wanted item with a
    // positive number.
    if (isWanted() && set.containsKey ("image") && newsID > 0)
        picture = SxOnlinePictures::decodeStoredText (set.getValue ("image", {}));
}

// The keys must match those in loadFromPropertySet. The token lists are stored as their original
// text, and the picture only when there is one.
void SxNewsObject::writeToPropertySet (SxPropertySet& set) const
{
    set.setValue ("newsID", newsID);
    set.setValue ("blacklistString", blacklistString);
    set.setValue ("whitelistString", whitelistString);
    set.setValue ("newsURL", itemUrl);
    set.setValue ("imageURL", imageURL);
    set.setValue ("navigateToURL", navigateToURL);

    if (picture.isValid())
        set.setValue ("image", SxOnlinePictures::encodeAsJpegText (picture));
}

void SxNewsObject::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->openNewsUrl (navigateToURL);

    if (controller != nullptr)
        controller->closePopover();
}

//==============================================================================
SxSetupNewsObjects::SxSetupNewsObjects (SxNewsController& owner, const juce::String& url)
    : juce::Thread ({}), listUrl (url), controller (owner)
{
}

void SxSetupNewsObjects::run()
{
    juce::String listText;
    // Tells a failed download from an empty list. A list that arrives without lines makes all
    // cached items stale; a failed one leaves the cache alone.
    listArrived = listUrl.isNotEmpty() && SxHttp::getText (juce::URL (listUrl), listText, SxHttp::maxTextBytes);

    if (listArrived)
    {
        for (auto& line : SxNewsController::splitNewsList (listText))
        {
            // Leaving here also skips the stale file deletion, which would otherwise treat the
            // lines not yet read as removed from the list.
            if (threadShouldExit())
                return;

            const auto storageName = SxNewsObject::storageNameFor (line);
            const auto number = SxNewsObject::numberFor (storageName);
            // Recorded before the cache check and the download, so cached items and items that
            // fail to load still count as listed.
            listedNumbers.add (number);

            // A cached item is not downloaded again; it comes back through readLocalNews below.
            if (controller.hasLocalNewsObject (storageName))
                continue;

            auto item = std::make_unique<SxNewsObject> (line);
            item->controller = &controller;
            item->callback = controller.callback;
            item->download();

            if (! item->loadImage())
                continue;

            // Two lines such as "a/12.xml" and "b/12.xml" share the number 12. Once an item with
            // newsID 12 has been accepted, the second is dropped.
            const bool duplicate = std::any_of (newItems.begin(), newItems.end(),
                                                [number] (auto& other) { return other->newsID == number; });
            if (! duplicate)
                newItems.push_back (std::move (item));
        }

        // Only a list that arrived decides which cached items are stale.
        controller.deleteStaleNewsFiles (listedNumbers);
    }

    if (threadShouldExit())
        return;

    // Read after the stale files are gone. The new items are not on disk yet, as handleAsyncUpdate
    // saves them, so the two lists do not overlap. This also runs when the list did not arrive.
    storedItems = controller.readLocalNews (true);
    controller.triggerAsyncUpdate();
}

//==============================================================================
SxNewsController::SxNewsController() = default;

SxNewsController::~SxNewsController()
{
    // The worker uses this object and may trigger an update until it ends, so it is stopped before
    // the pending update is cancelled.
    stopThread();
    cancelPendingUpdate();
    popover.reset();
}

void SxNewsController::stopThread()
{
    if (thread != nullptr)
    {
        // A time-out of -1 waits as long as the worker needs, without killing it.
        thread->stopThread (-1);
        thread.reset();
    }
}

juce::String SxNewsController::getNewsListUrl()
{
    return SxOnlineServices::getServerUrl ("/news_inapp/desktop.newslist");
}

juce::File SxNewsController::getNewsFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData)
        .getChildFile (SxOnlineServices::getProductName())
        .getChildFile ("News");
}

juce::Array<juce::File> SxNewsController::listLocalNewsFiles()
{
    auto folder = getNewsFolder();

    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.newsObject");
    files.sort();
    return files;
}

bool SxNewsController::hasLocalNewsObject (const juce::String& storageName)
{
    return getNewsFolder().getChildFile (storageName + ".newsObject").existsAsFile();
}

juce::StringArray SxNewsController::splitNewsList (const juce::String& listText)
{
    juce::StringArray lines;
    lines.addLines (listText);
    // With false only truly empty lines are removed; a line of spaces stays.
    lines.removeEmptyStrings (false);
    return lines;
}

// Used on both threads. With false it shows only pictures stored in the files and stays off the
// network, as the message thread needs; the worker passes true to fetch missing ones. Unreadable
// files and items without a picture are left out.
std::vector<std::unique_ptr<SxNewsObject>> SxNewsController::readLocalNews (bool fetchMissingPictures)
{
    std::vector<std::unique_ptr<SxNewsObject>> result;

    for (auto& file : listLocalNewsFiles())
    {
        if (juce::Thread::currentThreadShouldExit())
            break;

        SxPropertySet set;

        if (! SxOnlinePictures::readPropertySetFile (file, maxCachedItemBytes, set))
            continue;

        // The address is left empty here because loadFromPropertySet fills it from the file.
        auto item = std::make_unique<SxNewsObject> (juce::String());
        item->controller = this;
        item->callback = callback;
        item->loadFromPropertySet (set);

        const bool hasPicture = fetchMissingPictures ? item->loadImage() : (item->isWanted() && item->picture.isValid());

        if (hasPicture)
            result.push_back (std::move (item));
    }

    return result;
}

void SxNewsController::startNewsCheck()
{
    // A thread that is still held means a check is under way; handleAsyncUpdate and stopThread
    // release it.
    if (thread != nullptr)
        return;

    // What the cache holds, without the network; the worker's results
    // replace it.
    for (auto& item : readLocalNews (false))
    {
        item->createButton();
        items.push_back (std::move (item));
    }

    auto url = getNewsListUrl();

    if (url.isEmpty())
        return;

    thread = std::make_unique<SxSetupNewsObjects> (*this, url);
    thread->startThread();
}

// Needs the numbers of the complete list, since a file whose number is not in it is deleted.
void SxNewsController::deleteStaleNewsFiles (const juce::Array<int>& listedNumbers)
{
    auto folder = getNewsFolder();

    if (! folder.isDirectory())
        return;

    // The pattern needs ".news" in the name, so "News.plist" with the viewed flags is not matched.
    for (auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.news*"))
        if (! listedNumbers.contains (SxNewsObject::numberFor (file.getFileNameWithoutExtension())))
            file.deleteFile();
}

void SxNewsController::sortNewestFirst (std::vector<std::unique_ptr<SxNewsObject>>& list)
{
    // The stable sort keeps items with equal numbers in their former order, which puts stored
    // items before new ones after a check.
    std::stable_sort (list.begin(), list.end(), [] (auto& a, auto& b) { return a->newsID > b->newsID; });
}

void SxNewsController::handleAsyncUpdate()
{
    // stopThread may have released the worker after it triggered this update; there is nothing to
    // take over then.
    if (thread == nullptr)
        return;

    // The worker triggers the update from inside run, so it may not have returned yet. Its lists
    // are touched only after it has ended.
    thread->stopThread (-1);
    // Moving it to a local frees the member for the next check and keeps the results alive until
    // this function returns.
    auto finished = std::move (thread);

    // The pop-over shows copies of the pictures; its buttons are its own.
    items.clear();

    for (auto& item : finished->storedItems)
        items.push_back (std::move (item));

    for (auto& item : finished->newItems)
        items.push_back (std::move (item));

    sortNewestFirst (items);

    int unread = 0;

    for (auto& item : items)
    {
        item->createButton();
        saveNewsObject (*item);

        if (! isViewed (*item))
            ++unread;
    }

    if (callback != nullptr)
        callback->newsCountChanged ((int) items.size(), unread);
}

void SxNewsController::saveNewsObject (SxNewsObject& item)
{
    auto file = getNewsFolder().getChildFile (item.getStorageName() + ".newsObject");

    // An existing file is not rewritten; the first saved state stays until the file is deleted as
    // stale.
    if (file.exists())
        return;

    SxPropertySet set;
    item.writeToPropertySet (set);
    SxOnlinePictures::writePropertySetFile (set, file);
}

bool SxNewsController::isViewed (const SxNewsObject& item)
{
    SxPropertySet set;

    // Without a readable file the item counts as unread.
    if (! SxOnlinePictures::readPropertySetFile (getNewsFolder().getChildFile ("News.plist"), maxViewedListBytes, set))
        return false;

    return set.getBoolValue (item.getStorageName() + "Viewed", false);
}

void SxNewsController::markAllViewed()
{
    auto file = getNewsFolder().getChildFile ("News.plist");
    SxPropertySet set;

    // Starting from the stored set keeps the flags of items not in the current list. If it can't
    // be read, the set starts empty.
    if (! SxOnlinePictures::readPropertySetFile (file, maxViewedListBytes, set))
        set.clear();

    for (auto& item : items)
        set.setValue (item->getStorageName() + "Viewed", true);

    SxOnlinePictures::writePropertySetFile (set, file);
}

void SxNewsController::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getName() == "newsButton")
        showNewsPopover (component);
}

void SxNewsController::showNewsPopover (juce::Component* newsButton)
{
    // Sorted before the entries are added, so that row i shows items[i]; popoverItemSelected
    // relies on this.
    sortNewestFirst (items);

    popover = std::make_unique<SxNewsPopoverComboBox> ("newsPopoverBox", 375, 450, false);
    popover->callback = this;
    popover->setRowHeight (127);

    for (auto& item : items)
        popover->addImageEntry ({}, item->picture.createCopy());

    // Opening the list is enough to mark all its items as viewed; no row has to be clicked.
    markAllViewed();
    popover->showList (newsButton);
}

void SxNewsController::closePopover()
{
    buttonClicked (nullptr);
}

void SxNewsController::buttonClicked (juce::Button*)
{
    if (heldPopover == nullptr)
        return;

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (heldPopover);

    delete std::exchange (heldPopover, nullptr);
}

void SxNewsController::popoverItemSelected (SxPopoverComboBox*, int index)
{
    if (juce::isPositiveAndBelow (index, (int) items.size()) && callback != nullptr)
        callback->openNewsUrl (items[(size_t) index]->navigateToURL);

    // The unread count is 0 because showNewsPopover marked the items as viewed on opening.
    if (callback != nullptr)
        callback->newsCountChanged ((int) items.size(), 0);
}

void SxNewsController::popoverChanged (SxPopoverComboBox*)
{
    if (callback != nullptr)
        callback->newsCountChanged ((int) items.size(), 0);
}

//==============================================================================
SxNewsPopoverComboBox::SxNewsPopoverComboBox (const juce::String& name, int width, int maximumHeight, bool vertical)
    : SxPopoverComboBox (name, width, maximumHeight, vertical),
      listWidth (width),
      maximumListHeight (maximumHeight),
      verticalOnly (vertical)
{
}

SxNewsPopoverComboBox::~SxNewsPopoverComboBox()
{
    // The box shows contentPanel, so it is closed before the panel is taken apart.
    closeNewsBox();

    // The toolkit's components delete their children; ours are owned here.
    if (inner != nullptr)
        inner->removeAllChildren();

    if (contentPanel != nullptr)
        contentPanel->removeAllChildren();

    newsScroller.reset();
    contentPanel.reset();
}

int SxNewsPopoverComboBox::listHeightFor (int numEntries, int rowHeight, int maximumHeight)
{
    // Three rows of 127 give 381. Four give 508, which a maximum of 450 cuts to 450, and the rest
    // is scrolled. Negative counts or heights count as 0.
    return juce::jmin (juce::jmax (0, numEntries) * juce::jmax (0, rowHeight), maximumHeight);
}

// The panel, title and scroller are made on the first call and reused; the rows and the background
// are set up anew each time.
void SxNewsPopoverComboBox::showList (juce::Component* anchor)
{
    const int n = getNumEntries();
    const int h = getRowHeight();
    const int listHeight = listHeightFor (n, h, maximumListHeight);

    if (contentPanel == nullptr)
    {
        auto* panel = new SxColorComponent();
        panel->setColour (SxPixel { 0, 0, 0, 0 });
        contentPanel.reset (panel);

        title = std::make_unique<juce::Label> ("NewsMessagesLabel", "Messages");
        title->setFont (juce::Font (16.0f, juce::Font::bold));
        title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        title->setJustificationType (juce::Justification::centred);
        title->setInterceptsMouseClicks (false, false);
        contentPanel->addAndMakeVisible (*title);

        newsScroller = makeListScroller (inner);
        contentPanel->addAndMakeVisible (*newsScroller);
    }

    closeNewsBox();

    // The 23 extra pixels hold the title, 20 high, and a gap of 3 above the list.
    contentPanel->setSize (listWidth, listHeight + 23);
    sxSetBounds (*title, "0, 0, left + parent.width, top + 20");
    newsScroller->setBounds (0, 23, listWidth, listHeight);

    // Rows and the old background are detached before the labels and background are replaced. The
    // entry buttons are only detached and added again below.
    inner->removeAllChildren();
    labels.clear();
    // Takes the full height of all rows, which may exceed listHeight; the scroller shows a part of
    // it.
    inner->setSize (listWidth, h * n);

    auto* white = new SxColorComponent();
    white->setColour (SxPixel { 255, 255, 255, 255 });
    white->setInterceptsMouseClicks (false, false);
    background.reset (white);
    // Added before the buttons, so it lies behind them.
    inner->addAndMakeVisible (*background);
    sxSetBounds (*background, "0, 0, left + parent.width, top + parent.height");

    for (int i = 0; i < n; ++i)
    {
        auto* button = getEntryButton (i);
        inner->addAndMakeVisible (*button);
        button->setBounds (0, h * i, inner->getWidth(), h);

        labels.push_back (addEntryLabel (*button, i, juce::String()));
    }

    openBox (newsBox, *contentPanel, anchor, verticalOnly);
}

void SxNewsPopoverComboBox::closeNewsBox()
{
    closeBoxNow (newsBox);
}

void SxNewsPopoverComboBox::buttonClicked (juce::Button* button)
{
    // The row index is read from the button's name, so entry buttons must be named by their
    // number.
    const int index = button->getName().getIntValue();
    juce::Component::SafePointer<SxNewsPopoverComboBox> self (this);

    if (callback != nullptr)
        callback->popoverItemSelected (this, index);

    // The callback may delete this object; the safe pointer is then null and no member is touched.
    if (self != nullptr)
        closeNewsBox();
}

void SxNewsPopoverComboBox::controlChanged (juce::Component* closedBox)
{
    // The pointer is dropped when the box reports its closing, so that it does not outlive the
    // box.
    if (closedBox == newsBox)
        newsBox = nullptr;

    if (callback != nullptr)
        callback->popoverChanged (this);
}
