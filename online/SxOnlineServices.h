#pragma once

// What the online services need from their surroundings, in one place so
// that tests (and the main component) can replace every piece:
//
// - the maker's web server: every request of these services is built from
//   one base address ("http://" + host, optionally with a port);
// - the product's name and bundle identifier (the main component's texts);
// - the seams for the default web browser and for the OK/Cancel question;
// - a request filter that sees every address before a request is made; a
//   refused address fails like an unreachable one.

#include <juce_core/juce_core.h>

#include <functional>

namespace SxOnlineServices
{
// The maker's web server as "http://host[:port]" without a trailing slash.
juce::String getServerBase();
void setServerBase (const juce::String& base);

// The maker's web domain (the host part of the server base).
juce::String getWebDomain();

// getServerBase() + path (path starts with "/").
juce::String getServerUrl (const juce::String& path);

juce::String getProductName();
void setProductName (const juce::String& name);

juce::String getBundleIdentifier();
void setBundleIdentifier (const juce::String& identifier);

// Opens a web address in the default browser (or hands it to the installed
// launcher). An empty function restores the default.
void openUrl (const juce::String& url);
void setUrlLauncher (std::function<void (const juce::String&)> launcher);

// The operating system's OK/Cancel box, no icon; true for OK. An installed
// handler answers instead.
bool askOkCancel (const juce::String& title, const juce::String& message);
void setOkCancelHandler (std::function<bool (const juce::String& title, const juce::String& message)> handler);

// Every request address passes here first; false refuses the request.
bool isRequestAllowed (const juce::URL& url);
void setRequestFilter (std::function<bool (const juce::URL&)> filter);
} // namespace SxOnlineServices
