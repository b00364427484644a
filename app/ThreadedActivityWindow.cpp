/*
 * Shows an activity indicator while a job runs on its own thread. runThread starts the job, a
 * timer and a modal loop; the loop keeps dispatching events, so the caller waits while the window
 * still repaints. The timer copies the status text to the container and, once the thread has
 * ended, ends the modal state, which lets runThread return. The subclasses differ in the function
 * object their run() calls.
 */
#include "app/ThreadedActivityWindow.h"

#include "app/GenericAppComponent.h"
#include "widgets/SxActivityContainer.h"

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& status, int stopTimeoutMs)
    : juce::Thread ("Activity Window"),
      statusText (status),
      stopTimeout (stopTimeoutMs)
{
    container = new SxActivityContainer();

    auto* owner = GenericAppComponent::getInstance();
    if (owner != nullptr)
        owner->hideActivityIndicator();

    if (auto* canvas = owner != nullptr ? owner->getCanvas() : nullptr)
    {
        canvas->addAndMakeVisible (container);
        container->toFront (false);
        container->setCentrePosition (canvas->getWidth() / 2, canvas->getHeight() / 2);
    }
    container->setTitle (statusText);

    if (owner != nullptr)
        owner->showOverlay (container, true);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    stopJob();

    if (container != nullptr)
    {
        if (container->isCurrentlyModal (false))
            endModalOverlay();
        if (auto* parent = container->getParentComponent())
            parent->removeChildComponent (container);
        delete container;
    }
}

void ThreadedActivityWindow::startJob (Priority priority) { startThread (priority); }
void ThreadedActivityWindow::startJob() { startThread(); }

// The timeout does not abandon the job: a thread that outlasts stopTimeout, 10000 ms for the
// saves, is then waited for without limit. The stop is only a request, so a run() that does not
// check for it goes on to its end.
void ThreadedActivityWindow::stopJob()
{
    signalThreadShouldExit();
    if (! waitForThreadToExit (stopTimeout))
        waitForThreadToExit (-1);
}

void ThreadedActivityWindow::endModalOverlay()
{
    if (auto* owner = GenericAppComponent::getInstance())
        owner->hideOverlay (container);
    else if (container->isCurrentlyModal (false))
        container->exitModalState (1);
}

bool ThreadedActivityWindow::runThread (Priority priority)
{
    overlayEnded = false;
    startJob (priority);
    startTimer (timerIntervalMs);
    container->startIndicator();

    {
        const juce::ScopedLock lock (statusLock);
        container->setTitle (statusText);
    }

    int result = 0;
    // The constructor's showOverlay may have made the container modal already, so it is entered
    // only when it is not.
    if (! container->isCurrentlyModal (false))
        container->enterModalState (false);
    result = container->runModalLoop();

    // The modal loop can end before the job does; joining here means run() is over when the caller
    // gets the result.
    stopJob();
    stopTimer();
    container->stopIndicator();
    container->setVisible (false);
    if (container->isCurrentlyModal (false))
        endModalOverlay();

    // This is the modal state's exit value, not the job's success: the 1 from endModalOverlay's
    // fallback gives true.
    return result != 0;
}

void ThreadedActivityWindow::setStatusText (const juce::String& text)
{
    const juce::ScopedLock lock (statusLock);
    statusText = text;
    container->setTitle (statusText);
}

// Only stores the text, so the job's thread can call it without touching the container; the next
// timer tick shows it.
void ThreadedActivityWindow::setJobStatusText (const juce::String& text)
{
    const juce::ScopedLock lock (statusLock);
    statusText = text;
}

juce::String ThreadedActivityWindow::getStatusText() const
{
    const juce::ScopedLock lock (statusLock);
    return statusText;
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        const juce::ScopedLock lock (statusLock);
        container->setTitle (statusText);
        return;
    }

    // The job has finished: ending the overlay's modal state ends the loop.
    container->stopIndicator();
    endModalOverlay();
    container->setVisible (false);
    stopTimer();
}

//==============================================================================

RenderHiResActivityThread::RenderHiResActivityThread (const juce::String& status, int stopTimeoutMs)
    : ThreadedActivityWindow (status, stopTimeoutMs)
{
}

void RenderHiResActivityThread::run()
{
    // With no function set, the thread ends at once and the next timer tick closes the overlay.
    if (render)
        render();
}

SavePresetActivityWindow::SavePresetActivityWindow() : ThreadedActivityWindow ("Saving Preset...", 10000) {}

void SavePresetActivityWindow::run()
{
    if (writePreset)
        writePreset (presetName, layerPreset);
}

SaveProjectActivityWindow::SaveProjectActivityWindow() : ThreadedActivityWindow ("Saving Project...", 10000) {}

void SaveProjectActivityWindow::run()
{
    if (writeProject)
        writeProject();
}

SaveFileActivityWindow::SaveFileActivityWindow() : ThreadedActivityWindow ("Saving...", 10000) {}

void SaveFileActivityWindow::run()
{
    if (writePicture)
        writePicture();
}
