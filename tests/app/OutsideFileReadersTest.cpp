// Every reader of a file from outside takes only a regular file of a
// plausible size: a FIFO, a folder, a huge (sparse) file or a name that has
// gone are refused at once, and nothing waits for a writer.

#include "app/GenericAppComponent.h"
#include "app/documents/StoredFileBytes.h"
#include "app/handoff/PluginHandoff.h"
#include "core/content/SxImageCache.h"
#include "core/content/SxResourcePack.h"
#include "core/files/SxExifReader.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPlistDictionary.h"
#include "core/properties/SxPropertySet.h"
#include "online/SxOnlinePictures.h"
#include "panels/document/ColorHistoryAddon.h"
#include "panels/presets/PresetPreviews.h"
#include "platform/SpecialFolders.h"
#include "plugin/shared/HandoffFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class Hostile
{
    fifo,
    folder,
    hugeSparseFile,
    vanishedFile
};

const char* nameOf (Hostile kind)
{
    switch (kind)
    {
        case Hostile::fifo: return "a FIFO";
        case Hostile::folder: return "a folder";
        case Hostile::hugeSparseFile: return "a 5 GiB sparse file";
        case Hostile::vanishedFile: return "a file that has gone";
    }
    return "";
}

// Larger than any reader's limit (the largest, a resource pack's, is 4 GiB).
constexpr off_t hugeSize = (off_t) 5 << 30;

::testing::AssertionResult makeHostile (const juce::File& file, Hostile kind)
{
    file.getParentDirectory().createDirectory();
    const auto path = file.getFullPathName();
    switch (kind)
    {
        case Hostile::fifo:
            if (::mkfifo (path.toRawUTF8(), 0600) != 0)
                return ::testing::AssertionFailure() << "mkfifo " << path;
            break;
        case Hostile::folder:
            if (! file.createDirectory())
                return ::testing::AssertionFailure() << "mkdir " << path;
            break;
        case Hostile::hugeSparseFile:
            if (! file.create() || ::truncate (path.toRawUTF8(), hugeSize) != 0)
                return ::testing::AssertionFailure() << "truncate " << path;
            break;
        case Hostile::vanishedFile:
            if (! file.create() || ! file.deleteFile())
                return ::testing::AssertionFailure() << "create and delete " << path;
            break;
    }
    return ::testing::AssertionSuccess();
}

struct Reader
{
    const char* name;
    // Where the hostile thing goes, given the case's own folder.
    std::function<juce::File (const juce::File& folder)> place;
    // Reads through the program's own path: true when it took anything.
    std::function<bool (const juce::File& folder, const juce::File& target)> takes;
    // A check that opens a file and reads nothing takes a huge regular
    // file.
    bool opensAnySize = false;
};

juce::File named (const juce::File& folder, const char* name) { return folder.getChildFile (name); }

std::vector<Reader> readers()
{
    using namespace lumetra;
    return {
        { "picture", [] (auto& f) { return named (f, "photo.jpg"); },
          [] (auto&, auto& t) {
              SxPictureFileBytes read;
              juce::String error;
              return readPictureFileBytes (t, read, error);
          } },
        { "picture through the formats", [] (auto& f) { return named (f, "photo.png"); },
          [] (auto&, auto& t) { return SxImageFormats::loadFrom (t).isValid(); } },
        { "project or preset", [] (auto& f) { return named (f, "document.qrp"); },
          [] (auto&, auto& t) {
              juce::MemoryBlock bytes;
              return app::loadStoredFile (t, bytes) == app::DocumentFileStatus::ok;
          } },
        { "property set", [] (auto& f) { return named (f, "settings.dat"); },
          [] (auto&, auto& t) { return SxPropertySet::loadFromFile (t) != nullptr; } },
        { "property list", [] (auto& f) { return named (f, "settings.plist"); },
          [] (auto&, auto& t) { return SxPlistDictionary().loadFromFile (t); } },
        { "colour history", [] (auto& f) { return named (f, "colours.xml"); },
          [] (auto&, auto& t) { return ColorHistoryFile::readValues (t).size() > 0; } },
        { "preset preview picture", [] (auto& f) { return named (f, "preview.png"); },
          [] (auto&, auto& t) { return PresetPreviews::loadPicture (t).isValid(); } },
        { "preset's embedded preview", [] (auto& f) { return named (f, "preset.qpr"); },
          [] (auto&, auto& t) { return PresetPreviews::loadEmbeddedPreview (t).isValid(); } },
        { "online cache text", [] (auto& f) { return named (f, "feed.xml"); },
          [] (auto&, auto& t) {
              juce::String text;
              return SxOnlinePictures::readLocalText (t, 1 << 20, text);
          } },
        { "picture cache", [] (auto& f) { return SxImageCacheFile (f).getFileForKey ("icon"); },
          [] (auto& f, auto&) { return SxImageCacheFile (f).getFromKey ("icon").isValid(); } },
        { "stored raw picture", [] (auto&) { return sxRawImageFile ("hostile"); },
          [] (auto&, auto&) {
              SxImageRgbaBytes image;
              return image.loadRawFromAppData ("hostile", false);
          } },
        { "resource pack", [] (auto& f) { return named (f, "Lumetra.bin"); },
          [] (auto&, auto& t) {
              setResourcePackFile (t);
              loadPackCatalog();
              const bool any = ! getPackGroups().empty();
              setResourcePackFile ({});
              return any;
          } },
        { "photo's metadata", [] (auto& f) { return named (f, "meta.jpg"); },
          [] (auto&, auto& t) { return readJpegFile (t.getFullPathName().toRawUTF8(), jpegReadMetadata) != 0; } },
        { "hand-off request", [] (auto& f) { return app::getHandoffPathsIn (f).image; },
          [] (auto& f, auto&) {
              app::HostRequest request;
              return app::readHostRequest (app::getHandoffPathsIn (f), request) == app::HandoffStatus::ok;
          } },
        { "hand-off request's picture", [] (auto& f) { return app::getHandoffPathsIn (f).image; },
          [] (auto&, auto& t) {
              const auto path = t.getFullPathName().toStdString();
              return handoff::FileSource (path).isOpen();
          } },
        { "hand-off request's check for update", [] (auto& f) { return app::getHandoffPathsIn (f).image; },
          [] (auto&, auto& t) { return handoff::fileOpensForUpdate (t.getFullPathName().toStdString()); },
          true },
        { "hand-off settings", [] (auto& f) { return app::getHandoffPathsIn (f).action; },
          [] (auto& f, auto&) { return app::readReplaySettings (app::getHandoffPathsIn (f)) != nullptr; } },
        { "program settings", [] (auto& f) { return named (f, "Lumetra.plist"); },
          [] (auto&, auto& t) {
              // Settings that do not exist yet are made at the name; anything
              // else there is left alone.
              std::unique_ptr<juce::PropertiesFile> settings (makeSettingsFile (t, {}));
              return settings->getFile() == t && t.exists();
          } },
        { "user folders", [] (auto& f) { return named (f, "user-dirs.dirs"); },
          [] (auto& f, auto&) {
              const auto* kept = std::getenv ("XDG_PICTURES_DIR");
              const std::string keptPictures = kept != nullptr ? kept : "";
              const std::string keptConfig = std::getenv ("XDG_CONFIG_HOME");
              ::unsetenv ("XDG_PICTURES_DIR");
              ::setenv ("XDG_CONFIG_HOME", f.getFullPathName().toRawUTF8(), 1);
              const auto pictures = platform::getSpecialFolder (platform::SpecialFolder::pictures);
              ::setenv ("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
              if (kept != nullptr)
                  ::setenv ("XDG_PICTURES_DIR", keptPictures.c_str(), 1);
              return pictures != platform::getHomeFolder().getChildFile ("Pictures");
          } },
    };
}
} // namespace

TEST (OutsideFileReaders, EveryReaderRefusesWhatIsNotARegularFileOfPlausibleSizeAtOnce)
{
    for (const auto kind : { Hostile::fifo, Hostile::folder, Hostile::hugeSparseFile, Hostile::vanishedFile })
        for (const auto& reader : readers())
        {
            SCOPED_TRACE (std::string (reader.name) + " given " + nameOf (kind));
            lumetra::test::TemporaryFolder folder;
            const auto target = reader.place (folder.getFolder());
            ASSERT_TRUE (makeHostile (target, kind));

            bool took = false;
            EXPECT_TRUE (lumetra::test::finishesWithoutWaiting ([&] { took = reader.takes (folder.getFolder(), target); }, target))
                << "still reading after two seconds";
            EXPECT_EQ (took, reader.opensAnySize && kind == Hostile::hugeSparseFile);

            if (target.isDirectory())
                target.deleteRecursively();
            else
                target.deleteFile();
        }
}
