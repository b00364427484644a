#pragma once

// Sending the picture to the maker's other installed programs: a scan on a
// worker thread finds the programs in the maker's folder under the program
// folder; sending writes the full-resolution render as a PNG into the
// "Quorlan" folder of the user's pictures and starts the chosen program with
// the picture's path as its one argument.

#include "widgets/SxComponent.h"

#include <functional>
#include <memory>

// What sending needs of the main component.
class SxSendToAppHost
{
public:
    virtual ~SxSendToAppHost() = default;
    // The open photo's file name without extension.
    virtual juce::String getPictureName() = 0;
    // Renders the document at full resolution (message thread).
    virtual juce::Image renderFullResolution() = 0;
    virtual void showActivityIndicator (const juce::String&) {}
    virtual void hideActivityIndicator() {}
};

class SxProShareSendToAppController;

class FindQuorlanAppsThread : public juce::Thread
{
public:
    explicit FindQuorlanAppsThread (SxProShareSendToAppController& controller);
    void run() override;

private:
    SxProShareSendToAppController& controller;
};

class SxProShareSendToAppController : public SxComponent
{
public:
    // Starts the scan of `programFolder` at once.
    explicit SxProShareSendToAppController (SxSendToAppHost* host,
                                            const juce::File& programFolder = getDefaultProgramFolder());
    ~SxProShareSendToAppController() override;

    // "Quorlan Software" in the platform's program folder.
    static juce::File getDefaultProgramFolder();
    // "Quorlan" in the user's pictures folder.
    static juce::File getPictureFolder();

    // Whether a file in the program folder is one of the maker's programs:
    // its name ends in ".exe" exactly (any letter case) and it is not an
    // uninstaller.
    static bool isProgramFileName (const juce::String& fileName);

    // The scan (worker thread). Nothing when programs were found already.
    void findInstalledApps();
    void startAppSearch();

    // The lists, after the scan has ended (these wait for it).
    juce::Array<juce::File> getFoundApps();
    juce::StringArray getAppPaths();
    juce::Image getAppIcon (const juce::String& fullPath);
    static juce::String getPlatformDetail() { return {}; }

    // Runs the job that writes the picture and starts the program, and
    // returns when it has ended. The program runs it behind its "Saving..."
    // activity window; without a runner it runs on a worker thread that the
    // caller waits for.
    using SaveJobRunner = std::function<void (const std::function<void()>& job)>;
    void setSaveJobRunner (SaveJobRunner runner) { saveJobRunner = std::move (runner); }
    const SaveJobRunner& getSaveJobRunner() const { return saveJobRunner; }

    // Sends to program id - 100.
    void sendToApp (int itemId);
    void saveAndSend (const juce::String& pictureName, const juce::File& program);
    // The job: writes the picture and starts the program. Returns the
    // written file (nothing on failure).
    juce::File writePictureForApp (const juce::String& pictureName, const juce::File& program,
                                   const juce::Image& picture);

    // "name.png", else "name(1).png", "name(2).png"... whichever does not
    // exist yet in the folder.
    static juce::File choosePictureFile (const juce::File& folder, const juce::String& name);

    // Starts the program with the picture's path as its one argument. An
    // installed launcher replaces the process start.
    static bool launchAppWithFile (const juce::String& picturePath, const juce::String& programPath);
    static void setLauncher (std::function<bool (const juce::StringArray&)> launcher);

private:
    void waitForScan();

    juce::Array<juce::File> foundApps;
    SxSendToAppHost* host;
    juce::File programFolder;
    std::unique_ptr<FindQuorlanAppsThread> scanThread;
    juce::StringArray appPaths;
    juce::Array<juce::Image> appIcons;
    SaveJobRunner saveJobRunner;
};
