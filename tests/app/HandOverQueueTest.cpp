// What second starts hand over waits while a box of the program is up, and
// then opens in the order it came.

#include "app/session/HandOverQueue.h"

#include <gtest/gtest.h>

using lumetra::app::HandOverQueue;

TEST (HandOverQueue, WaitsWhileABoxIsUpThenOpensInOrder)
{
    bool boxUp = false;
    juce::StringArray opened;
    HandOverQueue queue ([&] (const juce::String& line) { opened.add (line); }, [&] { return boxUp; });

    queue.handOver ("first.jpg");
    EXPECT_EQ (opened, juce::StringArray ("first.jpg")) << "nothing was up: it opens at once";

    boxUp = true;
    queue.handOver ("good.qrp");
    queue.handOver ("second.jpg");
    queue.openWhatWaits();
    EXPECT_EQ (opened.size(), 1) << "opened under a box the user has not answered";
    EXPECT_EQ (queue.getNumWaiting(), 2);

    boxUp = false;
    queue.openWhatWaits();
    EXPECT_EQ (opened, juce::StringArray ({ "first.jpg", "good.qrp", "second.jpg" }));
    EXPECT_EQ (queue.getNumWaiting(), 0);
}

TEST (HandOverQueue, AnOpeningThatPutsUpABoxHoldsBackTheRest)
{
    // The first opening asks a question (a box that stays up); the second
    // line waits for its answer, also when the queue is asked again meanwhile.
    bool boxUp = false;
    juce::StringArray opened;
    HandOverQueue* self = nullptr;
    HandOverQueue queue ([&] (const juce::String& line)
                         {
                             opened.add (line);
                             boxUp = true;
                             self->openWhatWaits();
                         },
                         [&] { return boxUp; });
    self = &queue;

    boxUp = true;
    queue.handOver ("one.qrp");
    queue.handOver ("two.qrp");
    boxUp = false;
    queue.openWhatWaits();
    EXPECT_EQ (opened, juce::StringArray ("one.qrp"));
    EXPECT_EQ (queue.getNumWaiting(), 1);

    boxUp = false;
    queue.openWhatWaits();
    EXPECT_EQ (opened, juce::StringArray ({ "one.qrp", "two.qrp" }));
}
