/*
 * Keeps the replaceable settings of the online services in one shared object. Getters and setters
 * go through readSetting and writeSetting, which hold the mutex only while a value is copied out
 * or moved in. openUrl, askOkCancel and isRequestAllowed call an installed function if there is
 * one; otherwise they use the default browser, the native box or plain permission.
 */
#include "online/SxOnlineServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace
{
struct Settings
{
    std::mutex lock;
    juce::String serverBase { "http://www.quorlan.com" };
    juce::String productName { "Lumetra" };
    juce::String bundleIdentifier { "com.quorlan.LumetraMac" };
    std::function<void (const juce::String&)> launcher;
    std::function<bool (const juce::String&, const juce::String&)> okCancel;
    std::function<bool (const juce::URL&)> filter;
};

// The static is built on the first call, and the language makes that happen once even when several
// threads arrive together.
Settings& settings()
{
    static Settings s;
    return s;
}

// Returns a copy made under the lock, so a caller never holds a reference to a value another
// thread is replacing.
template <typename T>
T readSetting (T Settings::*member)
{
    auto& s = settings();
    const std::lock_guard<std::mutex> guard (s.lock);
    return s.*member;
}

template <typename T>
void writeSetting (T Settings::*member, T value)
{
    auto& s = settings();
    const std::lock_guard<std::mutex> guard (s.lock);
    s.*member = std::move (value);
}
} // namespace

namespace SxOnlineServices
{
juce::String getServerBase() { return readSetting (&Settings::serverBase); }

void setServerBase (const juce::String& base)
{
    auto trimmed = base.trim();
    while (trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);
    writeSetting (&Settings::serverBase, trimmed);
}

juce::String getWebDomain()
{
    return getServerBase().fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf (":", false, false)
        .upToFirstOccurrenceOf ("/", false, false);
}

juce::String getServerUrl (const juce::String& path) { return getServerBase() + path; }

juce::String getProductName() { return readSetting (&Settings::productName); }
void setProductName (const juce::String& name) { writeSetting (&Settings::productName, name); }

juce::String getBundleIdentifier() { return readSetting (&Settings::bundleIdentifier); }
void setBundleIdentifier (const juce::String& identifier) { writeSetting (&Settings::bundleIdentifier, identifier); }

void openUrl (const juce::String& url)
{
    // The launcher is a copy and runs after the lock is released, so it may itself read or change
    // these settings without a deadlock.
    if (auto launcher = readSetting (&Settings::launcher))
    {
        launcher (url);
        return;
    }

    juce::URL (url).launchInDefaultBrowser();
}

void setUrlLauncher (std::function<void (const juce::String&)> launcher)
{
    writeSetting (&Settings::launcher, std::move (launcher));
}

bool askOkCancel (const juce::String& title, const juce::String& message)
{
    if (auto handler = readSetting (&Settings::okCancel))
        return handler (title, message);

    // With no callback passed, the box is modal and the call waits for the answer.
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, nullptr,
                                                    nullptr);
}

void setOkCancelHandler (std::function<bool (const juce::String&, const juce::String&)> handler)
{
    writeSetting (&Settings::okCancel, std::move (handler));
}

bool isRequestAllowed (const juce::URL& url)
{
    // The filter runs on the thread that asks, which may be a worker, so it must not rely on being
    // on the message thread.
    if (auto filter = readSetting (&Settings::filter))
        return filter (url);

    return true;
}

void setRequestFilter (std::function<bool (const juce::URL&)> filter)
{
    writeSetting (&Settings::filter, std::move (filter));
}
} // namespace SxOnlineServices
