#pragma once

// The program's main component on the desktop at a window's size, alone or
// in a window as the program's main window holds it, for the tests that
// click through it as a user does: the mouse parked in the screen's far
// corner, the interface built and shown, a wait for the previews a change
// starts, and the answer to the program's message box.

#include "CanvasSessionSupport.h"
#include "GuiWidgetTestSupport.h"

#include "widgets/SxMainLookAndFeel.h"

#include <vector>

namespace canvassession
{
struct ProductOnTheDesktop
{
    // Where the component is: alone on the desktop, or started as the
    // program starts it, as the content of its main window under the menu
    // bar. In the window the window has the peer: clicks and keys arrive
    // there, and a key reaches the component only through it.
    enum class Holder { desktop, programWindow };

    explicit ProductOnTheDesktop (Holder holder = Holder::desktop)
    {
        lumetra::test::DisplayTurn::takeForThisTest();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
        c.buildUserInterface();
        if (holder == Holder::desktop)
        {
            c.setBounds (0, 0, 1280, 900);
            c.addToDesktop (0);
            c.setVisible (true);
            pumpMessages (50);
            return;
        }

        // The main window's start: the tooltips (and the start screen), the
        // component under the menu bar, then the end of start-up, which
        // slides the panels in.
        c.setUpTooltips();
        c.setSize (1280, 900);
        window = std::make_unique<juce::DocumentWindow> ("Lumetra", juce::Colour (211, 211, 211),
                                                         juce::DocumentWindow::allButtons, false);
        window->setContentNonOwned (&c, true);
        window->setMenuBar (&c);
        window->setLookAndFeel (&windowLook);
        window->setUsingNativeTitleBar (true);
        window->setTopLeftPosition (0, 0);
        window->addToDesktop();
        window->setVisible (true);
        pumpMessages (50);
        c.initialiseComplete();
        // Until the panels and what hangs on them stop moving.
        auto layout = [this]
        {
            std::vector<juce::Rectangle<int>> all;
            for (auto* child : c.getChildren())
                all.push_back (child->getBounds());
            return all;
        };
        pumpMessages (150);
        for (int i = 0; i < 60; ++i)
        {
            const auto before = layout();
            pumpMessages (40);
            if (layout() == before)
                break;
        }
    }

    ~ProductOnTheDesktop()
    {
        if (window == nullptr)
        {
            c.removeFromDesktop();
            return;
        }
        window->setMenuBar (nullptr);
        window->clearContentComponent();
        window->setLookAndFeel (nullptr);
        window.reset();
    }

    // The component that has the peer.
    juce::Component& top() { return window != nullptr ? static_cast<juce::Component&> (*window) : c; }

    // Until no preview render runs and nothing keeps the component busy (at
    // most about five seconds), then a little longer for the repaints.
    void settle()
    {
        for (int i = 0; i < 500; ++i)
        {
            pumpMessages();
            if (! c.getObjects().previewRenderer().isRenderRunning() && ! c.isBusy())
                break;
        }
        pumpMessages (20);
    }

    // A press and release at p, in the component's own coordinates; the
    // button held holdMs between them, as a user holds it, lets what the
    // press started (a focus change and the messages it posts) happen before
    // the release.
    void clickAt (juce::Point<int> p, int holdMs = 0)
    {
        const auto at = top().getLocalPoint (&c, p);
        lumetra::test::sendMouse (top(), at, false);
        lumetra::test::sendMouse (top(), at, true);
        if (holdMs > 0)
            pumpMessages (holdMs);
        lumetra::test::sendMouse (top(), at, false);
        settle();
    }

    // Answers the program's own message box (the framework's alert window,
    // shown when no alert handler is installed) as the user does: a click
    // on its button. Returns the box's title; empty when no box is up.
    juce::String answerMessageBox()
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (box == nullptr)
            return {};
        juce::Button* button = nullptr;
        for (auto* child : box->getChildren())
            if (button == nullptr)
                button = dynamic_cast<juce::Button*> (child);
        if (button == nullptr)
            return {};
        const auto title = box->getName();
        const auto p = box->getLocalPoint (button, button->getLocalBounds().getCentre());
        for (bool down : { false, true, false })
            lumetra::test::sendMouse (*box, p, down);
        settle();
        return title;
    }

    // A click in the middle of a component inside the main component.
    void click (juce::Component& target, int holdMs = 0)
    {
        clickAt (c.getLocalPoint (&target, target.getLocalBounds().getCentre()), holdMs);
    }

    // A key press as the peer delivers it: to the component with the
    // keyboard focus, then up its parents. True when something took it.
    bool press (const juce::KeyPress& key)
    {
        const bool taken = top().getPeer()->handleKeyPress (key);
        settle();
        return taken;
    }

    Product c;
    SxMainWindowLookAndFeel windowLook;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace canvassession
