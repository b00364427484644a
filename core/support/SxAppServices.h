#pragma once

#include <juce_core/juce_core.h>

// What the core library asks of the program's main component. The core calls
// the program only through this interface, so tools, tests and the
// command-line render work without a window: until the main component
// installs itself, a headless default answers.
class SxAppServices
{
public:
    virtual ~SxAppServices() = default;

    // The product's name ("Lumetra"); the image types use it as the name of
    // their folder inside the user's application-data folder.
    virtual juce::String getProductName() const = 0;

    // The name the resource pack's file is named after; the product name.
    virtual juce::String getDisplayName() const { return getProductName(); }
};

// The headless answers: product and display name "Lumetra".
class SxHeadlessAppServices : public SxAppServices
{
public:
    juce::String getProductName() const override;
};

// The installed services, or the headless default when none is installed.
// Never null.
SxAppServices& getSxAppServices();

// Installs the services the core calls (the main component does this in its
// constructor); null goes back to the headless default. The object is
// borrowed: whoever installs it uninstalls it before it goes away.
void setSxAppServices (SxAppServices* services);

// The folder named by the product name inside the user's roaming
// application-data folder (not created here).
juce::File getSxProductDataFolder();
