#pragma once

// The crash-report prompt: finds minidumps in the shared crash-dump folder
// that were never offered, asks whether to send one, and uploads the first
// with a short machine description. Every dump found is remembered as
// offered, sent or not.
//
// The offered names are kept under "crashDumpNames" in the settings file
// "Crashes.plist" of the "QuorlanCommon" folder, separated by '|' (a
// character no file name holds), and compared as whole names without
// regard to letter case. Only finished dumps ("*.dmp") are offered.

#include <juce_core/juce_core.h>

class SxEmailCrashesThread : public juce::Thread
{
public:
    explicit SxEmailCrashesThread (const juce::File& dump);

    // POST "/style/js/emailcrashvtwo.php": "message", "filename", "sysinfo",
    // then the dump as "crashdump" (text/plain). Runs on the calling thread.
    void run() override;

    // The request as built (for a dump no larger than maxDumpBytes).
    bool buildRequest (class SxPostRequest& request) const;

    static constexpr juce::int64 maxDumpBytes = 64 * 1024 * 1024;

private:
    juce::File dump;
};

namespace SxCrashReport
{
juce::File getSettingsFile();
juce::File getDumpFolder();

juce::StringArray loadKnownDumps();
// The names in the text of such a settings file; none when it does not parse.
juce::StringArray parseKnownDumps (const juce::String& settingsText);
bool saveKnownDumps (const juce::StringArray& names);

// The dumps of the folder (and its sub-folders) that `known` does not name,
// in listing order.
juce::Array<juce::File> findNewDumps (const juce::File& folder, const juce::StringArray& known);
} // namespace SxCrashReport

// The whole prompt. Returns true when a report was sent.
bool showCrashReportPrompt();
