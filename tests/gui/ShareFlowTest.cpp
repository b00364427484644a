// The product's share panel and sending the picture to another program:
// both controllers are made when start-up completes; the save button opens
// the share call-out only where the product has a share menu; its sections,
// rows and item ids; closing empties it; each item runs its action; a
// chosen program is started with the saved picture's path as its one
// argument, the picture written behind the "Saving..." window. Also the
// notification check that a new document starts after enough saves.

#include "tests/gui/TestSettings.h"
#include "app/program/LumetraAppComponent.h"
#include "app/share/ShareFlow.h"
#include "app/ThreadedActivityWindow.h"
#include "app/window/TopBarPopovers.h"
#include "app/window/WebPages.h"
#include "online/SxEmailSignupDialog.h"
#include "online/SxSystemNames.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lumetra::test;

namespace
{
// The product with its settings in a file of its own, no host detection, no
// preset folder writes, its program folder where the test says, and the
// save actions recorded.
class ShareProduct : public LumetraAppComponent
{
public:
    ~ShareProduct() override { settingsFileOnDisk.deleteFile(); }

    bool isHostDetectionEnabled() const override { return false; }
    void setUpPresetFolders (bool) override {}
    bool hasShareMenu() const override { return shareMenu; }
    juce::File getMakerProgramFolder() const override { return programFolder; }
    bool saveOrApply() override
    {
        calls.add ("saveOrApply");
        return false;
    }
    bool saveProject (bool) override
    {
        calls.add ("saveProject");
        return false;
    }
    void showSavePresetDialog() override { calls.add ("showSavePresetDialog"); }
    void startNotificationCheck() override { calls.add ("startNotificationCheck"); }

    bool shareMenu = true;
    juce::File programFolder;
    juce::StringArray calls;
    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };

protected:
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

void pumpShare (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

struct ShareFlowFixture : ::testing::Test
{
    // Programs in the stand-in for the maker's program folder, then the
    // component up to the end of its start-up.
    void start (std::initializer_list<const char*> programs)
    {
        programFolder.createDirectory();
        for (auto* name : programs)
            ASSERT_TRUE (programFolder.getChildFile (name).replaceWithText ("#!/bin/sh\n"));

        previousLauncher = lumetra::app::installWebPageLauncher ([this] (const juce::String& url) { opened.add (url); });
        component = std::make_unique<ShareProduct>();
        component->programFolder = programFolder;
        component->setSize (1400, 900);
        component->initialise();
        component->buildUserInterface();
        component->setUpTooltips();
        component->initialiseComplete();
        component->stopTimer (timerInitialiseComplete);
    }

    void TearDown() override
    {
        component.reset();
        pumpShare();
        lumetra::app::installWebPageLauncher (previousLauncher);
    }

    SxProShareController& panel() { return *component->getObjects().shareFlow().getShareController(); }

    void openShareMenu()
    {
        component->controlChanged (component->getObjects().windowParts().savePhotoButton);
        ASSERT_NE (component->getObjects().shareFlow().getCallOut(), nullptr);
    }

    juce::Array<int> entryIds()
    {
        juce::Array<int> ids;
        for (auto& entry : panel().getEntries())
            ids.add (entry->id);
        return ids;
    }

    juce::File writePhoto (const juce::String& name, int width, int height)
    {
        auto file = optLike.getChildFile (name);
        juce::Image photo (juce::Image::ARGB, width, height, true);
        photo.clear (photo.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (file);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (photo, out));
        return file;
    }

    juce::Component* row (int id)
    {
        for (auto* c : panel().getContent()->getChildren())
            if (c->getName() == juce::String (id) && dynamic_cast<SxImageButton*> (c) != nullptr)
                return c;
        return nullptr;
    }

    TemporaryHome home;
    TemporaryFolder optLike;
    juce::File programFolder = optLike.getChildFile ("Quorlan Software");
    std::unique_ptr<ShareProduct> component;
    juce::StringArray opened;
    lumetra::app::WebPageLauncher previousLauncher;
};
} // namespace

TEST_F (ShareFlowFixture, StartUpMakesBothControllersAndWithoutAShareMenuTheSaveButtonOffersItsList)
{
    start ({ "Other.exe" });
    ASSERT_NE (component->getObjects().shareFlow().getShareController(), nullptr);
    ASSERT_NE (component->getObjects().shareFlow().getSendToAppController(), nullptr);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 280, 1640));
    EXPECT_FALSE (panel().isBuilt());
    EXPECT_EQ (panel().getParentComponent(), nullptr);
    EXPECT_EQ (component->getObjects().shareFlow().getSendToAppController()->getFoundApps().size(), 1);

    // The product has no share menu: the save button offers the picture or
    // the project.
    component->shareMenu = false;
    component->controlChanged (component->getObjects().windowParts().savePhotoButton);
    EXPECT_EQ (component->getObjects().shareFlow().getCallOut(), nullptr);
    auto* list = component->getTopBarPopovers().getList();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getName(), "saveProjectImageComboBox");
    ASSERT_NE (list->getCallOutBox(), nullptr);
    list->getCallOutBox()->dismiss();
    EXPECT_TRUE (component->calls.isEmpty());
    EXPECT_FALSE (panel().isBuilt());
}

TEST_F (ShareFlowFixture, LayoutOfSectionsRowsAndTheSendToList)
{
    struct Case
    {
        std::initializer_list<const char*> programs;
        juce::StringArray titles;
        juce::Array<int> ids;
        juce::StringArray sendToNames;
        int panelHeight;
    };
    const Case cases[] = {
        // No program: no "Send To..." section.
        { {}, { "Save", "Social" }, { 0, 1, 2, 8, 9, 10 }, {}, 328 },
        // Uninstallers are left out; the rows follow the file names' order.
        { { "Zeta.exe", "Alpha.exe", "unins000.exe" },
          { "Save", "Social", "Send To..." },
          { 0, 1, 2, 8, 9, 10, 100, 101 },
          { "Alpha", "Zeta" },
          448 },
        // The call-out is at most 450 tall.
        { { "Zeta.exe", "Alpha.exe", "Mid.exe" },
          { "Save", "Social", "Send To..." },
          { 0, 1, 2, 8, 9, 10, 100, 101, 102 },
          { "Alpha", "Mid", "Zeta" },
          450 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.ids.size());
        programFolder.deleteRecursively();
        start (c.programs);
        openShareMenu();

        EXPECT_TRUE (panel().isBuilt());
        EXPECT_EQ (entryIds(), c.ids);
        EXPECT_EQ (panel().getWidth(), 280);
        EXPECT_EQ (panel().getHeight(), c.panelHeight);
        EXPECT_EQ (panel().getParentComponent(), component->getObjects().shareFlow().getCallOut());
        EXPECT_TRUE (component->getObjects().shareFlow().getCallOut()->isCurrentlyModal (false));

        juce::StringArray titles, sendToNames;
        juce::Array<juce::Rectangle<int>> rows;
        for (auto* child : panel().getContent()->getChildren())
            if (child->getName() == "SxShareDialogButtonLabel")
                titles.add (static_cast<juce::Label*> (child)->getText());
            else if (dynamic_cast<SxImageButton*> (child) != nullptr)
                rows.add (child->getBounds());
        EXPECT_EQ (titles, c.titles);
        for (auto& entry : panel().getEntries())
            if (entry->id >= 100)
                sendToNames.add (entry->name);
        EXPECT_EQ (sendToNames, c.sendToNames);

        // Rows 45 apart in a section; a section title adds 30 more.
        ASSERT_EQ (rows.size(), c.ids.size());
        EXPECT_EQ (rows[0], juce::Rectangle<int> (20, 23, 240, 32));
        EXPECT_EQ (rows[2].getY(), 23 + 2 * 45);
        EXPECT_EQ (rows[3].getY(), 23 + 3 * 45 + 30);
        if (rows.size() > 6)
            EXPECT_EQ (rows[6].getY(), 23 + 6 * 45 + 60);

        TearDown();
    }
}

TEST_F (ShareFlowFixture, ClosingEmptiesThePanelAndItFillsAgainTheSame)
{
    start ({ "Other.exe" });
    openShareMenu();
    const auto ids = entryIds();
    const auto height = panel().getHeight();

    // Escape in the panel.
    EXPECT_TRUE (panel().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (component->getObjects().shareFlow().getCallOut(), nullptr);
    EXPECT_FALSE (panel().isBuilt());
    EXPECT_TRUE (panel().getEntries().empty());
    pumpShare();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (panel().getParentComponent(), nullptr);

    // Opened again: the same rows; dismissed from outside this time.
    openShareMenu();
    EXPECT_EQ (entryIds(), ids);
    EXPECT_EQ (panel().getHeight(), height);
    component->getObjects().shareFlow().getCallOut()->dismiss();
    EXPECT_EQ (component->getObjects().shareFlow().getCallOut(), nullptr);
    EXPECT_FALSE (panel().isBuilt());
    pumpShare();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ShareFlowFixture, EachItemClosesThePanelAndRunsItsAction)
{
    start ({});
    const auto host = lumetra::app::getMakerWebHost();
    const auto subject = "Request For Service : Lumetra  Platform : " + SxSystemNames::getOperatingSystemName() + " ";

    struct Case
    {
        int item;
        const char* call;
        juce::String url;
    };
    const Case cases[] = {
        { 0, "saveOrApply", {} },
        { 1, "saveProject", {} },
        { 2, "showSavePresetDialog", {} },
        { 3, nullptr, {} },
        { 4, nullptr, lumetra::app::getLumetraInfoPageUrl() },
        { 5, nullptr, lumetra::app::getProductsPageUrl() },
        { 7, nullptr, {} },
        { 8, nullptr, host + "/follow.html" },
        { 9, nullptr, host + "/newsletter.html" },
        { 10, nullptr, "mailto:support@quorlan.com?subject=" + juce::URL::addEscapeChars (subject, true) + "&Body= " },
        { 150, nullptr, {} }, // no such program
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        component->calls.clear();
        opened.clear();
        openShareMenu();
        component->shareItemChosen (c.item);
        pumpShare();

        EXPECT_EQ (component->getObjects().shareFlow().getCallOut(), nullptr);
        EXPECT_FALSE (panel().isBuilt());
        EXPECT_EQ (component->calls, c.call != nullptr ? juce::StringArray (c.call) : juce::StringArray());
        EXPECT_EQ (opened, c.url.isNotEmpty() ? juce::StringArray (c.url) : juce::StringArray());
    }

    // The newsletter item opens the sign-up dialog over the window.
    openShareMenu();
    component->shareItemChosen (11);
    SxEmailSignupDialog* dialog = nullptr;
    for (auto* child : component->getChildren())
        if (auto* d = dynamic_cast<SxEmailSignupDialog*> (child))
            dialog = d;
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "EmailSignup");
    delete dialog;
}

TEST_F (ShareFlowFixture, AChosenProgramGetsTheSavedPictureAsItsOneArgument)
{
    // The stand-in program records its arguments.
    auto record = optLike.getChildFile ("arguments.txt");
    start ({});
    auto program = programFolder.getChildFile ("Other Program.exe");
    ASSERT_TRUE (writeArgumentRecorder (program, record));
    // The scan ran at start-up before the program was there: a new component.
    TearDown();
    start ({});
    ASSERT_EQ (component->getObjects().shareFlow().getSendToAppController()->getFoundApps().size(), 1);

    // The user's pictures in a folder with a blank in its name.
    const auto pictures = home.getFolder().getChildFile ("My Pictures");
    ASSERT_TRUE (pictures.createDirectory());
    setenv ("XDG_PICTURES_DIR", pictures.getFullPathName().toRawUTF8(), 1);

    component->openImage (writePhoto ("Beach Day.png", 300, 200), false);
    ASSERT_NE (component->getObjects().session().getDocument().getBaseImage().get(), nullptr);

    // The program's runner, watched: the job runs on the "Saving..." window.
    auto* controller = component->getObjects().shareFlow().getSendToAppController();
    auto programRunner = controller->getSaveJobRunner();
    ASSERT_TRUE (programRunner);
    std::atomic<bool> onSaveWindow { false };
    juce::String status;
    controller->setSaveJobRunner ([&] (const std::function<void()>& job)
    {
        programRunner ([&]
        {
            if (auto* window = dynamic_cast<SaveFileActivityWindow*> (juce::Thread::getCurrentThread()))
            {
                onSaveWindow = true;
                status = window->getStatusText();
            }
            job();
        });
    });

    openShareMenu();
    auto* sendRow = dynamic_cast<juce::Button*> (row (100));
    ASSERT_NE (sendRow, nullptr);
    sendRow->triggerClick();
    pumpShare (100);

    EXPECT_TRUE (onSaveWindow);
    EXPECT_EQ (status, "Saving...");
    EXPECT_EQ (component->getObjects().shareFlow().getCallOut(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // Named after the open photo (untitled when the document keeps no file).
    auto name = component->getObjects().session().getPictureFile().getFileNameWithoutExtension();
    auto picture = pictures.getChildFile ("Quorlan").getChildFile ((name.isEmpty() ? "Untitled" : name) + ".png");
    ASSERT_TRUE (picture.existsAsFile());
    const auto written = juce::ImageFileFormat::loadFrom (picture);
    EXPECT_EQ (written.getWidth(), 300);
    EXPECT_EQ (written.getHeight(), 200);

    const auto lines = waitForRecordedArguments (record);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], picture.getFullPathName());
}

TEST_F (ShareFlowFixture, ANewDocumentStartsTheNotificationCheckOnlyAfterMoreThanFiveSaves)
{
    for (int saves : { 0, 5, 6 })
    {
        SCOPED_TRACE (saves);
        start ({});
        component->getSettingsFile()->setValue ("currentSaveCount_v2", saves);
        component->openImage (writePhoto ("photo.png", 60, 40), false);
        EXPECT_EQ (component->calls.contains ("startNotificationCheck"), saves > 5);
        TearDown();
    }
}
