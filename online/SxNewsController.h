#pragma once

// The maker's news feed: a list on the maker's web server names the current
// items; each item is one picture that links to a web page. Items are kept
// as files in a per-user cache ("News" in the product's folder of the
// roaming application-data folder) and listed newest first in a pop-over.
//
// One worker thread per check downloads the list, the new items and their
// pictures, sweeps cached files the list no longer names and reads the
// cache; the message thread then joins it, builds the buttons, writes the
// new cache files (a cached item is never rewritten) and reports the counts.
// A failed list request keeps the cached items; only a list that arrived
// empty clears them.

#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class SxNewsController;
class SxPropertySet;

class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;
    virtual void newsCountChanged (int itemCount, int unreadCount) {}
    // Opens the text as a web address in the default browser.
    virtual void openNewsUrl (const juce::String& url);
};

class SxNewsObject : public juce::Button::Listener
{
public:
    explicit SxNewsObject (const juce::String& itemUrl);
    ~SxNewsObject() override;

    SxNewsControllerCallback* callback = nullptr;
    SxNewsController* controller = nullptr;

    juce::String itemUrl;
    int newsID = 0;
    juce::Image picture;
    juce::String imageURL, navigateToURL;
    juce::StringArray blacklist, whitelist;
    std::unique_ptr<SxImageButton> imageButton;
    juce::String blacklistString, whitelistString;

    // The last path element of an address without its extension, and that
    // name read as a decimal number (0 when it starts with none).
    static juce::String storageNameFor (const juce::String& itemUrl);
    static int numberFor (const juce::String& storageName);
    juce::String getStorageName() const { return storageNameFor (itemUrl); }

    // The comma tokens of a list text, trimmed; none for an empty text.
    static juce::StringArray splitTokens (const juce::String& text);
    // Whether a token (lower-cased, trimmed) occurs in the identifier
    // (lower-cased, trimmed); an empty token occurs in every identifier.
    static bool anyTokenIn (const juce::StringArray& tokens, const juce::String& identifier);

    bool isBlacklisted();
    bool isWhitelisted();
    bool isWanted();

    // Reads the item document of the feed (the property set's XML form).
    // False, with the fields left as they were, when it does not parse.
    bool readItemDocument (const juce::String& xmlText);

    // GET the item address and read its document (worker thread).
    void download();

    // Fetches the picture when the item is wanted and has none (worker
    // thread). True when the item is wanted and has a picture.
    bool loadImage();

    // Creates the item's "mainImageButton" (message thread).
    void createButton();

    void loadFromPropertySet (const SxPropertySet& set);
    void writeToPropertySet (SxPropertySet& set) const;

    void buttonClicked (juce::Button*) override;
};

class SxSetupNewsObjects : public juce::Thread
{
public:
    SxSetupNewsObjects (SxNewsController& controller, const juce::String& listUrl);

    void run() override;

    // Filled by the thread, read by the controller after joining it.
    juce::String listUrl;
    bool listArrived = false;
    juce::Array<int> listedNumbers;
    std::vector<std::unique_ptr<SxNewsObject>> newItems;
    std::vector<std::unique_ptr<SxNewsObject>> storedItems;

private:
    SxNewsController& controller;
};

class SxNewsPopoverComboBox;

class SxNewsController : public juce::Component,
                         public juce::Button::Listener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    SxNewsController();
    ~SxNewsController() override;

    SxNewsControllerCallback* callback = nullptr;

    // Reads the cached items (those with a stored picture) and starts the
    // worker. Nothing when a check is running.
    virtual void startNewsCheck();
    virtual juce::String getNewsListUrl();

    // The cache folder and its files.
    static juce::File getNewsFolder();
    virtual juce::Array<juce::File> listLocalNewsFiles();
    virtual bool hasLocalNewsObject (const juce::String& storageName);
    virtual void saveNewsObject (SxNewsObject& item);
    bool isViewed (const SxNewsObject& item);
    void markAllViewed();
    void deleteStaleNewsFiles (const juce::Array<int>& listedNumbers);

    // The list text as item addresses: one per non-empty line (LF, CR LF or
    // CR ends a line).
    static juce::StringArray splitNewsList (const juce::String& listText);

    // The cached items in listing order, each read and given its picture
    // (fetched again when the cache has none, when allowed), wanted ones
    // only. Runs on the worker; the buttons are made later.
    std::vector<std::unique_ptr<SxNewsObject>> readLocalNews (bool fetchMissingPictures);

    // The button handler: acts for a component named "newsButton".
    void controlChanged (juce::Component* component) override;
    void showNewsPopover (juce::Component* newsButton);
    virtual void closePopover();

    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    void popoverChanged (SxPopoverComboBox* box) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    const std::vector<std::unique_ptr<SxNewsObject>>& getItems() const { return items; }
    SxNewsPopoverComboBox* getPopover() const { return popover.get(); }
    bool isCheckRunning() const { return thread != nullptr; }

    // The largest sizes the cache accepts for one file.
    static constexpr size_t maxCachedItemBytes = 16 * 1024 * 1024;
    static constexpr size_t maxViewedListBytes = 1024 * 1024;

private:
    void stopThread();
    static void sortNewestFirst (std::vector<std::unique_ptr<SxNewsObject>>& list);

    juce::Component* heldPopover = nullptr;
    std::unique_ptr<SxSetupNewsObjects> thread;
    std::vector<std::unique_ptr<SxNewsObject>> items;
    std::unique_ptr<SxNewsPopoverComboBox> popover;
};

// The news list: a "Messages" title above picture rows of one height, no
// separators, on white.
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    SxNewsPopoverComboBox (const juce::String& name, int listWidth, int maximumListHeight, bool verticalOnly);
    ~SxNewsPopoverComboBox() override;

    // min(rowHeight x entries, maximum height).
    static int listHeightFor (int numEntries, int rowHeight, int maximumListHeight);

    void showList (juce::Component* anchor) override;
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* box) override;

    juce::Component* getContentPanel() const { return contentPanel.get(); }
    SxScroller* getNewsScroller() const { return newsScroller.get(); }
    SxCallOutBox* getNewsBox() const { return newsBox; }

private:
    void closeNewsBox();

    int listWidth, maximumListHeight;
    bool verticalOnly;
    std::unique_ptr<juce::Component> contentPanel;
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<SxScroller> newsScroller;
    juce::Component* inner = nullptr; // owned by the scroller
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::unique_ptr<juce::Component> background;
    SxCallOutBox* newsBox = nullptr;
};
