#pragma once

// The share dialog: a scrolling list of targets under section titles, each a
// row with an icon and a name and an integer id; a click reports the id to
// the owner. The owner fills it after prepareContent and empties it with
// clearEntries whenever it closes.

#include "widgets/SxComponent.h"
#include "widgets/SxSimpleComponents.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

class SxScroller;
class SxPropertySet;

class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    virtual void shareItemChosen (int itemId) {}
    virtual void shareDialogClosed() {}
};

// One row of the dialog.
struct shareObject
{
    juce::String name { "Blank" };
    juce::Image image;
    int id = 0;
};

// One of the maker's recommended apps.
class SxQuorRecommendedApp : public juce::Button::Listener
{
public:
    juce::String bundleID, productName;
    juce::Image icon;
    juce::String IconURL, itunesURL, DROIDURL, blacklistString;
    bool iconFromCache = false;
    juce::StringArray blacklist;

    void loadFromPropertySet (const SxPropertySet& set);
    // True when a blacklist token holds the whole (trimmed) bundle
    // identifier, ignoring case.
    bool isBlacklisted() const;

    // The icon cache: "RecommendedApps" in the product's application-support
    // folder, one PNG per app named by its bundle identifier.
    static juce::File getIconCacheFolder();
    juce::File getIconCacheFile() const;

    // The icon from the cache, else requested from IconURL as a POST.
    void loadIcon();
    // Writes the icon into the cache.
    bool saveIcon() const;

    void buttonClicked (juce::Button*) override {}
};

class SxProShareController;

// Downloads the maker's recommended apps for the dialog: the list document
// at listUrl (a property set whose "amountOfRecommendedApps" says how many
// apps there are, at most maxRecommendedApps are read), then app i's
// document from appDocumentUrl (i) (an app whose document has no address,
// cannot be fetched or does not parse is skipped) and its icon. An app whose
// blacklist names part of the product's bundle identifier is dropped; icons
// not taken from the cache are cached. The kept apps replace the dialog's
// recommendedApps (under the message manager's lock) and its update is
// triggered. Runs on the calling thread. False when the list cannot be
// fetched or read; the dialog's list is then left as it was.
// No address of the list is known to the program, so nothing calls it.
constexpr int maxRecommendedApps = 64;
bool downloadRecommendedApps (const juce::URL& listUrl, SxProShareController& dialog,
                              const std::function<juce::URL (int index)>& appDocumentUrl);

class SxProShareController : public SxComponent,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater
{
public:
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    virtual void addSectionHeader (const juce::String& title);
    virtual void addShareButton (const juce::String& name, const juce::Image& image, int itemId);
    virtual void clearEntries();
    virtual void prepareContent (juce::Component* openedFrom);
    // Shows up to three of the recommended apps under "Recommended Apps"
    // (all of them when fewer than four), drawn with `random`.
    virtual void addRecommendedApps (juce::Random& random);

    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override {}
    void handleAsyncUpdate() override {}

    bool isBuilt() const { return built; }
    int getCursorY() const { return cursorY; }
    SxScroller* getScroller() const { return scroller; }
    juce::Component* getContent() const { return content; }
    const std::vector<std::unique_ptr<shareObject>>& getEntries() const { return entries; }
    const std::vector<std::unique_ptr<SxQuorRecommendedApp>>& getChosenApps() const { return chosenApps; }

    std::vector<std::unique_ptr<SxQuorRecommendedApp>> recommendedApps;

private:
    SxProShareDialogCallback* callback;
    std::vector<std::unique_ptr<shareObject>> entries;
    SxScroller* scroller = nullptr;     // a child of the dialog
    SxColorComponent* content = nullptr; // owned by the scroller
    std::vector<std::unique_ptr<juce::Component>> rowParts; // icons and labels inside the row buttons
    int rowHeight = 32, gap = 8, sideMargin = 20, cursorY = 8;
    bool built = false;
    std::vector<std::unique_ptr<SxQuorRecommendedApp>> chosenApps;
};
