#pragma once

// A modal overlay on the canvas that runs one background job on its own
// thread while the message thread waits in the overlay's modal loop. Only the
// status text is shared between the two, under its lock.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SxActivityContainer;
class GenericAppComponent;

class ThreadedActivityWindow : public juce::Thread,
                               public juce::Timer
{
public:
    // Shows the overlay at once (on the main component's canvas, when there
    // is one) and makes it modal.
    ThreadedActivityWindow (const juce::String& status, int stopTimeoutMs);

    // Stops the job (cooperatively, see stopJob) and deletes the overlay.
    ~ThreadedActivityWindow() override;

    // The job; each subclass supplies it. Long jobs ask threadShouldExit().
    void run() override = 0;

    virtual void startJob (Priority priority);
    virtual void startJob();

    // Runs the job modally; true when the modal loop ended with a non-zero
    // result (the job finished and the overlay was hidden).
    bool runThread (Priority priority = Priority::normal);

    // Message thread: new status, shown at once.
    void setStatusText (const juce::String& text);

    // Any thread: new status, shown by the next timer tick.
    void setJobStatusText (const juce::String& text);

    juce::String getStatusText() const;
    SxActivityContainer* getContainer() const { return container; }

    void timerCallback() override;

    enum { timerIntervalMs = 50 };

protected:
    // Asks the job to stop and waits for it: up to the stop timeout, then as
    // long as it takes (a job is never killed).
    void stopJob();

    SxActivityContainer* container = nullptr;
    juce::String statusText;
    juce::CriticalSection statusLock;
    int stopTimeout = 0;

private:
    void endModalOverlay();
    bool overlayEnded = false;
};

// The full-resolution composite under a modal activity window: the
// render's own step that composes runs as the job.
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread (const juce::String& status, int stopTimeoutMs);
    void run() override;

    std::function<void()> render;
};

// Saves a preset ("Saving Preset..."): the owner writes it.
class SavePresetActivityWindow : public ThreadedActivityWindow
{
public:
    SavePresetActivityWindow();
    void run() override;

    bool layerPreset = false;
    juce::String presetName;
    std::function<void (const juce::String& name, bool layerPreset)> writePreset;
};

// Saves a project ("Saving Project...").
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    SaveProjectActivityWindow();
    void run() override;

    std::function<void()> writeProject;
};

// Writes the current picture as PNG for another program ("Saving...").
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow();
    void run() override;

    std::function<void()> writePicture;
};
