#pragma once

// Opening the maker's web pages. Every address goes through one launcher,
// the default browser unless a test or an unattended run installs its own.

#include <juce_core/juce_core.h>

#include <functional>

namespace lumetra::app
{
using WebPageLauncher = std::function<void (const juce::String& address)>;

// Installs a launcher (empty: the default browser again); returns the
// previous one.
WebPageLauncher installWebPageLauncher (WebPageLauncher launcher);

// Opens the address with the installed launcher.
void openWebPage (const juce::String& address);

// Showing a folder in the system's file browser, through one revealer the
// same way (the file browser unless one is installed).
using FolderRevealer = std::function<void (const juce::File& folder)>;
FolderRevealer installFolderRevealer (FolderRevealer revealer);
void revealFolder (const juce::File& folder);

// The maker's web host, and the two pages the program opens.
juce::String getMakerWebHost();
juce::String getProductsPageUrl();
juce::String getLumetraInfoPageUrl();
} // namespace lumetra::app
