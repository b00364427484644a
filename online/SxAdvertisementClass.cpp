/*
 * Finds a notification to show, fetches what it lacks on a worker thread and puts its picture in a
 * call-out box as a button. A check prefers a stored reminder over the online feed; the worker
 * fills in the notification and then triggers an async update, which joins the worker before it
 * reads the result. Closing the box or clicking the picture records the identifier in the shown
 * list, which keeps the same notification from appearing again. Apart from the worker's run, the
 * code shares its state without locks, so that join must come first.
 */
#include "online/SxAdvertisementClass.h"

#include "core/properties/SxPropertySet.h"
#include "core/support/SxFileReading.h"
#include "online/SxHttp.h"
#include "online/SxNewsController.h"
#include "online/SxOnlinePictures.h"
#include "online/SxOnlineServices.h"
#include "platform/SpecialFolders.h"
#include "widgets/SxAppHost.h"

void SxAdvertisementCallback::openAdvertisementUrl (const juce::String& url)
{
    SxOnlineServices::openUrl (url);
}

//==============================================================================
SxQuorNotification::SxQuorNotification (const juce::String& url) : notificationURL (url) {}

SxQuorNotification::~SxQuorNotification() = default;

bool SxQuorNotification::readFeedDocument (const juce::String& xmlText)
{
    SxPropertySet set;

    // Text that cannot be read leaves the fields as they were, so a new notification keeps its
    // empty identifier and is not shown.
    if (! SxOnlinePictures::readPropertySetText (xmlText, set))
        return false;

    notificationID = set.getValue ("notificationID", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
    blacklistString = set.getValue ("blacklist", {});

    if (blacklistString.isNotEmpty())
        blacklist.addArray (SxNewsObject::splitTokens (blacklistString));

    return true;
}

void SxQuorNotification::download()
{
    if (notificationURL.isEmpty())
        return;

    juce::String text;

    if (SxHttp::getText (juce::URL (notificationURL), text, SxHttp::maxTextBytes))
        readFeedDocument (text);
}

bool SxQuorNotification::isBlacklisted() const
{
    return SxNewsObject::anyTokenIn (blacklist, SxOnlineServices::getBundleIdentifier());
}

bool SxQuorNotification::loadImage()
{
    // Both tests come before the download, so a picture that would not be shown costs no request.
    if (isBlacklisted() || (panel != nullptr && panel->wasShown (*this)))
        return false;

    SxOnlinePictures::downloadIfMissing (picture, imageURL);

    return picture.isValid();
}

void SxQuorNotification::createButton()
{
    SxOnlinePictures::createPictureButton (imageButton, picture, this);
}

void SxQuorNotification::loadFromPropertySet (const SxPropertySet& set)
{
    notificationID = set.getValue ("notificationID", {});

    // A stored picture is decoded only for a notification with an identifier, since one without it
    // is never shown.
    if (set.containsKey ("image") && notificationID.isNotEmpty())
        picture = SxOnlinePictures::decodeStoredText (set.getValue ("image", {}));

    blacklistString = set.getValue ("blacklistString", {});
    notificationURL = set.getValue ("notificationURL", {});
    imageURL = set.getValue ("imageURL", {});
    navigateToURL = set.getValue ("navigateToURL", {});
}

void SxQuorNotification::writeToPropertySet (SxPropertySet& set) const
{
    set.setValue ("notificationID", notificationID);

    // A null picture has size 0, so the "image" key is left out instead of holding an empty
    // picture.
    if (picture.getWidth() >= 1 && picture.getHeight() >= 1)
        set.setValue ("image", SxOnlinePictures::encodeAsJpegText (picture));

    set.setValue ("blacklistString", blacklistString);
    set.setValue ("notificationURL", notificationURL);
    set.setValue ("imageURL", imageURL);
    set.setValue ("navigateToURL", navigateToURL);
}

// The link is opened before the panel is dismissed. Dismissing takes the button out of the panel
// but does not delete it, because the notification owns it and stays in the panel's current; the
// button therefore outlives its own click.
void SxQuorNotification::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->openAdvertisementUrl (navigateToURL);

    if (panel != nullptr)
        panel->dismissNotification();
}

//==============================================================================
SxSetupQuorNotifications::SxSetupQuorNotifications (SxQuorNotification& n, SxAdvertisementClass& p, bool download)
    : juce::Thread ({}), notification (n), panel (p), downloadFirst (download)
{
}

void SxSetupQuorNotifications::run()
{
    // A reminder already has its fields from its file and needs only the picture.
    if (downloadFirst)
        notification.download();

    notification.loadImage();

    // When the panel is stopping the thread, no update is triggered, as nobody is waiting for the
    // result.
    if (! threadShouldExit())
        panel.triggerAsyncUpdate();
}

//==============================================================================
SxAdvertisementClass::SxAdvertisementClass() = default;

SxAdvertisementClass::~SxAdvertisementClass()
{
    // The worker is stopped before the pending update is cancelled, because until it has ended it
    // could still trigger a new one.
    stopThread();
    cancelPendingUpdate();

    if (callOut != nullptr)
    {
        // The listener is cleared before the box is hidden, so that closing it cannot call back
        // into a panel that is being destroyed.
        callOut->closeListener = nullptr;
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (callOut);
        if (! callOut->isDismissed())
            delete callOut;
        callOut = nullptr;
    }

    closePanel();
}

void SxAdvertisementClass::stopThread()
{
    if (thread != nullptr)
    {
        // -1 waits without a time limit. The worker holds references to the notification and to
        // this panel, so neither may go away while it runs.
        thread->stopThread (-1);
        thread.reset();
    }
}

// An identifier that names a file inside the reminder folder, nothing else.
static bool isPlainFileName (const juce::String& name)
{
    // The identifier is read from the feed or a reminder file and then becomes part of a file
    // name. One such as "a/b" would lead into another folder, so no files are read or deleted for
    // it.
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}

static juce::File applicationSupportFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData)
        .getChildFile ("Application Support")
        .getChildFile (SxOnlineServices::getProductName());
}

juce::File SxAdvertisementClass::getRemindFolder() { return applicationSupportFolder().getChildFile ("RemindNotifications"); }

juce::File SxAdvertisementClass::getShownListFile()
{
    return applicationSupportFolder().getChildFile ("Notifications").getChildFile ("notification.plist");
}

juce::String SxAdvertisementClass::getFeedUrl()
{
    return SxOnlineServices::getServerUrl ("/notify/WinOS.quorNotification");
}

juce::Array<juce::File> SxAdvertisementClass::listReminderFiles()
{
    auto folder = getRemindFolder();

    if (! folder.isDirectory())
        return {};

    // Subfolders are searched too, and sorting gives the reminders a fixed order, on which the
    // choice of the last one in checkForNotification depends.
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.quorNotification");
    files.sort();
    return files;
}

void SxAdvertisementClass::loadReminders()
{
    for (auto& file : listReminderFiles())
    {
        SxPropertySet set;

        // A reminder that cannot be read is passed over and the others still load.
        if (! SxOnlinePictures::readPropertySetFile (file, maxReminderBytes, set))
            continue;

        auto notification = std::make_unique<SxQuorNotification> (juce::String());
        notification->panel = this;
        notification->callback = callback;
        notification->isReminder = true;
        notification->loadFromPropertySet (set);
        reminders.push_back (std::move (notification));
    }
}

void SxAdvertisementClass::checkForNotification()
{
    // One check at a time: a running worker, a result waiting to be handled or an open panel each
    // still use current, which this method replaces.
    if (thread != nullptr || isUpdatePending() || content != nullptr)
        return;

    reminders.clear(); // the folder is read anew on every check
    loadReminders();

    auto feedUrl = getFeedUrl();

    if (feedUrl.isEmpty())
        return;

    current = std::make_unique<SxQuorNotification> (feedUrl);
    current->panel = this;
    current->callback = callback;

    if (! reminders.empty())
    {
        // The last reminder in file order is taken: of a, b and c it is c. The others keep their
        // files and are loaded again by the next check.
        current = std::move (reminders.back());
        reminders.pop_back();

        auto pictureFile = getRemindFolder().getChildFile (current->notificationID + ".quorPicture");

        // The name is tested first, so the disk is not touched for an identifier that is not a
        // plain file name.
        if (isPlainFileName (current->notificationID) && pictureFile.existsAsFile())
        {
            juce::MemoryBlock bytes;
            juce::String error;
            // A picture file that cannot be read or decoded leaves the picture that came with the
            // reminder's own set, if there was one.
            if (sxReadRegularFile (pictureFile, (juce::int64) SxOnlinePictures::maxEncodedBytes, bytes, error))
                if (auto loaded = SxOnlinePictures::decode (bytes.getData(), bytes.getSize()); loaded.isValid())
                    current->picture = loaded;
        }

        // A stored picture shows at once; a missing one is fetched by the
        // worker (the feed itself is not asked this time).
        if (current->picture.isValid())
        {
            // Showing goes through the async update here too, so both ways end in the same tests
            // in handleAsyncUpdate.
            triggerAsyncUpdate();
            return;
        }

        thread = std::make_unique<SxSetupQuorNotifications> (*current, *this, false);
        thread->startThread();
        return;
    }

    if (! wasShown (*current))
    {
        thread = std::make_unique<SxSetupQuorNotifications> (*current, *this, true);
        thread->startThread();
    }
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    // Joining the worker first makes current safe to read here. The trigger is the worker's last
    // step, so the wait is short.
    stopThread();

    if (current == nullptr)
        return;

    if (wasShown (*current))
    {
        // Marked shown earlier: a reminder of it has nothing left to do.
        if (current->isReminder)
            deleteReminderFiles (*current);
        return;
    }

    // The picture is null after a failed download. Nothing is marked shown here, so a later check
    // may try the same notification again.
    if (current->isBlacklisted() || current->picture.isNull() || current->notificationID.isEmpty())
        return;

    current->createButton();
    showNotification (*current);
}

juce::Point<int> SxAdvertisementClass::contentSizeFor (int w, int h)
{
    if (w <= 0 || h <= 0)
        return { 1, 1 };

    // The longer side becomes 512 and the other keeps the proportion: 1024 x 512 gives 512 x 256,
    // returned as 513 x 257, and 300 x 600 first gives a height of 1024, then 256 x 512, returned
    // as 257 x 513. The products are 64-bit so that large sides do not overflow. The added 1 also
    // keeps a very flat picture, whose height rounds to 0, at least one pixel high.
    int fittedWidth = 512;
    int fittedHeight = (int) ((juce::int64) h * 512 / w);

    if (fittedHeight > 512)
    {
        fittedHeight = 512;
        fittedWidth = (int) ((juce::int64) 512 * w / h);
    }

    return { fittedWidth + 1, fittedHeight + 1 };
}

static juce::Component* findByName (juce::Component& parent, const juce::String& name)
{
    // Depth first: a child is tested before its own children, and its whole branch before the next
    // sibling.
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findByName (*child, name))
            return found;
    }
    return nullptr;
}

void SxAdvertisementClass::showNotification (SxQuorNotification& notification)
{
    if (notification.picture.isNull())
        return;

    notification.createButton();
    closePanel();

    const auto size = contentSizeFor (notification.picture.getWidth(), notification.picture.getHeight());
    content = std::make_unique<SxComponent> (juce::String());
    content->setSize (size.x, size.y);
    sxAddAndMakeVisible (*content, notification.imageButton.get());
    sxSetBounds (*notification.imageButton, "0, 0, left + parent.width, top + parent.height");

    // The files go before the box opens, so a reminder is used up once it gets this far, even if
    // it is never clicked.
    if (notification.isReminder)
        deleteReminderFiles (notification);

    auto* host = SxAppHost::getInstance();

    if (host == nullptr)
        return;

    auto& main = host->getHostComponent();
    juce::Rectangle<int> target;

    // Without a component of that name the target stays an empty rectangle.
    if (auto* products = findByName (main, "productsButton"))
        target = main.getLocalArea (products, products->getLocalBounds());

    callOut = new SxCallOutBox (*content, target, &main, false);
    callOut->closeListener = this;
    host->showOverlay (callOut, false);
}

void SxAdvertisementClass::closePanel()
{
    if (content == nullptr)
        return;

    // The notification's button is not the content's to delete.
    content->removeAllChildren();
    content.reset();
}

void SxAdvertisementClass::dismissNotification()
{
    // The button argument is not used by buttonClicked, so null will do for a dismissal.
    buttonClicked (nullptr);
}

void SxAdvertisementClass::buttonClicked (juce::Button*)
{
    if (current != nullptr)
        markShown (*current);

    if (callOut != nullptr)
    {
        // The member is emptied and the listener cleared before hiding, so a close reported
        // meanwhile finds no box and cannot delete it twice.
        auto* box = std::exchange (callOut, nullptr);
        box->closeListener = nullptr;

        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (box);

        // A dismissed box frees itself.
        if (! box->isDismissed())
            delete box;
    }

    // The box was built on a reference to content, so content is released after the box. Resetting
    // it also lets checkForNotification run again.
    closePanel();
}

void SxAdvertisementClass::controlChanged (juce::Component* component)
{
    // Null is tested first because callOut is null while no box is open, and the two would
    // otherwise match.
    if (component != nullptr && component == callOut)
        buttonClicked (nullptr);
}

bool SxAdvertisementClass::wasShown (const SxQuorNotification& notification)
{
    // A notification whose feed has not been read yet has no identifier and counts as not shown.
    if (notification.notificationID.isEmpty())
        return false;

    SxPropertySet set;

    // A missing or unreadable list also means not shown.
    if (! SxOnlinePictures::readPropertySetFile (getShownListFile(), maxShownListBytes, set))
        return false;

    return set.getBoolValue (notification.notificationID, false);
}

void SxAdvertisementClass::deleteReminderFiles (const SxQuorNotification& notification)
{
    if (! isPlainFileName (notification.notificationID))
        return;

    auto folder = getRemindFolder();
    folder.getChildFile (notification.notificationID + ".quorPicture").deleteFile();
    folder.getChildFile (notification.notificationID + ".quorNotification").deleteFile();
}

void SxAdvertisementClass::markShown (SxQuorNotification& notification)
{
    deleteReminderFiles (notification);

    if (notification.notificationID.isEmpty())
        return;

    auto file = getShownListFile();
    SxPropertySet set;

    // The whole list is read, extended and written back. If it cannot be read, the set is cleared
    // of anything partly read and a new list starts with this identifier.
    if (! SxOnlinePictures::readPropertySetFile (file, maxShownListBytes, set))
        set.clear();

    set.setValue (notification.notificationID, true);
    SxOnlinePictures::writePropertySetFile (set, file);
}
