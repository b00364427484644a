#pragma once

// One remote notification at a time: a picture from a feed on the maker's
// web server (or from a reminder stored in advance), shown in a call-out at
// the main component's "productsButton". Clicking the picture opens its page;
// clicking or dismissing marks it shown, and a shown notification is never
// shown again. Reminders take precedence over the feed.
//
// A worker thread fetches the feed and the picture; the message thread joins
// it, makes the button and shows the call-out. A reminder's files are
// deleted once its notification was shown or marked shown, not before.

#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class SxAdvertisementClass;
class SxPropertySet;

class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;
    virtual void advertisementShown() {}
    // Opens the text as a web address in the default browser.
    virtual void openAdvertisementUrl (const juce::String& url);
};

class SxQuorNotification : public juce::Button::Listener
{
public:
    explicit SxQuorNotification (const juce::String& notificationURL);
    ~SxQuorNotification() override;

    SxAdvertisementCallback* callback = nullptr;
    SxAdvertisementClass* panel = nullptr;
    juce::String notificationURL, notificationID;
    juce::Image picture;
    juce::String imageURL, navigateToURL;
    juce::StringArray blacklist;
    std::unique_ptr<SxImageButton> imageButton;
    juce::String blacklistString;
    bool isReminder = false;

    // Reads the feed document; false (fields kept) when it does not parse.
    bool readFeedDocument (const juce::String& xmlText);
    void download();
    bool isBlacklisted() const;

    // Fetches the picture when the notification may be shown and has none
    // (worker thread); true when it may be shown and has a picture.
    bool loadImage();
    // Creates "mainImageButton" (message thread).
    void createButton();

    void loadFromPropertySet (const SxPropertySet& set);
    void writeToPropertySet (SxPropertySet& set) const;

    void buttonClicked (juce::Button*) override;
};

class SxSetupQuorNotifications : public juce::Thread
{
public:
    SxSetupQuorNotifications (SxQuorNotification& notification, SxAdvertisementClass& panel, bool downloadFirst);
    void run() override;

private:
    SxQuorNotification& notification;
    SxAdvertisementClass& panel;
    bool downloadFirst;
};

class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    SxAdvertisementCallback* callback = nullptr;

    static juce::File getRemindFolder();
    static juce::File getShownListFile();

    virtual juce::Array<juce::File> listReminderFiles();
    virtual void loadReminders();
    virtual void showNotification (SxQuorNotification& notification);
    // Loads the reminders and takes the last one, else starts the feed
    // check. Nothing while a check runs or a notification is shown.
    virtual void checkForNotification();
    virtual void closePanel();
    virtual void dismissNotification();
    virtual bool wasShown (const SxQuorNotification& notification);
    virtual void markShown (SxQuorNotification& notification);
    virtual juce::String getFeedUrl();

    // The content size for a picture: fitted into 512 x 512 keeping its
    // proportions, plus one pixel each way.
    static juce::Point<int> contentSizeFor (int pictureWidth, int pictureHeight);

    void buttonClicked (juce::Button*) override;
    void controlChanged (juce::Component* component) override;
    void handleAsyncUpdate() override;

    SxQuorNotification* getCurrent() const { return current.get(); }
    juce::Component* getContent() const { return content.get(); }
    SxCallOutBox* getCallOut() const { return callOut; }
    const std::vector<std::unique_ptr<SxQuorNotification>>& getReminders() const { return reminders; }
    bool isCheckRunning() const { return thread != nullptr; }

    static constexpr size_t maxReminderBytes = 16 * 1024 * 1024;
    static constexpr size_t maxShownListBytes = 1024 * 1024;

private:
    void stopThread();
    void deleteReminderFiles (const SxQuorNotification& notification);

    std::unique_ptr<juce::Component> content;
    SxCallOutBox* callOut = nullptr;
    std::unique_ptr<SxSetupQuorNotifications> thread;
    std::unique_ptr<SxQuorNotification> current;
    std::vector<std::unique_ptr<SxQuorNotification>> reminders;
};
