/*
 * Checks the whole life of a preset: saving a layer stack to a file, reading it back and applying
 * it to another stack, along with the thumbnail, the file naming and the folders around it. The
 * fixture supplies a temporary folder and a small document; writePresetFile turns that stack into
 * bytes, readPresetFile or readPresetData turns bytes into a PresetContents, and
 * applyPresetToStack puts that into a stack. Expected bytes come from makePresetSet, so files are
 * compared with what the stack itself produces. The later tests feed in older and damaged forms,
 * and the last one reads previews the way the browser does.
 */
#include "app/documents/DocumentDialogs.h"
#include "app/documents/PresetFile.h"
#include "core/files/SxImageFile.h"
#include "panels/presets/PresetImageList.h"
#include "platform/SpecialFolders.h"
#include "tests/app/DocumentTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::app;
using docfiles::int32At;
using docfiles::streamKeys;
using docfiles::stubsOf;

namespace
{
// The picture is handed back in a counted reference. Callers either keep it in a local or call
// get() inside the same statement, because the raw pointer is valid only while a reference exists.
SxRef<SxImageRgbaBytes> filled (int width, int height, SxPixel colour)
{
    auto picture = sxMakeRef<SxImageRgbaBytes> (width, height);
    picture->fill (colour.toWord());
    return picture;
}

// Compares channel by channel with the limit included: at tolerance 8, a red of 10 accepts 2 to
// 18. Pictures that have been through JPEG need this, since lossy coding shifts the values
// slightly.
bool near (SxPixel p, SxPixel expected, int tolerance)
{
    return std::abs (p.a - expected.a) <= tolerance && std::abs (p.r - expected.r) <= tolerance
           && std::abs (p.g - expected.g) <= tolerance && std::abs (p.b - expected.b) <= tolerance;
}

// A file that cannot be opened leaves the block empty and reports nothing here, so callers assert
// that the write succeeded before reading.
juce::MemoryBlock readAll (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// A "VER2" file of a set.
juce::MemoryBlock ver2Bytes (const SxPropertySet& set)
{
    // This form has no offset or length fields: the property stream starts right behind the four
    // tag bytes and runs to the end.
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    out.write ("VER2", 4);
    set.writeToStream (out);
    out.flush();
    // The stream enlarges its block ahead of the data, so the size is set to the count actually
    // written. Spare bytes at the end would otherwise become part of the file.
    bytes.setSize (out.getDataSize());
    return bytes;
}

// Members are initialised in the order they are declared: folder is derived from temp and stack
// refers into document, so neither may move above its source. The folder is only a path at first.
// Tests that place files in it beforehand must create it, while writePresetFile manages without
// that.
struct PresetFolderTest : ::testing::Test
{
    lumetra::test::TemporaryFolder temp;
    juce::File folder = temp.getChildFile ("EffectPresets");
    docfiles::TwoLayerDocument document;
    LayerManager& stack = document.stack.manager;
};
} // namespace

// The layout under test is a 4-byte tag, the picture's offset at byte 4, its length at byte 8, the
// stream from byte 12 and then the picture. A stream of 500 bytes therefore gives an offset of
// 512.
TEST_F (PresetFolderTest, WrittenVer3HoldsTheStreamFormThenTheJpegThatRunsToTheEnd)
{
    const auto composite = filled (160, 90, SxPixel (255, 10, 200, 30));
    ASSERT_EQ (writePresetFile (folder, "Soft", PresetKind::effect, stack, composite.get()), DocumentFileStatus::ok);

    const auto bytes = readAll (folder.getChildFile ("Soft.pre"));
    auto* data = static_cast<const unsigned char*> (bytes.getData());
    // Stops here if the file is too short, because the header fields and the stream are read
    // through raw pointers below.
    ASSERT_GT (bytes.getSize(), 16u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data, 4), "VER3");

    // The stream form is exactly what the stack's set writes, byte for byte,
    // so the offset counts the UTF-8 bytes of the non-ASCII layer name.
    juce::MemoryOutputStream expectedStream;
    makePresetSet (stack, PresetKind::effect).writeToStream (expectedStream);
    const auto offset = (size_t) int32At (bytes, 4);
    const auto length = (size_t) int32At (bytes, 8);
    // Has to be an assertion: the comparison below reads as many bytes as the expected stream
    // holds, which means little once the header disagrees about that size.
    ASSERT_EQ (offset, 12 + expectedStream.getDataSize());
    EXPECT_EQ (std::memcmp (data + 12, expectedStream.getData(), expectedStream.getDataSize()), 0);

    // Filled in by streamKeys with the position where the stream ended. Equality with the offset
    // shows there is no gap or overlap between the stream and the picture.
    size_t streamEnd = 0;
    const auto keys = streamKeys (bytes, 12, streamEnd);
    EXPECT_EQ (streamEnd, offset);
    ASSERT_GE (keys.size(), 2);
    EXPECT_EQ (keys[0], "LayerCount");
    EXPECT_EQ (keys[1], "SelectedLayer");

    // A complete JPEG from its start-of-image marker to the end of the file.
    EXPECT_EQ (offset + length, bytes.getSize());
    EXPECT_EQ (data[offset], 0xFF);
    EXPECT_EQ (data[offset + 1], 0xD8);
    // FF D9 is the JPEG end-of-image marker, so a picture that lost its tail, or has padding
    // behind it, fails here.
    EXPECT_EQ (data[bytes.getSize() - 2], 0xFF);
    EXPECT_EQ (data[bytes.getSize() - 1], 0xD9);

    auto thumbnail = createImageFromMemory (data + offset, length);
    ASSERT_TRUE (thumbnail);
    // The composite was 160 x 90, yet the stored picture is a 400 x 400 square.
    EXPECT_EQ (thumbnail->width, 400);
    EXPECT_EQ (thumbnail->height, 400);
    EXPECT_TRUE (near (thumbnail->getRow (200)[200], SxPixel (255, 10, 200, 30), 8));
}

TEST_F (PresetFolderTest, LayerPresetStoresOnlyTheSelectedLayersNumberedFromZero)
{
    // Passing no composite is allowed: the write still succeeds and the file still reads back as
    // ver3.
    ASSERT_EQ (writePresetFile (folder, "Tape only", PresetKind::layer, stack, nullptr), DocumentFileStatus::ok);

    PresetContents contents;
    ASSERT_EQ (readPresetFile (folder.getChildFile ("Tape only.prel"), contents), DocumentFileStatus::ok);
    EXPECT_EQ (contents.kind, PresetKind::layer);
    EXPECT_EQ (contents.form, PresetForm::ver3);
    EXPECT_EQ (contents.set.getValue ("LayerCount"), "1");
    EXPECT_EQ (contents.set.getValue ("ClassName0"), "TapeEffect");
    // With a single layer stored there is no selection to record, unlike the stack form, where
    // this key comes second.
    EXPECT_FALSE (contents.set.containsKey ("SelectedLayer"));
}

TEST (PresetThumbnail, CoversTheSquareKeepingTheAspectAndShowsGreyWhereTransparent)
{
    // 1600 x 900: the middle 900 x 900 (red) fills the square, the green
    // sides are cut off.
    auto wide = sxMakeRef<SxImageRgbaBytes> (1600, 900);
    wide->fill (SxPixel::makeWord (255, 0, 255, 0));
    // The edges are inclusive pixel positions: (1600 - 900) / 2 = 350 is the first red column, and
    // 350 + 900 - 1 = 1249 is the last.
    SxFloatRect middle (350.0f, 0.0f, 1249.0f, 899.0f);
    wide->fillRect (middle, SxPixel::makeWord (255, 255, 0, 0));

    auto thumbnail = makePresetThumbnail (wide.get());
    ASSERT_EQ (thumbnail->width, 400);
    ASSERT_EQ (thumbnail->height, 400);
    // One thumbnail pixel covers 900 / 400 = 2.25 source pixels, so columns 1 and 398 fall near
    // source columns 352 and 1246, just inside the red. If the full width were squeezed in
    // instead, column 1 would land near source column 4 and show green.
    for (int x : { 1, 200, 398 })
        EXPECT_TRUE (near (thumbnail->getRow (200)[x], SxPixel (255, 255, 0, 0), 2)) << x;

    // Fully transparent: grey; no picture at all: the black square.
    auto clear = makePresetThumbnail (filled (30, 60, SxPixel()).get());
    // Exact equality is possible because this thumbnail comes straight from makePresetThumbnail
    // and has not been JPEG coded.
    EXPECT_EQ (clear->getRow (0)[0], SxPixel (255, 127, 127, 127));
    EXPECT_EQ (clear->getRow (399)[399], SxPixel (255, 127, 127, 127));
    EXPECT_EQ (makePresetThumbnail (nullptr)->getRow (10)[10], SxPixel (255, 0, 0, 0));
}

TEST (PresetKinds, ExtensionOrFolderDecideTheKindWhenReading)
{
    struct Case
    {
        const char* path;
        PresetKind kind;
    };
    // The extension .prel means a layer preset in any letter case. Otherwise the immediate parent
    // folder decides, and its name must match exactly: another letter case or a folder in between
    // gives an effect preset.
    const Case cases[] = {
        { "/p/Soft.pre", PresetKind::effect },
        { "/p/Soft.prel", PresetKind::layer },
        { "/p/Soft.PREL", PresetKind::layer },
        { "/p/Layer_Presets/Soft.pre", PresetKind::layer },
        { "/p/Layer_Presets/Soft.anything", PresetKind::layer },
        { "/p/layer_presets/Soft.pre", PresetKind::effect },
        { "/p/Layer_Presets/sub/Soft.pre", PresetKind::effect },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetKindForFile (juce::File (c.path)), c.kind) << c.path;

    // The dialog name is matched with its letter case, and a name that does not match falls back
    // to the effect kind.
    EXPECT_EQ (presetKindForDialog ("PresetLayersSaveDialog"), PresetKind::layer);
    EXPECT_EQ (presetKindForDialog ("PresetSaveDialog"), PresetKind::effect);
    EXPECT_EQ (presetKindForDialog ("presetlayerssavedialog"), PresetKind::effect);
}

TEST (PresetFolders, LiveInTheProductFolderOfTheRoamingFolder)
{
    lumetra::test::TemporaryHome home;
    const auto roaming = lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData);
    EXPECT_EQ (getPresetFolder(), roaming.getChildFile ("Lumetra").getChildFile ("EffectPresets"));
    EXPECT_EQ (getLayerPresetsFolder(), roaming.getChildFile ("Lumetra").getChildFile ("Layer_Presets"));
    // Asking for the path must not create the folder.
    EXPECT_FALSE (getPresetFolder().exists());
}

// The work is split in two: decidePresetSave only asks and answers, and the old files disappear
// during writePresetFile. The order matters, since a cancelled question must leave the disk as it
// was.
TEST_F (PresetFolderTest, SavingOneKindAsksBeforeReplacingTheOtherAndDeletesItAndTheSidecarAfterwards)
{
    ScriptedDocumentDialogs dialogs;
    folder.createDirectory();
    folder.getChildFile ("Soft.pre").replaceWithText ("old effect preset");
    folder.getChildFile ("Soft.jpg").replaceWithText ("old thumbnail");

    // Cancel: nothing is written; the naming dialog is to open again.
    dialogs.replaceAnswers = { false, true };
    EXPECT_EQ (decidePresetSave (folder, "Soft", dialogs), PresetSaveDecision::askNameAgain);
    EXPECT_EQ (dialogs.replaceQuestions, juce::StringArray ("Soft"));
    EXPECT_EQ (folder.getChildFile ("Soft.pre").loadFileAsString(), "old effect preset");

    // OK: the layer preset replaces the effect preset and its sidecar.
    ASSERT_EQ (decidePresetSave (folder, "Soft", dialogs), PresetSaveDecision::write);
    ASSERT_EQ (writePresetFile (folder, "Soft", PresetKind::layer, stack, nullptr), DocumentFileStatus::ok);
    EXPECT_TRUE (folder.getChildFile ("Soft.prel").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Soft.pre").exists());
    EXPECT_FALSE (folder.getChildFile ("Soft.jpg").exists());

    // Only the layer preset exists now: saving an effect preset asks too.
    dialogs.replaceAnswers = { true };
    EXPECT_EQ (decidePresetSave (folder, "Soft", dialogs), PresetSaveDecision::write);
    // The list of questions keeps growing across calls: the cancelled one, the accepted one and
    // this one make three.
    EXPECT_EQ (dialogs.replaceQuestions.size(), 3);

    // A new name is written without a question; an empty one is ignored.
    EXPECT_EQ (decidePresetSave (folder, "Other", dialogs), PresetSaveDecision::write);
    EXPECT_EQ (decidePresetSave (folder, "", dialogs), PresetSaveDecision::ignore);
    // A name containing a path is treated like an empty one: no question is asked, and the caller
    // is told to write nothing.
    EXPECT_EQ (decidePresetSave (folder, "../escape", dialogs), PresetSaveDecision::ignore);
    EXPECT_EQ (dialogs.replaceQuestions.size(), 3);
    EXPECT_EQ (DocumentDialogs::replacePresetText ("Soft"),
               "You already have a preset named \"Soft\". Would you like to replace it?");
}

// The other kind and the sidecar may be removed only once the new file is in place. Deleting them
// first would lose the old preset whenever the write fails.
TEST_F (PresetFolderTest, FailedWriteKeepsTheOtherKindAndTheSidecar)
{
    folder.createDirectory();
    folder.getChildFile ("Soft.prel").replaceWithText ("layer preset");
    folder.getChildFile ("Soft.jpg").replaceWithText ("thumbnail");
    folder.getChildFile ("Soft.pre").createDirectory(); // the target cannot be replaced

    EXPECT_EQ (writePresetFile (folder, "Soft", PresetKind::effect, stack, nullptr), DocumentFileStatus::cannotWrite);
    EXPECT_EQ (folder.getChildFile ("Soft.prel").loadFileAsString(), "layer preset");
    EXPECT_EQ (folder.getChildFile ("Soft.jpg").loadFileAsString(), "thumbnail");
    // The pattern matches only names that begin with a dot, so the two files that must survive are
    // not counted.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0); // no temporary left
}

TEST_F (PresetFolderTest, WrittenPresetsLoadBackIntoAStack)
{
    ASSERT_EQ (writePresetFile (folder, "Whole", PresetKind::effect, stack, nullptr), DocumentFileStatus::ok);
    ASSERT_EQ (writePresetFile (folder, "Part", PresetKind::layer, stack, nullptr), DocumentFileStatus::ok);

    layertest::Stack other (layertest::layersOf ("P"));

    PresetContents effect;
    ASSERT_EQ (readPresetFile (folder.getChildFile ("Whole.pre"), effect), DocumentFileStatus::ok);
    // An effect preset brings in its layers but leaves the photo at index 0 as the same object,
    // which the pointer comparison below confirms.
    ASSERT_EQ (applyPresetToStack (effect, other.manager, &other.callback), PresetApplyResult::applied);
    auto layers = stubsOf (other.manager);
    ASSERT_EQ (layers.size(), 2u);
    // The name holds non-ASCII characters, so it is built from UTF-8 explicitly; the plain char
    // constructor of juce::String expects ASCII.
    EXPECT_EQ (layers[0]->name, juce::String::fromUTF8 ("Sheet \xe2\x80\x93 \xc3\xbc"));
    EXPECT_EQ (layers[0]->value, 7);
    EXPECT_EQ (layers[1]->getClassName(), "TapeEffect");
    EXPECT_EQ (other.manager.getLayer (0), other.photo);

    PresetContents part;
    ASSERT_EQ (readPresetFile (folder.getChildFile ("Part.prel"), part), DocumentFileStatus::ok);
    // A layer preset adds to the stack instead of replacing it: the two effect layers become
    // three, with the new one last. The list of stubs is fetched again because the stack has
    // changed.
    ASSERT_EQ (applyPresetToStack (part, other.manager, &other.callback), PresetApplyResult::applied);
    layers = stubsOf (other.manager);
    ASSERT_EQ (layers.size(), 3u);
    EXPECT_EQ (layers[2]->getClassName(), "TapeEffect");
    EXPECT_EQ (layers[2]->value, 3);

    // The stack already holds four layers, the photo and three effects, so a limit of 3 leaves no
    // room. The refusal must come before anything is added, hence the unchanged count of 4.
    other.manager.maxLayerCount = 3;
    EXPECT_EQ (applyPresetToStack (part, other.manager, &other.callback), PresetApplyResult::tooManyLayers);
    EXPECT_EQ (other.manager.getNumLayers(), 4);
}

TEST_F (PresetFolderTest, OlderFormsReadByKind)
{
    auto stackSet = makePresetSet (stack, PresetKind::effect);
    auto layerSet = makePresetSet (stack, PresetKind::layer);
    auto layerFolder = temp.getChildFile ("Layer_Presets");
    layerFolder.createDirectory();
    folder.createDirectory();

    // "VER2" in "Layer_Presets" with ".pre": a layer preset.
    const auto layerFile = layerFolder.getChildFile ("Shipped.pre");
    // Each call builds its own block from the same set, so data and size agree, and both
    // temporaries live until the statement ends.
    layerFile.replaceWithData (ver2Bytes (layerSet).getData(), ver2Bytes (layerSet).getSize());
    PresetContents contents;
    ASSERT_EQ (readPresetFile (layerFile, contents), DocumentFileStatus::ok);
    EXPECT_EQ (contents.kind, PresetKind::layer);
    EXPECT_EQ (contents.form, PresetForm::ver2);
    EXPECT_EQ (contents.set.getAllProperties(), layerSet.getAllProperties());

    // XML: an effect preset loads, a layer preset loads nothing.
    const auto xmlText = stackSet.createXml()->toString();
    const auto xmlEffect = folder.getChildFile ("Old.pre");
    const auto xmlLayer = folder.getChildFile ("Old.prel");
    xmlEffect.replaceWithText (xmlText);
    xmlLayer.replaceWithText (xmlText);

    // The same contents object is used for several reads, so each read has to replace the form and
    // values left by the one before.
    ASSERT_EQ (readPresetFile (xmlEffect, contents), DocumentFileStatus::ok);
    EXPECT_EQ (contents.form, PresetForm::xml);
    for (auto& key : stackSet.getAllProperties().getAllKeys())
        EXPECT_EQ (contents.set.getValue (key), stackSet.getValue (key)) << key;
    // Well-formed XML in a layer preset is reported as notAPreset, whereas XML that does not parse
    // counts as damaged in the next test.
    EXPECT_EQ (readPresetFile (xmlLayer, contents), DocumentFileStatus::notAPreset);
    EXPECT_EQ (contents.set.getAllProperties().size(), 0);

    // An empty set changes nothing.
    PresetContents empty;
    // The size is passed explicitly because the literal contains zero bytes. Four zero bytes
    // behind the tag are a stream with no entries, which is valid to read although there is
    // nothing to apply.
    ASSERT_EQ (readPresetData ("VER2\0\0\0\0", 8, PresetKind::effect, empty), DocumentFileStatus::ok);
    EXPECT_EQ (applyPresetToStack (empty, stack, nullptr), PresetApplyResult::nothingToApply);
    EXPECT_EQ (stack.getNumLayers(), 3);
}

TEST_F (PresetFolderTest, DamagedPresetsAreRefusedWhole)
{
    ASSERT_EQ (writePresetFile (folder, "Good", PresetKind::effect, stack, nullptr), DocumentFileStatus::ok);
    const auto good = readAll (folder.getChildFile ("Good.pre"));
    const auto offset = (size_t) int32At (good, 4);

    // Overwrites four bytes of a copy, lowest byte first, so each case starts from the same good
    // file. The value 8 becomes 08 00 00 00. The cast to unsigned comes before the shift so that
    // negative values work too: -20 becomes EC FF FF FF.
    auto patched = [&good] (size_t position, juce::int32 value)
    {
        juce::MemoryBlock copy (good);
        auto* bytes = static_cast<unsigned char*> (copy.getData()) + position;
        for (int i = 0; i < 4; ++i)
            bytes[i] = (unsigned char) (((juce::uint32) value >> (8 * i)) & 0xff);
        return copy;
    };
    // Keeps only the first bytes; the size must not exceed that of the good file, since it is
    // copied from there.
    auto cut = [&good] (size_t size) { return juce::MemoryBlock (good.getData(), size); };

    // Promises three layers but describes one. The empty settings stored for layer 1 make that
    // entry complete, so the count is the only thing wrong.
    SxPropertySet tooMany;
    setPropertyInt (tooMany, "LayerCount", 3);
    setPropertyString (tooMany, "ClassName1", "Ripify");
    SxPropertySet().storeAsXmlValue (tooMany, "EffectDictionary1");
    SxPropertySet notANumber;
    // A lenient conversion would read this as 2, so the reader has to check the whole text and not
    // just its leading digits.
    setPropertyString (notANumber, "LayerCount", "2x");
    SxPropertySet missingSubLayer;
    setPropertyInt (missingSubLayer, "LayerCount", 1);
    setPropertyString (missingSubLayer, "ClassName1", "Ripify");
    // Two sub-layers are promised and only Sub0 is given. Sub-layers are numbered from 0 here,
    // while the layers of a stack set are numbered from 1.
    setPropertyInt (missingSubLayer, "SubLayerCount1", 2);
    setPropertyString (missingSubLayer, "SubLayerClassName1Sub0", "CreaseSubLayer");
    SxPropertySet().storeAsXmlValue (missingSubLayer, "EffectDictionary1");
    SxPropertySet().storeAsXmlValue (missingSubLayer, "SubLayerEffectDictionary1Sub0");

    // One layer's stored settings cut short (or gone): that layer would open
    // as a default sheet in place of the stored one.
    SxPropertySet whole;
    stack.writeToPropertySet (whole, LayerSaveOptions::text());
    // Without this key the cases below would shorten or remove nothing, and would no longer test
    // what they are named for.
    ASSERT_TRUE (whole.containsKey ("EffectDictionary1"));
    SxPropertySet cutSettings (whole);
    cutSettings.setValue ("EffectDictionary1", whole.getValue ("EffectDictionary1").dropLastCharacters (12));
    SxPropertySet noSettings (whole);
    noSettings.removeValue ("EffectDictionary1");
    // Starts from the intact set and adds one sub-layer whose settings open two tags and never
    // close them, so the fault lies one level below the layer.
    SxPropertySet cutSubSettings (whole);
    setPropertyInt (cutSubSettings, "SubLayerCount1", 1);
    setPropertyString (cutSubSettings, "SubLayerClassName1Sub0", "CreaseSubLayer");
    cutSubSettings.setValue ("SubLayerEffectDictionary1Sub0", "<plist><dict>");

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        PresetKind kind;
    };
    // Offset and length are each tested just past their limits: an offset of 8 lies inside the
    // 12-byte header, and a length one too large ends one byte beyond the file. Moving the offset
    // on by 40 makes it disagree with the end of the stream. Byte 12 holds the number of entries,
    // so 100000 promises far more than follow.
    const Case cases[] = {
        { "empty file", {}, PresetKind::effect },
        { "header only", cut (12), PresetKind::effect },
        { "stream cut short", patched (4, (juce::int32) (offset + 40)), PresetKind::effect },
        { "offset inside the header", patched (4, 8), PresetKind::effect },
        { "offset beyond the file", patched (4, (juce::int32) good.getSize() + 1), PresetKind::effect },
        { "negative offset", patched (4, -20), PresetKind::effect },
        { "negative length", patched (8, -1), PresetKind::effect },
        { "length beyond the file", patched (8, (juce::int32) (good.getSize() - offset + 1)), PresetKind::effect },
        { "thumbnail cut off", cut (good.getSize() - 1), PresetKind::effect },
        { "stream with a short count", patched (12, 100000), PresetKind::effect },
        { "VER2 cut short", cut (4 + 10), PresetKind::layer },
        { "more layers than entries", ver2Bytes (tooMany), PresetKind::effect },
        { "a count that is not a number", ver2Bytes (notANumber), PresetKind::effect },
        { "more sub-layers than entries", ver2Bytes (missingSubLayer), PresetKind::effect },
        { "a layer's settings cut short", ver2Bytes (cutSettings), PresetKind::effect },
        { "a layer's settings missing", ver2Bytes (noSettings), PresetKind::effect },
        { "a sub-layer's settings cut short", ver2Bytes (cutSubSettings), PresetKind::effect },
        { "XML that does not parse", docfiles::bytesOf ("<plist><dict><key>a</key>"), PresetKind::effect },
    };

    for (const auto& c : cases)
    {
        PresetContents contents;
        // Put in beforehand so that the size check below proves a refused read clears the set, and
        // does not merely leave it untouched.
        contents.set.setValue ("stale", 1);
        EXPECT_EQ (readPresetData (c.bytes.getData(), c.bytes.getSize(), c.kind, contents), DocumentFileStatus::damaged)
            << c.what;
        EXPECT_EQ (contents.set.getAllProperties().size(), 0) << c.what;
    }

    PresetContents contents;
    // A missing file has a status of its own, so it can be told apart from one that opens but is
    // damaged.
    EXPECT_EQ (readPresetFile (folder.getChildFile ("Missing.pre"), contents), DocumentFileStatus::cannotOpen);
    EXPECT_TRUE (failureMessage (DocumentFileStatus::damaged, folder.getChildFile ("Good.pre")).contains ("\"Good.pre\""));
}

// The preset browser's tile for a saved preset, read as the browser reads
// it: the preview the writer embedded, unless a picture of the preset's name
// lies beside it; a "VER2" file has none of its own.
TEST_F (PresetFolderTest, BrowserThumbnailPrefersTheSidecarThenTheEmbeddedJpeg)
{
    const auto composite = filled (50, 50, SxPixel (255, 0, 0, 250));
    ASSERT_EQ (writePresetFile (folder, "Blue", PresetKind::effect, stack, composite.get()), DocumentFileStatus::ok);
    const auto preset = folder.getChildFile ("Blue.pre");

    // The list holds the candidate sidecar pictures. An empty one leaves only the picture embedded
    // in the preset.
    const auto embedded = PresetImageList::loadPreview (preset, {});
    ASSERT_TRUE (embedded.isValid());
    EXPECT_EQ (embedded.getWidth(), 400);
    const auto shown = embedded.getPixelAt (100, 100);
    EXPECT_TRUE (near (SxPixel (shown.getAlpha(), shown.getRed(), shown.getGreen(), shown.getBlue()), SxPixel (255, 0, 0, 250), 8));

    // A sidecar picture wins.
    juce::Image small (juce::Image::RGB, 8, 6, true);
    const auto sidecar = folder.getChildFile ("Blue.jpg");
    {
        // The inner scope closes the stream, which writes out its buffer before loadPreview opens
        // the file. The data is PNG under a .jpg name, so the picture loads only if its format is
        // recognised from the content.
        juce::FileOutputStream out (sidecar);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (small, out));
    }
    const auto picked = PresetImageList::loadPreview (preset, { sidecar });
    ASSERT_TRUE (picked.isValid());
    EXPECT_EQ (picked.getWidth(), 8);

    // "VER2" has none of its own.
    const auto ver2 = folder.getChildFile ("Old.pre");
    const auto bytes = ver2Bytes (makePresetSet (stack, PresetKind::effect));
    ASSERT_TRUE (ver2.replaceWithData (bytes.getData(), bytes.getSize()));
    // The result is an invalid image, not a black or grey square, so a caller has to check isValid
    // before using it.
    EXPECT_FALSE (PresetImageList::loadPreview (ver2, {}).isValid());
}
