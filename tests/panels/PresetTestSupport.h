#pragma once

// The preset browser's tests: a main-component stand-in that answers the
// browser's questions and records its requests, a private home folder with a
// settings file, fixture preset files written with the program's own preset
// writer, and synthetic presses and releases.

#include "app/documents/PresetFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxAppServices.h"
#include "layers/stack/Layer.h"
#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetImageList.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxClockTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace presettest
{
// A prototype with a type and a family name.
class NamedLayer : public Layer
{
public:
    NamedLayer (const juce::String& type, const juce::String& family) : type (type), family (family) {}

    Layer* createNewInstance() const override { return new NamedLayer (type, family); }
    juce::String getClassName() const override { return type; }
    juce::String getTypeName() const override { return type; }
    juce::String getFamilyName() const override { return family; }

    juce::String type, family;
};

// The main component as the browser sees it.
class BrowserHost : public juce::Component,
                    public SxAppHost,
                    public PresetBrowserHost,
                    public PresetManagerCallback,
                    public PresetImageListCallback
{
public:
    BrowserHost()
    {
        setSize (1000, 600);
        juce::PropertiesFile::Options options;
        options.applicationName = "LumetraTest";
        options.filenameSuffix = ".settings";
        options.folderName = home.getFolder().getFullPathName();
        settings = std::make_unique<juce::PropertiesFile> (home.getFolder().getChildFile ("test.settings"), options);
        SxAppHost::setInstance (this);
    }

    ~BrowserHost() override
    {
        deleteAllChildren();
        SxAppHost::setInstance (nullptr);
    }

    // SxAppHost
    juce::Component& getHostComponent() override { return *this; }
    juce::PropertiesFile* getSettingsFile() override { return settings.get(); }
    void setOverlayControlsEnabled (bool enabled) override { controlsEnabled = enabled; }

    // PresetBrowserHost
    bool isLayersMode() override { return layersMode; }
    bool isHost (int kind) override { return kind == hostKind; }
    juce::Array<Layer*> getCurrentCategoryPrototypes() override
    {
        juce::Array<Layer*> list;
        for (auto& p : prototypes)
            list.add (p.get());
        return list;
    }
    Layer* getFirstUserLayer() override { return firstUserLayer; }
    void showSavePresetDialog() override { calls.add ("showSavePresetDialog"); }
    bool hasPreviewImage() override { return pictureOpen; }
    bool canvasShowsPicture() override { return pictureOpen; }
    bool boxInFrontOfBrowser() override { return boxInFront; }

    // PresetManagerCallback
    bool isBusy() override { return false; }
    void presetChosen (const juce::File& file) override { calls.add ("presetChosen " + file.getFileName()); }
    void presetListChanged (const juce::File& file) override { calls.add ("presetListChanged " + file.getFileName()); }
    void randomizeRequested() override { calls.add ("randomizeRequested"); }
    void selectEffectIndex (int index) override { calls.add ("selectEffectIndex " + juce::String (index)); }
    juce::Array<juce::Image> getCategoryIcons() override { return {}; }
    juce::StringArray getCategoryNames() override { return categoryNames; }
    void selectCategoryByIndex (int index, int effect, bool render) override
    {
        calls.add ("selectCategoryByIndex " + juce::String (index));
    }
    void selectCategoryByName (const juce::String& name, int, bool) override { calls.add ("selectCategoryByName " + name); }
    void presetsChanged() override { calls.add ("presetsChanged"); }

    // PresetImageListCallback, for a list tested on its own: the browser's
    // forwarding.
    void presetDeleted (const juce::File& file) override { presetListChanged (file); }

    void addPrototypes (const juce::StringArray& types)
    {
        for (const auto& t : types)
            prototypes.push_back (std::make_unique<NamedLayer> (t, t + " Family"));
    }

    juce::File effectFolder() const { return getSxProductDataFolder().getChildFile ("EffectPresets"); }
    juce::File layerFolder() const { return getSxProductDataFolder().getChildFile ("Layer_Presets"); }

    lumetra::test::TemporaryHome home;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool layersMode = true;
    // A box of the window stands in front of the browser (the start screen).
    bool boxInFront = false;
    bool pictureOpen = true;
    int hostKind = 0;
    bool controlsEnabled = true;
    Layer* firstUserLayer = nullptr;
    std::vector<std::unique_ptr<NamedLayer>> prototypes;
    juce::StringArray categoryNames { "Lumetra" };
    juce::StringArray calls;
};

// Colours of fixture pictures, told apart by their strongest channel.
enum class Tint
{
    red,
    green,
    blue
};

inline juce::Image tintedImage (Tint tint, int size = 40)
{
    juce::Image image (juce::Image::RGB, size, size, false);
    image.clear (image.getBounds(), tint == Tint::red ? juce::Colours::red
                                    : tint == Tint::green ? juce::Colours::lime : juce::Colours::blue);
    return image;
}

inline Tint tintOf (const juce::Image& image)
{
    const auto c = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    if (c.getRed() > c.getGreen() && c.getRed() > c.getBlue())
        return Tint::red;
    return c.getGreen() > c.getBlue() ? Tint::green : Tint::blue;
}

inline juce::MemoryBlock jpegBytes (Tint tint)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.writeImageToStream (tintedImage (tint), out);
    return out.getMemoryBlock();
}

// A "VER3" preset written by the program's preset writer, its embedded
// thumbnail in the tint.
inline juce::File writeVer3Preset (const juce::File& folder, const juce::String& fileName, Tint tint)
{
    SxPropertySet set;
    set.setValue ("LayerCount", 0);
    juce::Image image = tintedImage (tint, lumetra::app::presetThumbnailSize);
    auto thumbnail = sxMakeRef<SxImageRgbaBytes> (image.getWidth(), image.getHeight());
    const auto c = image.getPixelAt (0, 0);
    thumbnail->fill (SxPixel::makeWord (255, c.getRed(), c.getGreen(), c.getBlue()));

    juce::MemoryBlock bytes;
    EXPECT_TRUE (lumetra::app::createPresetFileData (set, *thumbnail, bytes));
    folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// A file of the given bytes.
inline juce::File writeBytes (const juce::File& folder, const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    if (bytes.getSize() == 0)
        EXPECT_TRUE (file.create());
    else
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

inline juce::File writeText (const juce::File& folder, const juce::String& fileName, const juce::String& text)
{
    return writeBytes (folder, fileName, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// Presses and releases as the framework delivers them: first to the
// component under the mouse, then to the listeners (the list hears the
// events of all its tiles).
struct Pointer
{
    explicit Pointer (lumetra::test::ManualClock& clock) : clock (clock) {}

    void press (juce::Component& target, juce::Component& listener)
    {
        down = target.getLocalBounds().getCentre().toFloat();
        auto e = lumetra::test::makeMouseEvent (target, down, clock.now, down);
        target.mouseDown (e);
        listener.mouseDown (e.getEventRelativeTo (&listener));
    }

    void drag (juce::Component& target, juce::Component& listener, float dx)
    {
        auto e = lumetra::test::makeMouseEvent (target, down.translated (dx, 0.0f), clock.now, down);
        target.mouseDrag (e);
        listener.mouseDrag (e.getEventRelativeTo (&listener));
    }

    void release (juce::Component& target, juce::Component& listener)
    {
        juce::Component::SafePointer<juce::Component> alive (&target);
        auto e = lumetra::test::makeMouseEvent (target, down, clock.now, down, juce::ModifierKeys());
        target.mouseUp (e);
        // The framework stops when the component went away during its release.
        if (alive != nullptr)
            listener.mouseUp (e.getEventRelativeTo (&listener));
    }

    void click (juce::Component& target, juce::Component& listener)
    {
        press (target, listener);
        release (target, listener);
    }

    lumetra::test::ManualClock& clock;
    juce::Point<float> down;
};

// Moves the clock and fires every timer (the toolkit's and our own) that is
// due, and lets the animator take its steps.
inline void advance (lumetra::test::ManualClock& clock, int ms, EaseComponentAnimator* animator = nullptr)
{
    for (int step = 0; step < ms; step += 10)
    {
        clock.advance (juce::jmin (10, ms - step));
        if (animator != nullptr)
            animator->tick();
        SxClockMultiTimer::fireDueTimers();
    }
}
} // namespace presettest
