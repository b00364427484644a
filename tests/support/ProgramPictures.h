#pragma once

// The program's interface pictures for the tests that draw them: read from
// the generated pictures of the source tree (generatedPictureFolder), each
// once, and given to the widgets' picture lookup for the object's life. A
// name the program has no picture for gets the stand-in (none when no
// stand-in is given).
#include "core/properties/SxAtomicFile.h"
#include "tests/support/TestSupport.h"
#include "widgets/SxWidgetImages.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

namespace lumetra::test
{
// The program's interface pictures as the generator wrote them, one file a
// name (resources/generated/embedded, what the program compiles in): found
// through the source tree the build names, so wherever the build folder
// lies, inside the tree or beside it.
inline juce::File generatedPictureFolder() { return sourceTreeFile ("resources/generated/embedded"); }

class ProgramPictures
{
public:
    using StandIn = std::function<juce::Image (const juce::String&)>;

    explicit ProgramPictures (StandIn standInPicture = {}) : standIn (std::move (standInPicture))
    {
        folder = generatedPictureFolder();
        SxWidgetImages::setLookup ([this] (const juce::String& name) { return get (name); });
    }

    ~ProgramPictures() { SxWidgetImages::setLookup ({}); }

    juce::Image get (const juce::String& name)
    {
        if (auto it = loaded.find (name); it != loaded.end())
            return it->second;

        juce::Image picture;
        const auto file = folder.getChildFile (name + ".png");
        if (folder.isDirectory() && file.existsAsFile())
            picture = juce::ImageFileFormat::loadFrom (file);
        if (! picture.isValid() && standIn)
            picture = standIn (name);

        loaded[name] = picture;
        return picture;
    }

    juce::File folder;

private:
    StandIn standIn;
    std::map<juce::String, juce::Image> loaded;
};

// Where a test writes a picture for a person to look at: the folder named by
// LUMETRA_TEST_OUTPUT, or the build folder (the test binary's folder's parent).
inline juce::File testPictureOutputFile (const juce::String& fileName)
{
    if (auto* env = std::getenv ("LUMETRA_TEST_OUTPUT"))
        return juce::File (juce::String::fromUTF8 (env)).getChildFile (fileName);

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getParentDirectory()
        .getChildFile (fileName);
}

// Writes a picture for a person to look at (see testPictureOutputFile) as PNG
// and returns the PNG's size in bytes, or -1 when it could not be written.
// The file is replaced the way the program saves: one test may run twice at
// once (as its own case and inside its binary's run under a display), and
// neither may see the other's file half-written or deleted.
inline juce::int64 writeTestPicture (const juce::Image& image, const juce::String& fileName)
{
    juce::MemoryOutputStream png;
    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, png))
        return -1;

    if (! writeFileAtomically (testPictureOutputFile (fileName), png.getData(), png.getDataSize()))
        return -1;
    return (juce::int64) png.getDataSize();
}
} // namespace lumetra::test
