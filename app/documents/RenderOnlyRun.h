#pragma once

// The command-line render "Lumetra -r IN,OUT": opens the photo the way the
// product opens one (a transparent base picture of the photo's size and a
// paper layer named "Background" that shows the photo), renders the whole
// document at full resolution and writes it by the output's extension. It
// builds no window and no component, and asks nobody anything.

#include "core/files/SxPictureFiles.h"
#include "layers/stack/LayerCallback.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class LayerManager;
class Ripify;

// Exit codes of the run.
enum RenderOnlyExitCode
{
    renderOnlySucceeded = 0,
    renderOnlyMissingInput = 2,
    renderOnlyUnreadableInput = 3,
    renderOnlyUnknownOutputType = 4,
    renderOnlyWriteFailed = 5
};

// A document started from a photo without a window: the stack, its pictures
// and the answers the layers ask of their owner.
class HeadlessPictureDocument : public LayerCallback, public LayerManagerCallback
{
public:
    HeadlessPictureDocument();
    ~HeadlessPictureDocument() override;

    // Starts the document from an opened photo: the photo becomes the
    // background picture, the base layer holds a transparent preview-size
    // picture, and the "Background" paper layer shows the photo.
    bool startFromPhoto (const SxOpenedPicture& photo, const juce::String& photoPath);

    // The whole document at full resolution; null without a document.
    SxRef<SxImageRgbaBytes> renderFullResolution();

    LayerManager& getLayerManager() { return *layerManager; }
    SxImageRgbaBytes* getBackgroundImage() const { return backgroundImage.get(); }
    // The full-size base picture (transparent on this road).
    SxImageRgbaBytes* getBaseImage() const { return originalImage.get(); }

    // LayerCallback
    SxImageRgbaBytes* getPreviewImage() override { return previewImage.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return backgroundImage.get(); }
    void repaintCanvas() override {}
    void layerChanged() override {}
    void setActiveTool (SxTool*) override {}
    void renderRect (const SxFloatRect&, bool) override {}

    // LayerManagerCallback: preview renders are switched off.
    void renderRequested (bool, const SxFloatRect*) override {}
    void autoRenderRequested (bool, const SxFloatRect*) override {}
    void activateDefaultTool() override {}

    // The scale of effect sizes: the base picture's larger side / 1024.
    float getPreviewScale() const;

    // The preview box of the product.
    static constexpr int previewBox = 1100;

private:
    std::unique_ptr<LayerManager> layerManager;
    SxRef<SxImageRgbaBytes> originalImage, previewImage, backgroundImage;
};

// Sets up the "Background" paper layer over a preview of W x H showing the
// document's photo (image style 3).
void setUpBackgroundPaperLayer (Ripify& layer, const juce::String& photoPath, int previewWidth, int previewHeight);

// Whether a command line asks for the render-only run ("-r" as its first word).
bool isRenderOnlyCommandLine (const juce::String& commandLine);

// Runs "-r IN,OUT" (the command line as rebuilt from the arguments); relative
// paths are taken from `workingFolder`. A failure is reported as one line
// through `report`. Returns the exit code.
int runRenderOnlyCommand (const juce::String& commandLine, const juce::File& workingFolder,
                          const std::function<void (const juce::String&)>& report);
