/*
 * Turns an open or save request into a choice of file types, runs the platform's chooser with it
 * and completes the result. chooseFileTypes() decides the entries, the selected one and the
 * default extension; chooserFilterFor() passes on the selected entry's patterns, and
 * withDefaultExtension() finishes a saved name. ProgramFileDialogs sends both kinds of request
 * through browseWithProgramTypes(). Apart from that, a dropped file's path is made relative to the
 * home folder and typed into a property editor.
 */
#include "app/window/FileDialogFilters.h"

#include "platform/gui/FileDialogs.h"

namespace lumetra::app
{
namespace
{
const FileTypeEntry allPictures { "All", "*.jpg;*.JPG;*.JPEG;*.jpeg;*.png;*.PNG;*.tiff;*.tif;*.TIFF" };
const FileTypeEntry jpg { "JPG", "*.jpg;*.JPG;*.JPEG;*.jpeg" };
const FileTypeEntry png { "PNG", "*.png;*.PNG" };
const FileTypeEntry tiff { "TIFF", "*.tiff;*.tif;*.TIFF" };

// The result is a 1-based position in the save list { jpg, png, tiff } of chooseFileTypes(), so
// the two must change together. "a.TIF" gives 3; no extension, or an unlisted one, gives 2 (PNG).
int saveEntryFor (const juce::File& initialFile)
{
    const auto ext = initialFile.getFileExtension().toLowerCase();
    if (ext == ".jpg" || ext == ".jpeg")
        return 1;
    if (ext == ".tiff" || ext == ".tif")
        return 3;
    return 2;
}

// The framework's rule: a save whose filter holds exactly one pattern with
// an extension saves with that extension.
juce::String singlePatternExtension (const juce::String& filterText)
{
    // "*.qhp" gives "qhp"; "*.jpg;*.png" has two patterns and "*.*" a wildcard extension, so both
    // give an empty string.
    juce::StringArray patterns;
    patterns.addTokens (filterText, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    if (patterns.size() != 1 || ! patterns[0].containsChar ('.'))
        return {};
    const auto ext = patterns[0].fromLastOccurrenceOf (".", false, false);
    return ext.containsChar ('*') ? juce::String() : ext;
}
} // namespace

FileTypeChoice chooseFileTypes (bool isSaveDialog, const juce::File& initialFile, const juce::String& filterText)
{
    FileTypeChoice choice;
    if (isSaveDialog)
    {
        choice.entries = { jpg, png, tiff };
        choice.selectedEntry = saveEntryFor (initialFile);
    }
    else
    {
        choice.entries = { allPictures, jpg, png, tiff };
        choice.selectedEntry = 1;
    }

    // The program's own document kinds, in this order, with exact letter case.
    static const std::pair<const char*, FileTypeEntry> specialLists[] = {
        { "qhp", { "Project", "*.qhp" } },         { "qrp", { "Project", "*.qrp" } },
        { "qpl", { "Color Palette", "*.qpl" } },   { "qipp", { "Project", "*.qipp" } },
        { "binproj", { "Bin Project", "*.binproj" } }, { "*.*", { "Anything", "*.*" } },
    };
    // The first match in table order wins: "*.qpl;*.*" gives the palette list. The selection goes
    // back to 1 because a save may have chosen 3, which a one-entry list doesn't have.
    for (auto& [text, entry] : specialLists)
        if (filterText.contains (text))
        {
            choice.entries = { entry };
            choice.selectedEntry = 1;
            break;
        }

    // An open gets "png" as well, but browseWithProgramTypes() applies the default extension to
    // saves only.
    choice.defaultExtension = "png";
    if (isSaveDialog)
        if (const auto ext = singlePatternExtension (filterText); ext.isNotEmpty())
            choice.defaultExtension = ext;
    return choice;
}

juce::String chooserFilterFor (const FileTypeChoice& choice)
{
    const int index = choice.selectedEntry - 1;
    if (index < 0 || index >= (int) choice.entries.size())
        return "*";
    return choice.entries[(size_t) index].patterns;
}

juce::File withDefaultExtension (const juce::File& chosen, const FileTypeChoice& choice)
{
    // A default File means cancel and must stay one. "a" becomes "a.png", while "a.v2" already
    // counts as having an extension and is kept.
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty() || choice.defaultExtension.isEmpty())
        return chosen;
    return chosen.withFileExtension (choice.defaultExtension);
}

juce::File browseWithProgramTypes (bool isSaveDialog, const juce::String& title, const juce::File& initialFile,
                                   const juce::String& filterText, bool warnAboutOverwriting)
{
    // The caller sees the same default File as on cancel. The desktop is asked for its displays
    // only once a message manager exists.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return {};

    // The platform's chooser, whose own dialog box takes a typed name at
    // once; the types only choose its patterns.
    const auto choice = chooseFileTypes (isSaveDialog, initialFile, filterText);
    lumetra::platform::JuceFileDialogs chooser;
    if (isSaveDialog)
        return withDefaultExtension (
            chooser.browseForFileToSave ({ title, initialFile, chooserFilterFor (choice), warnAboutOverwriting }), choice);
    return chooser.browseForFileToOpen ({ title, chooserFilterFor (choice) });
}

juce::File ProgramFileDialogs::browseForFileToOpen (const lumetra::platform::FileOpenRequest& request)
{
    // The empty start file has no effect, since only the save branches read initialFile.
    return browseWithProgramTypes (false, request.title, {}, request.patterns);
}

juce::File ProgramFileDialogs::browseForFileToSave (const lumetra::platform::FileSaveRequest& request)
{
    return browseWithProgramTypes (true, request.title, request.startFile, request.patterns);
}

juce::String droppedPathText (const juce::StringArray& files, const juce::File& relativeTo)
{
    if (files.isEmpty() || files[0].isEmpty())
        return {};
    // With the base /home/u, /home/u/pics/a.png becomes "pics/a.png" and /home/x/a.png becomes
    // "../x/a.png". Further files of the drop are ignored.
    return juce::File (files[0]).getRelativePathFrom (relativeTo);
}

juce::File getDroppedPathBaseFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

PathDropTextPropertyComponent::PathDropTextPropertyComponent (const juce::Value& value, const juce::String& name,
                                                              int maxNumChars, bool isMultiLine)
    : juce::TextPropertyComponent (value, name, maxNumChars, isMultiLine)
{
}

void PathDropTextPropertyComponent::filesDropped (const juce::StringArray& files, int, int)
{
    const auto text = droppedPathText (files, getDroppedPathBaseFolder());
    if (text.isNotEmpty())
        setText (text); // as if typed: the bound value follows
}
} // namespace lumetra::app
