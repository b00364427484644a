/*
 * Lists the executables in one folder on a worker thread, and on request writes a rendered picture
 * to disk and starts one of them with it. The scan begins in the constructor and fills foundApps,
 * appPaths and appIcons without a lock; the getters and sendToApp join the scan thread before they
 * read them. A send runs from sendToApp through saveAndSend and writePictureForApp to
 * launchAppWithFile. The render happens on the calling thread, the writing and launching inside a
 * job that the caller waits for.
 */
#include "online/SxProShareSendToAppController.h"

#include "platform/SpecialFolders.h"

#include <cstdio>
#include <mutex>

namespace
{
// Guards installedLauncher, which all controllers share and which a job thread may read while
// another thread replaces it.
std::mutex launcherLock;
std::function<bool (const juce::StringArray&)> installedLauncher;

// The job thread of a send: the message thread waits for it.
class SaveFileJob : public juce::Thread
{
public:
    SaveFileJob (std::function<void()> work) : juce::Thread ("SaveFileJob"), job (std::move (work)) {}
    void run() override { job(); }

private:
    std::function<void()> job;
};
} // namespace

FindQuorlanAppsThread::FindQuorlanAppsThread (SxProShareSendToAppController& c) : juce::Thread ({}), controller (c) {}

void FindQuorlanAppsThread::run()
{
    controller.findInstalledApps();
}

//==============================================================================
SxProShareSendToAppController::SxProShareSendToAppController (SxSendToAppHost* h, const juce::File& folder)
    : SxComponent (juce::String()), host (h), programFolder (folder)
{
    startAppSearch();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    host = nullptr;

    // The scan thread writes into this object's lists through a reference, so it has to end before
    // the members go. The scan looks at the exit flag before each file, and -1 waits without a
    // time limit.
    if (scanThread != nullptr)
        scanThread->stopThread (-1);

    scanThread.reset();
}

juce::File SxProShareSendToAppController::getDefaultProgramFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::programFiles)
        .getChildFile ("Quorlan Software");
}

juce::File SxProShareSendToAppController::getPictureFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::pictures).getChildFile ("Quorlan");
}

bool SxProShareSendToAppController::isProgramFileName (const juce::String& fileName)
{
    // The length test turns away a file named just ".exe".
    if (! fileName.endsWithIgnoreCase (".exe") || fileName.length() <= 4)
        return false;

    return ! fileName.startsWithIgnoreCase ("unins") && ! fileName.containsIgnoreCase ("uninstall");
}

void SxProShareSendToAppController::startAppSearch()
{
    if (scanThread != nullptr)
    {
        scanThread->stopThread (-1);
        scanThread.reset();
    }

    scanThread = std::make_unique<FindQuorlanAppsThread> (*this);
    scanThread->startThread();
}

void SxProShareSendToAppController::findInstalledApps()
{
    // Item ids are positions in this list plus 100, so a filled list is left alone and ids already
    // handed out keep their programs.
    if (! foundApps.isEmpty())
        return;

    juce::Array<juce::File> listed;

    if (programFolder.isDirectory())
    {
        listed = programFolder.findChildFiles (juce::File::findFiles, false, "*");
        // Directory order depends on the file system; sorting gives the same folder contents the
        // same ids on each run.
        listed.sort();
    }

    const auto self = lumetra::platform::getProgramFile().getFullPathName();

    for (auto& file : listed)
    {
        if (juce::Thread::currentThreadShouldExit())
            return;

        // The running program is left out, so that it isn't offered as a target for its own
        // picture.
        if (! isProgramFileName (file.getFileName()) || file.getFullPathName().equalsIgnoreCase (self))
            continue;

        foundApps.add (file);

        // Programs here carry no icon the platform layer can read.
        if (! appPaths.contains (file.getFullPathName()))
        {
            // appPaths and appIcons grow together: getAppIcon uses a path's index in one to read
            // the other.
            appPaths.add (file.getFullPathName());
            appIcons.add (juce::Image());
        }
    }
}

void SxProShareSendToAppController::waitForScan()
{
    // Returns at once when the scan has ended. Must not be called from the scan thread, which
    // would then wait for itself.
    if (scanThread != nullptr)
        scanThread->waitForThreadToExit (-1);
}

juce::Array<juce::File> SxProShareSendToAppController::getFoundApps()
{
    waitForScan();
    return foundApps;
}

juce::StringArray SxProShareSendToAppController::getAppPaths()
{
    waitForScan();
    return appPaths;
}

juce::Image SxProShareSendToAppController::getAppIcon (const juce::String& fullPath)
{
    waitForScan();
    auto index = appPaths.indexOf (fullPath);
    return index >= 0 ? appIcons[index] : juce::Image();
}

void SxProShareSendToAppController::sendToApp (int itemId)
{
    if (host == nullptr)
        return;

    waitForScan();
    // Id 100 is the first program and 103 the fourth. An id below 100 gives a negative index and
    // is dropped by the range check.
    const int index = itemId - 100;

    if (! juce::isPositiveAndBelow (index, foundApps.size()))
        return;

    saveAndSend (host->getPictureName(), foundApps[index]);
}

void SxProShareSendToAppController::saveAndSend (const juce::String& pictureName, const juce::File& program)
{
    if (host == nullptr)
        return;

    // Rendered before the job starts, because the host renders on the message thread; the job only
    // gets the finished image.
    const auto picture = host->renderFullResolution();
    host->showActivityIndicator ("Saving...");

    // Captures this function's locals by reference, so a runner must not return before the work
    // has ended.
    const std::function<void()> work = [&] { writePictureForApp (pictureName, program, picture); };

    if (saveJobRunner)
    {
        saveJobRunner (work);
    }
    else
    {
        SaveFileJob job (work);
        job.startThread (juce::Thread::Priority::normal);
        job.waitForThreadToExit (-1);
    }

    host->hideActivityIndicator();
}

juce::File SxProShareSendToAppController::choosePictureFile (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name + ".png");

    for (int n = 1; file.exists(); ++n)
        file = folder.getChildFile (name + "(" + juce::String (n) + ").png");

    return file;
}

juce::File SxProShareSendToAppController::writePictureForApp (const juce::String& pictureName,
                                                              const juce::File& program, const juce::Image& picture)
{
    auto folder = getPictureFolder();
    folder.createDirectory();

    if (! picture.isValid())
        return {};

    auto file = choosePictureFile (folder, pictureName.isNotEmpty() ? pictureName : juce::String ("Untitled"));
    bool written = false;
    {
        // The inner block closes the stream before the launch, so the other program opens a
        // finished file. It also lets the failed file be deleted, which Windows refuses while it
        // is open.
        juce::FileOutputStream out (file, 16384);

        // Flushing before the status is read brings out errors of data still in the buffer, such
        // as a full disk.
        if (out.openedOk())
            written = juce::PNGImageFormat().writeImageToStream (picture, out) && (out.flush(), out.getStatus().wasOk());
    }

    if (! written)
    {
        file.deleteFile();
        return {};
    }

    // The launch result isn't passed on: the returned file means that the picture was written, not
    // that the program started.
    launchAppWithFile (file.getFullPathName(), program.getFullPathName());
    return file;
}

bool SxProShareSendToAppController::launchAppWithFile (const juce::String& picturePath,
                                                       const juce::String& programPath)
{
    const juce::StringArray arguments { programPath, picturePath };
    std::function<bool (const juce::StringArray&)> launcher;
    {
        const std::lock_guard<std::mutex> guard (launcherLock);
        // Copied under the lock but called outside it, so a launcher may itself call setLauncher
        // without a deadlock.
        launcher = installedLauncher;
    }

    bool started = false;

    if (launcher)
    {
        started = launcher (arguments);
    }
    else
    {
        // Started and left to run; its output goes nowhere. A program that
        // has gone since the scan is not started.
        juce::ChildProcess process;
        started = juce::File (programPath).existsAsFile() && process.start (arguments, 0);
    }

    // The one report of a send, without a line end.
    std::fputs (started ? "Yohoo!" : "The process could not be started...", stdout);
    std::fflush (stdout);
    return started;
}

void SxProShareSendToAppController::setLauncher (std::function<bool (const juce::StringArray&)> launcher)
{
    const std::lock_guard<std::mutex> guard (launcherLock);
    installedLauncher = std::move (launcher);
}
