#pragma once

// The program's main component on the desktop at a window's size, for the
// tests that click through it as a user does: the mouse parked in the
// screen's far corner, the interface built and shown, a wait for the
// previews a change starts, and the answer to the program's message box.

#include "CanvasSessionSupport.h"
#include "GuiWidgetTestSupport.h"

namespace canvassession
{
inline void pumpMessages (int ms = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

struct ProductOnTheDesktop
{
    ProductOnTheDesktop()
    {
        lumetra::test::DisplayTurn::takeForThisTest();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
        c.buildUserInterface();
        c.setBounds (0, 0, 1280, 900);
        c.addToDesktop (0);
        c.setVisible (true);
        pumpMessages (50);
    }
    ~ProductOnTheDesktop() { c.removeFromDesktop(); }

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

    // A press and release at p, in the component's own coordinates.
    void clickAt (juce::Point<int> p)
    {
        lumetra::test::sendMouse (c, p, false);
        lumetra::test::sendMouse (c, p, true);
        lumetra::test::sendMouse (c, p, false);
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

    Product c;
};
} // namespace canvassession
