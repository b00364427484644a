// Sub-layers stored with a paper layer: the crease sub-layer loads as one,
// a sub-layer of a kind this version does not know is kept, written back as
// it was and counted in the notice the user gets.
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/ProjectSession.h"
#include "app/documents/RenderOnlyRun.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/UnknownLayer.h"
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::app;

namespace
{
// Writes the first document as the project and shows a project that opens
// in the second, as the main component does; records the notices.
struct TwoDocumentsHost : ProjectSessionHost
{
    // The fields take a plain pointer to the photo, which the source document goes on holding
    // while the file is written.
    DocumentFileStatus writeProject (const juce::File& file) override
    {
        ProjectFields fields;
        fields.originalImage = source.getPhoto().get();
        return writeProjectFile (file, source.getLayerManager(), fields);
    }

    // Rebuilds into the second document, with that document as the layers' callback, so nothing
    // checked there can be left over from the first.
    void showProject (ProjectContents& contents, const juce::File&) override
    {
        rebuildStackFromProject (contents, opened.getLayerManager(), &opened, contents.originalImage, nullptr);
    }

    void openPhoto (const juce::File&) override {}
    void startNewProject() override {}
    // Failures and notices are only collected, so the test can require that there were no failures
    // and exactly one notice.
    void reportFailure (const juce::File&, DocumentFileStatus status) override { failures.push_back (status); }
    void reportNotice (const juce::String& title, const juce::String& message) override
    {
        notices.add (title + ": " + message);
    }

    Document source, opened;
    std::vector<DocumentFileStatus> failures;
    juce::StringArray notices;
};

// Builds the key under which a sub-layer of the layer at index 1 is stored. With SubLayerClassName
// and 0 it gives SubLayerClassName1Sub0; the 1 is the same layer index as in SubLayerCount1.
juce::String subLayerKey (const char* key, int j) { return juce::String (key) + "1Sub" + juce::String (j); }
} // namespace

TEST (StoredSubLayers, CreaseAndUnknownSubLayersOfAPaperLayerSurviveOpeningAndSaving)
{
    // The layer classes have to be registered before one can be made by its stored name, both here
    // and when the project is opened.
    registerPaperLayerPrototype();
    ASSERT_TRUE (isSubLayerClassRegistered ("CreaseSubLayer"));

    TwoDocumentsHost host;
    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (40, 30);
    ASSERT_TRUE (startDocumentFromPhoto (host.source, photo, ""));
    auto& sheet = *host.source.getLayerManager().getLayer (1);

    // A crease with one line, and a sub-layer of a kind from elsewhere.
    auto crease = createSubLayerByClassName ("CreaseSubLayer");
    ASSERT_NE (dynamic_cast<CreaseSubLayer*> (crease.get()), nullptr);
    auto& lines = static_cast<CreaseSubLayer&> (*crease);
    lines.setCallback (&host.source);
    // Both lists are emptied and then given one entry each, so the single line expected after
    // opening is this one and the lists stay equal in length.
    lines.getSegments().clear();
    lines.getCreaseData().clear();
    lines.getSegments().push_back (SxSegment ({ 4.0f, 3.0f }, { 36.0f, 27.0f }));
    lines.getCreaseData().emplace_back();
    lines.seed = 0.25f;
    crease->name = "Fold";
    crease->setParent (&sheet);
    // The sheet takes over the released pointer, and the parent was set beforehand so that the
    // sub-layer joins the sheet already linked to it.
    sheet.addSubLayer (crease.release());

    // The sparkle setting stands for data that only the unknown kind would understand. It has to
    // travel through the file as plain stored text.
    SxPropertySet futureSettings;
    setPropertyString (futureSettings, "layerName", "Glitter");
    setPropertyString (futureSettings, "sparkle", "0.75");
    auto future = std::make_unique<UnknownLayer> ("FutureSubLayer");
    future->loadFromPropertySet (futureSettings, LayerSaveOptions::text());
    future->setParent (&sheet);
    sheet.addSubLayer (future.release());

    // This first save is the reference that the save after reopening is compared with.
    SxPropertySet saved;
    host.source.getLayerManager().writeToPropertySet (saved, LayerSaveOptions::text());
    ASSERT_EQ (saved.getValue ("SubLayerCount1"), "2");
    EXPECT_EQ (unknownLayerClasses (saved, 1), juce::StringArray ("FutureSubLayer"));
    EXPECT_EQ (countUnknownStoredLayers (saved, 1), 1);

    // Open the project as the program does, then save it again.
    lumetra::test::TemporaryHome home;
    lumetra::test::TemporaryFolder temp;
    const auto file = temp.getChildFile ("scene.qrp");
    ASSERT_EQ (host.writeProject (file), DocumentFileStatus::ok);
    juce::PropertySet settings;
    ProjectSession session (settings, host);
    // Opening calls back into the host: showProject fills the second document, and reportNotice
    // records the message about the unknown sub-layer.
    ASSERT_TRUE (session.openProject (file));
    EXPECT_TRUE (host.failures.empty());
    EXPECT_EQ (host.notices,
               juce::StringArray ("Layer Not Shown: \"scene.qrp\" has a layer of a kind this version cannot show "
                                  "(FutureSubLayer). It is kept as it was and saved back with the document, but shows "
                                  "nothing."));

    auto& stack = host.opened.getLayerManager();
    // The counts are asserted before the indexed access below, so a layer or sub-layer that was
    // lost ends the test instead of being read out of range.
    ASSERT_EQ (stack.getNumLayers(), 2);
    auto* openedSheet = stack.getLayer (1);
    ASSERT_EQ (openedSheet->getNumSubLayers(), 2);
    auto* openedCrease = dynamic_cast<CreaseSubLayer*> (openedSheet->getSubLayers()[0]);
    ASSERT_NE (openedCrease, nullptr);
    EXPECT_EQ (openedCrease->name, "Fold");
    // The parent link is set by the loading code, since the file cannot hold a pointer; it must
    // name the reopened sheet and not the source's.
    EXPECT_EQ (openedCrease->getParent(), openedSheet);
    EXPECT_EQ (openedCrease->getSegments().size(), 1u); // its place follows the document's size
    EXPECT_EQ (openedCrease->getCreaseData().size(), 1u);
    EXPECT_NEAR (openedCrease->seed, 0.25f, 1e-6f);
    // The unknown sub-layer must still be second, because the order of the sub-layers is part of
    // what is kept.
    EXPECT_NE (dynamic_cast<UnknownLayer*> (openedSheet->getSubLayers()[1]), nullptr);

    juce::StringArray unknownNames;
    EXPECT_EQ (countUnknownLayers (stack, &unknownNames), 1);
    EXPECT_EQ (unknownNames, juce::StringArray ("FutureSubLayer"));

    SxPropertySet savedAgain;
    stack.writeToPropertySet (savedAgain, LayerSaveOptions::text());
    EXPECT_EQ (savedAgain.getValue ("SubLayerCount1"), "2");
    for (int j = 0; j < 2; ++j)
    {
        SCOPED_TRACE ("sub-layer " + juce::String (j));
        EXPECT_EQ (savedAgain.getValue (subLayerKey ("SubLayerClassName", j)), saved.getValue (subLayerKey ("SubLayerClassName", j)));
        // The whole stored text is compared, so a setting that nothing here interprets, such as
        // sparkle, must also come back unchanged.
        EXPECT_EQ (savedAgain.getValue (subLayerKey ("SubLayerEffectDictionary", j)),
                   saved.getValue (subLayerKey ("SubLayerEffectDictionary", j)));
    }
}
