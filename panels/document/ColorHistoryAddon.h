#pragma once

// The program's list of recently used colours: newest first, at most
// `capacity` (27) entries when colours are added, no two alike. It lives in
// the main component, is filled from its own settings file "Color History"
// at start-up, is written into every project and read back from it, and
// mirrors an opened project's list into "Color History".
//
// "Color History" is a properties file in the framework's XML form
// (<PROPERTIES><VALUE name="red0" val="12"/>...</PROPERTIES>) in the folder
// named after the application inside the roaming application-data folder.
// Keys for entry i: "red<i>", "green<i>", "blue<i>", "alpha<i>". In a
// project: "totalColors", then "ColorRed<i>", "ColorGreen<i>", "ColorBlue<i>",
// "ColorAlpha<i>". Values are decimal integers of which the low byte counts.
//
// Message thread only.

#include "core/images/SxPixel.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxPropertySet;

class ColorHistoryListener
{
public:
    virtual ~ColorHistoryListener() = default;

    // A copy of the list; edited is true after an add, remove or reset and
    // false after loading from a project.
    virtual void colorHistoryChanged (std::vector<SxPixel> colours, bool edited) = 0;
};

// Reading and writing the "Color History" file. The reader takes outside
// bytes: a damaged, huge or hostile file reads as holding no keys.
namespace ColorHistoryFile
{
// Larger files are not read.
constexpr juce::int64 maxFileBytes = 1 << 20;

// The keys and values of a properties file's text; empty when the text is
// not such a file.
juce::StringPairArray parseValues (const juce::String& text);

// The keys and values of the file; empty when it is missing, too large or
// damaged.
juce::StringPairArray readValues (const juce::File& file);

// The text of a properties file holding the values, keys sorted.
juce::String formatValues (const juce::StringPairArray& values);

// The number a stored value stands for, as a 32-bit integer: optional
// blanks and sign, then decimal digits up to the first other character
// (0 when there are none); larger numbers wrap around as 32-bit arithmetic
// does.
int parseStoredInteger (const juce::String& text);

// capacity entries from "red<i>", "green<i>", "blue<i>", "alpha<i>"; a
// missing key reads as 0, each value keeps its low byte.
std::vector<SxPixel> coloursFromValues (const juce::StringPairArray& values, int capacity);
} // namespace ColorHistoryFile

class ColorHistoryAddon
{
public:
    static constexpr int defaultCapacity = 27;

    ColorHistoryAddon();
    ~ColorHistoryAddon();

    // Appends capacity entries read from "Color History" (transparent black
    // for every key missing, and for a missing or damaged file).
    void loadColorHistory();

    // Writes every entry into "Color History" (keys of higher indices from an
    // earlier, longer list stay) and saves it when anything changed. False
    // when the file could not be written.
    bool saveColorHistory();

    // Replaces the list by the project's entries, tells the listener (edited
    // false) and saves "Color History". A project without the keys gives
    // capacity transparent black entries; "totalColors" is limited to the
    // capacity.
    void loadFromPropertySet (const SxPropertySet& set);
    void saveToPropertySet (SxPropertySet& set) const;

    // Puts a new colour first, dropping entries beyond the capacity; nothing
    // for a colour already in the list.
    void addColor (SxPixel colour);
    // Takes every equal entry out and appends as many transparent black
    // entries; nothing when there is none.
    void removeColor (SxPixel colour);
    bool containsColor (SxPixel colour) const;
    void setColors (std::vector<SxPixel> colours);
    void resetColors();
    void setListener (ColorHistoryListener* newListener) noexcept { listener = newListener; }

    const std::vector<SxPixel>& getColors() const noexcept { return colours; }
    int getCapacity() const noexcept { return capacity; }

    // "Color History.plist" in the folder named after the application (the
    // running application's name; colorHistoryFolderName when set).
    juce::File getColorHistoryFile() const;
    juce::String colorHistoryFolderName;

private:
    void tellListener (bool edited);

    int capacity = defaultCapacity;
    ColorHistoryListener* listener = nullptr;
    std::vector<SxPixel> colours;
};
