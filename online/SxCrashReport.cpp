/*
 * Finds crash dumps the user has not been asked about yet, asks about them, and posts the first
 * one to the server. The prompt compares the dump folder with the stored name list, extends and
 * saves that list, and only then asks. The stored names are the only state kept between runs. A
 * list that cannot be read or parsed counts as empty, which makes every dump in the folder new
 * again.
 */
#include "online/SxCrashReport.h"

#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"
#include "online/SxHttp.h"
#include "online/SxOnlinePictures.h"
#include "online/SxOnlineServices.h"
#include "online/SxSystemNames.h"
#include "platform/AppDataFiles.h"
#include "platform/SpecialFolders.h"

namespace
{
constexpr const char* namesKey = "crashDumpNames";
constexpr size_t maxSettingsBytes = 1024 * 1024;
} // namespace

SxEmailCrashesThread::SxEmailCrashesThread (const juce::File& file)
    : juce::Thread ("SxInfoWizardControllerEmailThread"), dump (file)
{
}

bool SxEmailCrashesThread::buildRequest (SxPostRequest& request) const
{
    juce::MemoryBlock bytes;
    juce::String error;

    // An unreadable dump ends here with the request untouched, so run() sends nothing at all
    // rather than a report without its dump.
    if (! sxReadRegularFile (dump, maxDumpBytes, bytes, error))
        return false;

    request.addParameter ("message", SxOnlineServices::getProductName());
    request.addParameter ("filename", dump.getFileName());
    request.addParameter ("sysinfo", SxSystemNames::describeMachine());
    request.addFile ("crashdump", dump.getFileName(), bytes, "text/plain");
    return true;
}

void SxEmailCrashesThread::run()
{
    SxPostRequest request (SxOnlineServices::getServerUrl ("/style/js/emailcrashvtwo.php"));

    if (buildRequest (request))
        request.send();
}

namespace SxCrashReport
{
juce::File getSettingsFile()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData)
        .getChildFile ("QuorlanCommon")
        .getChildFile ("Crashes.plist");
}

juce::File getDumpFolder() { return lumetra::platform::getCrashDumpFolder(); }

// The file is the framework's properties-file XML: <PROPERTIES> with
// <VALUE name="..." val="..."/> children.
juce::StringArray loadKnownDumps()
{
    juce::String text;

    if (! SxOnlinePictures::readLocalText (getSettingsFile(), maxSettingsBytes, text))
        return {};

    return parseKnownDumps (text);
}

juce::StringArray parseKnownDumps (const juce::String& text)
{
    auto xml = parseXmlSafely (text);
    juce::StringArray names;

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return names;

    // The names of every matching VALUE are gathered into one list: "a.dmp|b.dmp" gives two names.
    // Empty pieces, as from "a.dmp||b.dmp", are dropped afterwards.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == namesKey)
            names.addTokens (value->getStringAttribute ("val"), "|", {});

    names.removeEmptyStrings();
    return names;
}

bool saveKnownDumps (const juce::StringArray& names)
{
    // The document is built afresh with this single value, and the file is replaced as a whole.
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", namesKey);
    value->setAttribute ("val", names.joinIntoString ("|"));

    const auto text = root.toString();
    auto file = getSettingsFile();

    // The folder is created first because it may not exist yet on a first run; if that fails,
    // nothing is written.
    return file.getParentDirectory().createDirectory()
        && writeFileAtomically (file, text.toRawUTF8(), rawByteLength (text));
}

juce::Array<juce::File> findNewDumps (const juce::File& folder, const juce::StringArray& known)
{
    juce::Array<juce::File> found;

    if (! folder.isDirectory())
        return found;

    auto files = folder.findChildFiles (juce::File::findFiles, true, "*");
    // Sorting makes the order repeatable, which matters because the prompt uploads the first
    // entry.
    files.sort();

    for (auto& file : files)
    {
        const auto name = file.getFileName();

        if (! name.endsWithIgnoreCase (".dmp") || name.startsWithChar ('.'))
            continue;

        // Only the file name is compared, not the path, so a known name also hides a dump of that
        // name in another sub-folder.
        if (! known.contains (name, true))
            found.add (file);
    }

    return found;
}
} // namespace SxCrashReport

bool showCrashReportPrompt()
{
    auto known = SxCrashReport::loadKnownDumps();
    auto fresh = SxCrashReport::findNewDumps (SxCrashReport::getDumpFolder(), known);

    if (fresh.isEmpty())
        return false;

    for (auto& file : fresh)
        known.addIfNotAlreadyThere (file.getFileName(), true);

    // Remembered before the question, so a crash while it is open does not
    // offer the same dumps again.
    SxCrashReport::saveKnownDumps (known);

    const bool send = SxOnlineServices::askOkCancel (
        "Send Crash Report?",
        "We detected that a Quorlan App crashed the last time it ran. Would you like to send the crash report?");

    if (! send)
        return false;

    SxEmailCrashesThread upload (fresh.getFirst());
    // Called directly instead of starting the thread, so the prompt blocks until the upload ends
    // and the local object outlives it.
    upload.run();
    return true;
}
