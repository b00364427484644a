// Photos and projects named on the command line, or handed over by a second
// start, in the program's own window: the document shows whole, fitted to
// the canvas, once the window and its panels have their places; and a name
// means to the program what it means to the system (a ".." after a link is
// the link's parent).

#include "ProgramWindowStarts.h"

#include "app/ComponentObjects.h"
#include "app/documents/ProjectFile.h"
#include "app/preview/PreviewRenderer.h"
#include "app/session/DocumentSession.h"
#include "canvas/GenericAppDocument.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/RecordedAlerts.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using lumetra::test::ProgramWindowStarts;

// A project of a 160 x 120 photo under a sheet of colour: "VER2" and the
// stream form.
juce::File writePhotoProject (const juce::File& file)
{
    SxPropertySet sheet, holder;
    setPropertyString (sheet, "layerName", "Sheet");
    setPropertyInt (sheet, "imageStyleMode", 1);
    sheet.storeAsXmlValue (holder, "block");

    SxPropertySet set;
    setPropertyInt (set, "LayerCount", 1);
    setPropertyInt (set, "SelectedLayer", 1);
    setPropertyString (set, "ClassName1", "Ripify");
    setPropertyString (set, "EffectDictionary1", holder.getValue ("block"));
    setPropertyInt (set, "SubLayerCount1", 0);
    SxImageRgbaBytes photo (160, 120);
    for (int p = 0; p < photo.width * photo.height; ++p)
        photo.data[p] = SxPixel (255, (uint8_t) (p % 160), (uint8_t) (p / 160 * 2), 90);
    photo.saveToPropertySet (set, "ORIG_IMAGE", false);
    juce::FileOutputStream out (file);
    lumetra::app::writeProjectData (set, out);
    return file;
}

// The working folder while it lives.
struct InFolder
{
    explicit InFolder (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~InFolder() { before.setAsCurrentWorkingDirectory(); }
    const juce::File before = juce::File::getCurrentWorkingDirectory();
};

// Whether the whole picture lies inside the canvas and fills it in one
// direction (with the fit's margin), within about three seconds, while the
// window lays itself out and its panels slide in.
bool showsWholeAndFitted (LumetraAppComponent& c, juce::String& seen)
{
    auto* canvas = c.getCanvas();
    for (int i = 0; i < 150; ++i)
    {
        ProgramWindowStarts::pump (20);
        const auto r = canvas->getImageBoundsInView();
        const float W = (float) canvas->getWidth(), H = (float) canvas->getHeight();
        seen = "picture " + juce::String (r.left) + ", " + juce::String (r.top) + " to " + juce::String (r.right) + ", "
               + juce::String (r.bottom) + " on a canvas of " + juce::String (W) + " x " + juce::String (H);
        const bool inside = r.left >= 0.0f && r.top >= 0.0f && r.right < W && r.bottom < H;
        const bool fills = r.right - r.left >= W * 0.9f || r.bottom - r.top >= H * 0.9f;
        if (c.getPreviewImage() != nullptr && inside && fills && ! c.getObjects().previewRenderer().isRenderRunning())
            return true;
    }
    return false;
}
} // namespace

TEST (CommandLineOpens, ANamedPhotoOrProjectShowsWholeAndTheNameMeansWhatItMeansToTheSystem)
{
    lumetra::test::StandInWindowManager windowManager ({});
    ASSERT_TRUE (windowManager.isManaging());
    RecordedAlerts alerts;

    // "lnk" is a link to folder/a/b: "lnk/.." is folder/a, where the photo
    // is 200 x 100; the text without "lnk/.." names another, 160 x 120.
    const auto folder = lumetra::test::temporaryHomeFile ("opens");
    ASSERT_TRUE (folder.getChildFile ("a/b").createDirectory());
    ASSERT_EQ (::symlink ("a/b", folder.getChildFile ("lnk").getFullPathName().toRawUTF8()), 0);
    lumetra::test::writeTealPng (folder.getChildFile ("a/photo.png"), 200, 100);
    lumetra::test::writeTealPng (folder.getChildFile ("photo.png"), 160, 120);
    const auto project = writePhotoProject (folder.getChildFile ("project.qrp"));
    const InFolder inFolder (folder);

    enum class Way { start, secondStart };
    struct Case
    {
        const char* what;
        Way way;
        juce::String line;
        juce::String size; // of the document that opens
    };
    const Case cases[] = {
        { "a photo named at the start", Way::start, "lnk/../photo.png", "200 x 100" },
        { "a project named at the start", Way::start, project.getFullPathName(), "160 x 120" },
        { "a photo a second start named", Way::secondStart, "\"" + folder.getFullPathName() + "/lnk/../photo.png\"",
          "200 x 100" },
        { "a project a second start named", Way::secondStart, project.getFullPathName(), "160 x 120" },
    };

    ProgramWindowStarts starts;
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // A second start reaches the program right after its start-up has
        // ended, as when two files are opened at once.
        if (k.way == Way::start)
            starts.start (windowManager, k.line);
        else
            starts.start (windowManager, {}, k.line);
        auto& c = starts.component();

        juce::String seen;
        EXPECT_TRUE (showsWholeAndFitted (c, seen)) << seen;
        ASSERT_NE (c.getObjects().session().getDocument().getBaseImage(), nullptr);
        const auto& base = *c.getObjects().session().getDocument().getBaseImage();
        EXPECT_EQ (juce::String (base.width) + " x " + juce::String (base.height), k.size) << "another file opened";
    }
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    folder.deleteRecursively();
}
