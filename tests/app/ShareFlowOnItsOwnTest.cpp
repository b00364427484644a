// The share flow on its own: a window with a button, an owner and a panel
// callback that record what they are asked, and a folder of programs.

#include "app/share/ShareFlow.h"

#include "tests/support/TestSupport.h"
#include "widgets/SxCallOutBox.h"

#include <gtest/gtest.h>

namespace
{
// Plays both parts the flow needs, its owner and the panel's callback, and logs overlay, item and
// close calls as text, so a test can compare a whole sequence at once. The getters answer with
// fixed values and leave no trace in the log.
struct RecordingShareOwner : ShareFlowOwner, SxProShareDialogCallback
{
    RecordingShareOwner()
    {
        window.setSize (900, 700);
        button.setBounds (800, 10, 60, 30);
        window.addAndMakeVisible (button);
    }

    juce::String getPictureName() override { return "photo"; }
    juce::Image renderFullResolution() override { return juce::Image (juce::Image::ARGB, 4, 4, true); }
    juce::Component& getCallOutWindow() override { return window; }
    // The address is compared with the call-out the flow reports at this very moment, so "show
    // call-out" also proves that the flow had stored its box before asking for the overlay.
    void showModalOverlay (juce::Component& overlay) override { calls.add ("show " + juce::String (&overlay == callOutOf() ? "call-out" : "other")); }
    void hideModalOverlay (juce::Component&) override { calls.add ("hide"); }
    bool offersSaveProject() override { return saveProject; }
    void shareItemChosen (int item) override { calls.add ("item " + juce::String (item)); }
    void shareDialogClosed() override { calls.add ("closed"); }

    juce::Component* callOutOf() const { return flow != nullptr ? flow->getCallOut() : nullptr; }

    juce::Component window;
    juce::TextButton button { "save" };
    bool saveProject = false;
    juce::StringArray calls;
    // Borrowed: the fixture owns the flow and start sets this. hideModalOverlay does not read it,
    // so it can be called while the flow is being destroyed.
    ShareFlow* flow = nullptr;
};

// Runs the message loop for about the given milliseconds, so that work posted for later, such as a
// closed box's deletion, happens before the test goes on.
void pumpMessages (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

struct ShareFlowOnItsOwn : ::testing::Test
{
    // The files must exist before createControllers looks through the folder. ASSERT_TRUE needs a
    // void function, and a failed write leaves here before any flow is made.
    void start (std::initializer_list<const char*> programs)
    {
        for (auto* name : programs)
            ASSERT_TRUE (folder.getFolder().getChildFile (name).replaceWithText ("#!/bin/sh\n"));
        flow = std::make_unique<ShareFlow> (owner, owner);
        // Set before a call-out can open, because showModalOverlay looks the box up through it.
        owner.flow = flow.get();
        flow->createControllers (folder.getFolder());
    }

    void TearDown() override
    {
        // The flow goes first, then its last messages run while the owner's window still exists.
        flow.reset();
        pumpMessages();
    }

    // Keeps the entries' own order, so comparing the result checks the order as well as the ids.
    juce::Array<int> entryIds()
    {
        juce::Array<int> ids;
        for (auto& entry : flow->getShareController()->getEntries())
            ids.add (entry->id);
        return ids;
    }

    lumetra::test::TemporaryFolder folder;
    RecordingShareOwner owner;
    // Declared after the owner it refers to, so it is destroyed before it.
    std::unique_ptr<ShareFlow> flow;
};

TEST_F (ShareFlowOnItsOwn, BothControllersAreMadeOnceAndThePanelWaitsUnbuilt)
{
    start ({ "Other.exe" });
    auto* panel = flow->getShareController();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (flow->getSendToAppController(), nullptr);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 280, 1640));
    EXPECT_FALSE (panel->isBuilt());
    EXPECT_EQ (flow->getSendToAppController()->getFoundApps().size(), 1);

    auto* sendTo = flow->getSendToAppController();
    // A second call must keep the same objects; the pointers taken before it show that neither
    // controller was replaced.
    flow->createControllers (folder.getFolder());
    EXPECT_EQ (flow->getShareController(), panel);
    EXPECT_EQ (flow->getSendToAppController(), sendTo);
    EXPECT_TRUE (owner.calls.isEmpty());
}

TEST_F (ShareFlowOnItsOwn, TheCallOutIsFilledOnceAndOpensOnceAtATime)
{
    struct Case { bool saveProject; std::initializer_list<const char*> programs; juce::Array<int> ids; };
    // The second case turns on both the save-project offer and two programs, and expects three
    // more ids than the first: 1, 100 and 101.
    const Case cases[] = {
        { false, {}, { 0, 2, 8, 9, 10 } },
        { true, { "B.exe", "A.exe" }, { 0, 1, 2, 8, 9, 10, 100, 101 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ids.size());
        // Empties the folder, or programs written for one case would be found in the next.
        folder.getFolder().deleteRecursively();
        folder.getFolder().createDirectory();
        owner.calls.clear();
        owner.saveProject = c.saveProject;
        start (c.programs);

        flow->showCallOut (owner.button);
        ASSERT_NE (flow->getCallOut(), nullptr);
        EXPECT_EQ (owner.calls, juce::StringArray ("show call-out"));
        EXPECT_TRUE (flow->getShareController()->isBuilt());
        EXPECT_EQ (entryIds(), c.ids);
        EXPECT_EQ (flow->getShareController()->getParentComponent(), flow->getCallOut());
        EXPECT_EQ (flow->getCallOut()->getParentComponent(), &owner.window);

        // Open already: nothing more.
        auto* box = flow->getCallOut();
        flow->showCallOut (owner.button);
        EXPECT_EQ (flow->getCallOut(), box);
        EXPECT_EQ (owner.calls.size(), 1);

        // Closed from our side: emptied, no report of its dismissal.
        flow->panelClosed();
        EXPECT_EQ (flow->getCallOut(), nullptr);
        EXPECT_TRUE (flow->getShareController()->getEntries().empty());
        // Only "closed" is ruled out here; the log is not compared as a whole.
        EXPECT_FALSE (owner.calls.contains ("closed"));
        pumpMessages();
        flow.reset();
    }
}

TEST_F (ShareFlowOnItsOwn, ACallOutDismissedOnItsSideReportsThePanelClosed)
{
    start ({});
    flow->showCallOut (owner.button);
    ASSERT_NE (flow->getCallOut(), nullptr);
    flow->getCallOut()->closeRequested(); // Escape or a click outside
    EXPECT_EQ (flow->getCallOut(), nullptr);
    // The exact log also shows that no "hide" is asked for on this path, unlike when the flow is
    // destroyed with its box open.
    EXPECT_EQ (owner.calls, juce::StringArray ({ "show call-out", "closed" }));
    pumpMessages(); // the dismissed box frees itself
}

TEST_F (ShareFlowOnItsOwn, AnOpenCallOutGoesWithTheFlow)
{
    start ({});
    flow->showCallOut (owner.button);
    ASSERT_NE (flow->getCallOut(), nullptr);
    flow.reset();
    owner.flow = nullptr;
    EXPECT_EQ (owner.calls, juce::StringArray ({ "show call-out", "hide" }));
    // Checked without running the message loop, so the box must have left the window by the time
    // reset returns.
    EXPECT_EQ (owner.window.getNumChildComponents(), 1); // the button alone
}

TEST (ShareFlowAddresses, TheSupportMailNamesTheProductEscaped)
{
    const auto mail = ShareFlow::supportMailUrl ("Lumetra");
    EXPECT_TRUE (mail.startsWith ("mailto:support@quorlan.com?subject=Request")) << mail;
    EXPECT_TRUE (mail.contains ("Lumetra")) << mail;
    // Looks only between "subject=" and "&Body", since the body is itself a bare space and would
    // fail a check of the whole address.
    EXPECT_FALSE (mail.fromFirstOccurrenceOf ("subject=", false, false).upToFirstOccurrenceOf ("&Body", false, false).containsChar (' '));
    EXPECT_TRUE (mail.endsWith ("&Body= "));
    EXPECT_TRUE (ShareFlow::socialPageUrl().endsWith ("/follow.html"));
    EXPECT_TRUE (ShareFlow::newsletterPageUrl().endsWith ("/newsletter.html"));
}
} // namespace
