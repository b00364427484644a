/*
 * Answers a request file with a text map of the program's showing components. The inotify callback
 * drains its events and, if a request file exists, posts an async update; the handler then builds
 * the whole map in memory, removes the request and renames the finished text into place. The map
 * starts with four header lines, followed by a recursive walk from each desktop window. Component
 * paths are made in two places, downwards during the walk and upwards for the focus line, and both
 * must count indexes alike so that the focus can be matched to its component's line.
 */
#include "tests/e2e/program/ScreenMap.h"

#include "app/GenericApplication.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace lumetra::e2e
{
namespace
{
// Backslashes are doubled first: done last, that step would also double the ones added for tabs
// and line ends. A real tab becomes \t, while a backslash followed by the letter t becomes \\t, so
// a reader can tell them apart.
juce::String field (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\n", "\\n").replace ("\r", "\\r");
}

const char* roleName (juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;
    switch (role)
    {
        case R::button: return "button";
        case R::toggleButton: return "toggleButton";
        case R::radioButton: return "radioButton";
        case R::comboBox: return "comboBox";
        case R::image: return "image";
        case R::slider: return "slider";
        case R::label: return "label";
        case R::staticText: return "staticText";
        case R::editableText: return "editableText";
        case R::menuItem: return "menuItem";
        case R::menuBar: return "menuBar";
        case R::popupMenu: return "popupMenu";
        case R::table: return "table";
        case R::tableHeader: return "tableHeader";
        case R::column: return "column";
        case R::row: return "row";
        case R::cell: return "cell";
        case R::hyperlink: return "hyperlink";
        case R::list: return "list";
        case R::listItem: return "listItem";
        case R::tree: return "tree";
        case R::treeItem: return "treeItem";
        case R::progressBar: return "progressBar";
        case R::group: return "group";
        case R::dialogWindow: return "dialogWindow";
        case R::window: return "window";
        case R::scrollBar: return "scrollBar";
        case R::tooltip: return "tooltip";
        case R::splashScreen: return "splashScreen";
        case R::ignored: return "ignored";
        // Gives "-", the same as a component with no accessibility handler. Leaving out a default
        // lets the compiler warn when the framework gains a role.
        case R::unspecified: break;
    }
    return "-";
}

// What a component says of itself: its text (an editor's, a label's), else
// its value (a slider's, a list's choice).
juce::String textOf (juce::Component& component, juce::AccessibilityHandler* handler)
{
    // A password editor gives "*" whatever it holds, even nothing, so its contents and length stay
    // out of the map.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
        return editor->getPasswordCharacter() != 0 ? juce::String ("*") : editor->getText();
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        return label->getText();
    if (auto* combo = dynamic_cast<juce::ComboBox*> (&component))
        return combo->getText();
    // A plain push button has a toggle state too, so it normally reads "off" here.
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        return button->getToggleState() ? "on" : "off";
    if (handler != nullptr)
        if (auto* value = handler->getValueInterface())
            return value->getCurrentValueAsString();
    return {};
}

void describe (juce::Component& component, const juce::String& path, juce::String& out)
{
    // Leaves out everything below as well, since no child shows inside a parent that doesn't.
    if (! component.isShowing())
        return;

    auto* handler = component.isAccessible() ? component.getAccessibilityHandler() : nullptr;
    const auto bounds = component.getScreenBounds();

    juce::String flags;
    if (component.isEnabled())
        flags << "e";
    // False leaves out focus held by a child, so a parent doesn't get the flag for it.
    if (component.hasKeyboardFocus (false))
        flags << "f";
    if (component.isOnDesktop())
    {
        flags << "d";
        // "F" says the native window has the focus, whichever component inside it holds the
        // keyboard; "f" is about this component itself.
        if (auto* peer = component.getPeer(); peer != nullptr && peer->isFocused())
            flags << "F";
    }
    if (juce::Component::getCurrentlyModalComponent() == &component)
        flags << "m";
    if (flags.isEmpty())
        flags = "-";

    // Seven fields parted by tabs; the four bounds numbers are one field, parted by spaces.
    out << path << '\t' << field (component.getName()) << '\t'
        << (handler != nullptr ? roleName (handler->getRole()) : "-") << '\t'
        << field (handler != nullptr ? handler->getTitle() : component.getTitle()) << '\t'
        << field (textOf (component, handler)) << '\t'
        << bounds.getX() << ' ' << bounds.getY() << ' ' << bounds.getWidth() << ' ' << bounds.getHeight() << '\t'
        << flags << '\n';

    // The index counts hidden children too, so a path doesn't shift when a sibling is hidden:
    // child 3 of "0.2" is "0.2.3" even if child 1 is not showing.
    for (int i = 0; i < component.getNumChildComponents(); ++i)
        describe (*component.getChildComponent (i), path + "." + juce::String (i), out);
}

juce::String pathOf (juce::Component* target)
{
    if (target == nullptr)
        return "-";

    juce::StringArray indexes;
    // Climbs from the target and puts each index in front: child 13 of child 0 of desktop window 2
    // grows as "13", "0.13", "2.0.13".
    for (auto* c = target; c != nullptr; c = c->getParentComponent())
    {
        if (auto* parent = c->getParentComponent())
            indexes.insert (0, juce::String (parent->getIndexOfChildComponent (c)));
        else
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent (i) == c)
                    indexes.insert (0, juce::String (i));
        }
    }
    return indexes.joinIntoString (".");
}
} // namespace

juce::String describeScreen (const juce::String& requestText)
{
    juce::String out;
    out << "request " << requestText.trim() << '\n'
        << "focus " << pathOf (juce::Component::getCurrentlyFocusedComponent()) << '\n'
        << "modal " << juce::ModalComponentManager::getInstance()->getNumModalComponents() << '\n';
    juce::String work;
    if (auto* application = GenericApplication::getInstance())
        work = application->workStillToCome (workHorizonMs);
    out << "work " << (work.isEmpty() ? juce::String ("-") : field (work)) << '\n';

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            describe (*window, juce::String (i), out);
    return out;
}

ScreenMapWriter::ScreenMapWriter (const juce::File& file) : mapFile (file)
{
    // A request is a file renamed into place; the answer's own rename shows
    // here too, and finds no request.
    watch = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0)
    {
        // The folder is watched because the request file need not exist yet.
        if (inotify_add_watch (watch, mapFile.getParentDirectory().getFullPathName().toRawUTF8(),
                               IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        {
            ::close (watch);
            watch = -1;
        }
        else
        {
            // The callback holds this object's address, so the destructor must unregister it.
            juce::LinuxEventLoop::registerFdCallback (watch, [this] (int) { folderChanged(); });
        }
    }
    jassert (watch >= 0);
    // A request made before the watch began.
    triggerAsyncUpdate();
}

ScreenMapWriter::~ScreenMapWriter()
{
    cancelPendingUpdate();
    if (watch >= 0)
    {
        // Unregistered before the close, so the event loop never polls a descriptor number that
        // has been closed and perhaps reused.
        juce::LinuxEventLoop::unregisterFdCallback (watch);
        ::close (watch);
    }
}

void ScreenMapWriter::folderChanged()
{
    // Reads what the watch has to say (its names are not needed: whether a
    // request waits is in the folder).
    alignas (inotify_event) char events[4096];
    // Empties the queue, or the descriptor would stay readable and call back again. The loop ends
    // because the descriptor is non-blocking; otherwise the last read would stall the message
    // thread.
    while (::read (watch, events, sizeof (events)) > 0)
    {
    }
    if (mapFile.getSiblingFile (mapFile.getFileName() + ".request").existsAsFile())
        triggerAsyncUpdate();
}

void ScreenMapWriter::handleAsyncUpdate()
{
    const auto request = mapFile.getSiblingFile (mapFile.getFileName() + ".request");
    // Reached without a request after the constructor's own trigger, or when the file went between
    // the event and this message.
    if (! request.existsAsFile())
        return;

    // The request goes before its answer comes: the asker's next request
    // may follow the answer at once, and must not be taken for this one.
    const auto text = describeScreen (request.loadFileAsString());
    request.deleteFile();
    const auto temporary = mapFile.getSiblingFile (mapFile.getFileName() + ".writing");
    if (temporary.replaceWithText (text, false, false, "\n"))
        temporary.moveFileTo (mapFile);
}
} // namespace lumetra::e2e
