// A setting changed on a paper layer reaches the canvas through the main
// window's objects alone: the undo step goes to the document session, the
// render request to the preview renderer, the render's overlay to the
// window's activity, the finished picture to the canvas. The objects are
// wired the way the main component wires them, around a stand-in main
// component that fails the test on any call once the edit starts.

#include "app/documents/RenderOnlyRun.h"
#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "app/preview/MainComponentPreview.h"
#include "app/preview/PreviewRenderer.h"
#include "app/preview/PreviewRequests.h"
#include "app/session/DocumentSession.h"
#include "app/window/WindowActivity.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxCreaseTool.h"
#include "canvas/tools/SxLightTool.h"
#include "core/files/SxPictureFiles.h"
#include "layers/paper/Ripify.h"
#include "panels/layers/LayerControls.h"
#include "panels/paper/RipifyControls.h"
#include "rendering/lighting/SxLight.h"
#include "tests/layers/PaperTestSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTool.h"

#include <gtest/gtest.h>

using namespace lumetra::app;

namespace
{
// Every interface the main component hands its objects as itself. Before
// the edit it answers quietly; during it every call is a failure naming it.
struct StandInMainComponent : LayerCallback,
                              LayerManagerCallback,
                              DocumentWindowSide,
                              SxAppHost,
                              SxToolHost,
                              GenericAppDocumentHost
{
    StandInMainComponent() { SxAppHost::setInstance (this); }
    ~StandInMainComponent() override { SxAppHost::setInstance (nullptr); }

    void entered (const char* what) const
    {
        if (armed)
            ADD_FAILURE() << "the main component was called: " << what;
    }

    // LayerCallback
    SxImageRgbaBytes* getPreviewImage() override { return entered ("getPreviewImage"), nullptr; }
    // The comma operator records the call first and then yields the quiet answer, which keeps the
    // getters to one expression.
    SxImageRgbaBytes* getOriginalImage() override { return entered ("getOriginalImage"), nullptr; }
    void repaintCanvas() override { entered ("repaintCanvas"); }
    void layerChanged() override { entered ("layerChanged"); }
    void setActiveTool (SxTool*) override { entered ("setActiveTool"); }
    void renderRect (const SxFloatRect&, bool) override { entered ("renderRect"); }
    SxUndoImageCache* getUndoImageCache() override { return entered ("getUndoImageCache"), nullptr; }
    bool isHost (int kind) override { return entered ("isHost"), kind == 0; }
    // LayerManagerCallback
    void renderRequested (bool, const SxFloatRect*) override { entered ("renderRequested"); }
    void autoRenderRequested (bool, const SxFloatRect*) override { entered ("autoRenderRequested"); }
    void activateDefaultTool() override { entered ("activateDefaultTool"); }
    void layersAboutToChange() override { entered ("layersAboutToChange"); }
    // DocumentWindowSide
    void stopRenderBeforeEdit() override { entered ("stopRenderBeforeEdit"); }
    void setWindowName (const juce::String&) override { entered ("setWindowName"); }
    void dropLayerControls() override { entered ("dropLayerControls"); }
    void syncLayerControls() override { entered ("syncLayerControls"); }
    void refreshLayerControls (Layer&) override { entered ("refreshLayerControls"); }
    void putAwayTool() override { entered ("putAwayTool"); }
    void layerRowsChanged() override { entered ("layerRowsChanged"); }
    void forgetLastAddedLayer() override { entered ("forgetLastAddedLayer"); }
    void showPicture (SxImageRgbaBytes*, bool) override { entered ("showPicture"); }
    void stackStarted() override { entered ("stackStarted"); }
    void requestRender() override { entered ("requestRender"); }
    bool addDroppedPictureLayers (const juce::StringArray&, const juce::StringArray&,
                                  lumetra::app::PhotoOpening::Others) override
    {
        entered ("addDroppedPictureLayers");
        return false;
    }
    bool replayHostAction() override { return entered ("replayHostAction"), false; }
    // SxAppHost
    SxToolHost* getToolHost() override { return entered ("getToolHost"), this; }
    juce::Component& getHostComponent() override { return entered ("getHostComponent"), hostComponent; }
    juce::PropertiesFile* getSettingsFile() override { return entered ("getSettingsFile"), nullptr; }
    juce::LookAndFeel* getMainWindowLookAndFeel() override { return entered ("getMainWindowLookAndFeel"), nullptr; }
    bool isBusy() const override { return entered ("isBusy"), false; }
    void showOverlay (juce::Component*, bool) override { entered ("showOverlay"); }
    void hideOverlay (juce::Component*) override { entered ("hideOverlay"); }
    void focusCanvas() override { entered ("focusCanvas"); }
    juce::Component* getCanvasComponent() override { return entered ("getCanvasComponent"), nullptr; }
    juce::Component& getMainWindow() override { return entered ("getMainWindow"), hostComponent; }
    void beginEditGesture() override { entered ("beginEditGesture"); }
    void endEditGesture() override { entered ("endEditGesture"); }
    void controlChanged (juce::Component*) override { entered ("controlChanged"); }
    void setOverlayControlsEnabled (bool) override { entered ("setOverlayControlsEnabled"); }
    // SxToolHost
    juce::Array<SxTool*> getGlobalTools() override { return entered ("getGlobalTools"), juce::Array<SxTool*>(); }
    SxTool* getPanTool() override { return entered ("getPanTool"), nullptr; }
    // GenericAppDocumentHost
    bool isHost (int kind) const override { return entered ("isHost (canvas)"), kind == 0; }
    juce::Colour getCanvasBackgroundColour() const override
    {
        return entered ("getCanvasBackgroundColour"), juce::Colours::transparentWhite;
    }
    void paintSelectedLayerOnCanvas (juce::Graphics&, GenericAppDocument&, const SxFloatRect&, const SxFloatRect&) override
    {
        entered ("paintSelectedLayerOnCanvas");
    }
    void toolInputArriving() override { entered ("toolInputArriving"); }

    // Off while the fixture wires the objects and builds controls, since that may call the main
    // component. A test switches it on just before its edit, and the fixture's destructor switches
    // it off again.
    bool armed = false;
    juce::Component hostComponent;
};

// What a layer's controls ask of the program, as the product's controls host
// answers: an edit stops a running render at the renderer; the rest is the
// window's and must not be asked during a setting change.
struct ControlsHostOfTheRenderer : LayerControlsHost
{
    ControlsHostOfTheRenderer (PreviewRenderer& r, GenericAppDocument& c) : renderer (r), canvas (c) {}

    GenericAppDocument* getDocumentCanvas() override { return &canvas; }
    // The order matters: the probe in onEdit runs before the renderer is told to stop, so it sees
    // the layer exactly as a running render could still read it. The count lets a test tell a
    // missed announcement from a repeated one.
    void aboutToEditLayer() override
    {
        ++edits;
        if (onEdit)
            onEdit();
        renderer.stopRenderBeforeEdit();
    }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override { ADD_FAILURE() << "a tool was switched"; }

    PreviewRenderer& renderer;
    GenericAppDocument& canvas;
    int edits = 0;
    std::function<void()> onEdit;
};

// Turns the message loop so that work posted to this thread can arrive. It gives up after 500
// turns of 5 ms, about 2.5 seconds, and says nothing about it, so a caller has to check its
// condition again afterwards.
void pumpUntil (const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// Holds the session, canvas, renderer and activity as members that refer to one another, so the
// declaration order is part of the wiring: what a member's initialiser uses stands above it, and
// destruction runs the other way round.
struct PaperSettingRoute : ::testing::Test
{
    PaperSettingRoute()
    {
        // Registration comes first because makePaperControls later asks the registry for the
        // controls of a paper layer.
        registerPaperControls();
        DocumentSession::Options options;
        options.previewBounds = { 0.0f, 0.0f, 120.0f, 120.0f };
        options.recordsUndo = true;
        options.paperDocuments = true;
        session.setOptions (options);
        session.setSettings (&settings);

        // The product's document of a photo: the "Background" paper layer
        // over the photo layer, every layer reporting to the session.
        SxOpenedPicture photo;
        photo.picture = papertest::makeGradient (96, 64);
        auto& document = session.getDocument();
        startDocumentFromPhoto (document, photo, "");
        auto& stack = document.getLayerManager();
        for (int i = 0; i < stack.getNumLayers(); ++i)
            stack.getLayer (i)->setCallback (&session.getLayerCallback());
        // Index 0 is the photo and index 1 the paper above it. If the layer were of another type
        // the cast would leave null, which the tests that use the paper assert against first.
        paper = dynamic_cast<Ripify*> (stack.getLayer (1));

        // As the main component wires them.
        preview.setRequests (&requests);
        // Render requests made by the stack go to the same requests object that the preview uses,
        // so both arrive at the one renderer.
        stack.setListener (&requests);
        renderer.setStack (&stack);
        activity.setCanvas (&canvas);
        canvas.setSize (200, 150);
        // Records the freshly opened document as the state the history starts from, so that a
        // later edit adds its step on top of it.
        session.recordUndo();
    }

    ~PaperSettingRoute() override
    {
        standIn.armed = false;
        controls.reset();
        renderer.abandonRunningRender();
        session.getDocument().getLayerManager().setListener (nullptr);
    }

    StandInMainComponent standIn;
    juce::PropertySet settings;
    int hostKind = hostStandalone;
    HandoffSession handoff { HandoffPaths {} };
    DocumentSession session { standIn, standIn, hostKind, handoff };
    GenericAppDocument canvas { &standIn };
    GenericAppDocument* canvasPointer = &canvas;
    // The preview is given this reference and puts the finished picture in it, which is how the
    // tests can compare it with what the canvas shows.
    SxRef<SxImageRgbaBytes> composedPreview;
    // The window's controls, switched by a render's overlay.
    juce::StringArray controlSwitches;
    // The second argument stands for the window's switching of its controls. It only logs, so one
    // complete render leaves the words off and on, in that order.
    WindowActivity activity { standIn.beepOnOutsideClick,
                              [this] (bool on) { controlSwitches.add (on ? "on" : "off"); } };
    MainComponentPreview preview { session.getDocument(), composedPreview, canvasPointer, hostKind, handoff };
    PreviewRenderer renderer { preview, activity };
    bool suppressed = false;
    PreviewRequests requests { standIn, renderer, suppressed, [] {} };
    ControlsHostOfTheRenderer host { renderer, canvas };
    // The paper layer's controls, made by the registry as the window makes
    // them, with their sliders built and no animations.
    RipifyControls* makePaperControls()
    {
        if (paper == nullptr)
            return nullptr;
        controls = LayerControlsRegistry::create (*paper, host);
        auto* paperControls = dynamic_cast<RipifyControls*> (controls.get());
        if (paperControls != nullptr)
        {
            paperControls->visibilityAnimationMs = 0;
            paperControls->createControls();
        }
        return paperControls;
    }

    std::unique_ptr<LayerControls> controls;
    Ripify* paper = nullptr;
};
} // namespace

TEST_F (PaperSettingRoute, ASliderOnAPaperLayerReachesTheCanvasWithoutTheMainComponent)
{
    ASSERT_NE (paper, nullptr);
    auto* paperControls = makePaperControls();
    ASSERT_NE (paperControls, nullptr);
    ASSERT_NE (paperControls->roughnessSlider, nullptr);
    // The top is read after the fixture's own recording, so the test measures only what the slider
    // adds.
    const int undoTop = session.getUndoHistory().getStore().getTop();

    // Armed only now, because building the controls above may still ask the main component for
    // things.
    standIn.armed = true;
    auto& slider = *paperControls->roughnessSlider->slider;
    // The new value lies on the other side of 0.5 from the current one, so it is a real change
    // whatever the layer starts with: 0.3 becomes 0.8, and 0.5 becomes 0.2.
    slider.setValue (paper->ripSmoothing < 0.5f ? 0.8 : 0.2, juce::sendNotificationSync);

    // These checks come before the message loop is turned: by the time setValue returns, the undo
    // step must be recorded, the render started and the activity busy.
    EXPECT_EQ (session.getUndoHistory().getStore().getTop(), undoTop + 1) << "one undo step";
    EXPECT_TRUE (renderer.isRenderRunning()) << "a render was asked for";
    EXPECT_TRUE (activity.isBusy());
    // Both conditions are needed. A render that is no longer running does not by itself show that
    // its picture has reached the canvas.
    pumpUntil ([this] { return ! renderer.isRenderRunning() && canvas.getDocumentImage() != nullptr; });

    EXPECT_FALSE (renderer.isRenderRunning());
    ASSERT_NE (composedPreview, nullptr);
    // The pointers are compared, not the pixels: the canvas must show the very image the preview
    // composed, not a copy of it.
    EXPECT_EQ (canvas.getDocumentImage(), composedPreview.get()) << "the picture is on the canvas";
    EXPECT_FALSE (activity.isBusy());
    // One pair means that the controls were disabled once and enabled once; a second overlay
    // during the same edit would make the text longer.
    EXPECT_EQ (controlSwitches.joinIntoString (" "), "off on");
}

// An edit while the render runs stops it; the stopped render is asked for
// again through the window's requests, not through the main component.
TEST_F (PaperSettingRoute, ARenderStoppedByAnEditIsAskedForAgainWithoutTheMainComponent)
{
    standIn.armed = true;
    // No controls are needed here: the render is requested directly, and the stop below is the
    // same call that the controls host makes when an edit begins.
    requests.renderRequested (true, nullptr);
    ASSERT_TRUE (renderer.isRenderRunning());
    renderer.stopRenderBeforeEdit();
    EXPECT_EQ (renderer.getRendersStoppedByEdits(), 1);

    // The test itself asks for no second render, so the picture awaited here depends on the
    // stopped one being requested again.
    pumpUntil ([this] { return ! renderer.isRenderRunning() && canvas.getDocumentImage() != nullptr; });
    EXPECT_EQ (canvas.getDocumentImage(), composedPreview.get());
    ASSERT_NE (composedPreview, nullptr);
}

// Every control of the paper layer's panel, of its torn-path tool and of
// the settings of its lights and crease lines stops
// the render before it writes anything of the layer, once for each change:
// what the render could still read when it is told to stop is the layer as
// it was before the change.
TEST_F (PaperSettingRoute, EachControlStopsTheRenderOnceBeforeItWritesTheLayer)
{
    ASSERT_NE (paper, nullptr);
    auto* paperControls = makePaperControls();
    ASSERT_NE (paperControls, nullptr);
    // The torn-path, light and crease tools are made by this separate step, so it has to come
    // before getTools is searched below.
    paperControls->createTools();
    ASSERT_NE (paperControls->roughnessSlider, nullptr);
    ASSERT_NE (paperControls->ripStyleController, nullptr);
    ASSERT_NE (paperControls->edgeWidthSlider, nullptr);
    ASSERT_NE (paperControls->backgroundColorChip, nullptr);
    // The row is looked up by its component name among the children of each tool's interface. It
    // stays null if the name or the type does not match, and the assertion after the loop catches
    // that.
    SxLabelSegmentController* edgeRow = nullptr;
    for (auto* tool : paperControls->getTools())
        for (auto* child : tool->getToolUIComponent()->getChildren())
            if (child->getName() == "ripControlSegmentController")
                edgeRow = dynamic_cast<SxLabelSegmentController*> (child);
    ASSERT_NE (edgeRow, nullptr);

    // The settings of the selected light and of a crease line, shown in
    // panels as the tools show them.
    SxLightTool* lightTool = nullptr;
    SxCreaseTool* creaseTool = nullptr;
    for (auto* tool : paperControls->getTools())
    {
        if (auto* l = dynamic_cast<SxLightTool*> (tool))
            lightTool = l;
        if (auto* c = dynamic_cast<SxCreaseTool*> (tool))
            creaseTool = c;
    }
    ASSERT_NE (lightTool, nullptr);
    ASSERT_NE (creaseTool, nullptr);
    SxLight* light = lightTool->getSelectedLight();
    ASSERT_NE (light, nullptr);
    SxLayoutComponent lightPanel (true, false);
    lightPanel.setBounds (0, 0, 250, 300);
    lightTool->setSettingsPanel (&lightPanel);
    // The settings controls belong to a particular light, so the panel is handed over first and
    // then filled for the selected one; only after that can getSettingsControls be searched by
    // name.
    lightTool->showLightSettings (light);
    // Lines and their data are parallel lists joined by index, so an entry goes into both. Index 0
    // then exists in each of them for showSegmentInPanel and for the crease cases below.
    paper->manualSegments.push_back (SxSegment ({ 10.0f, 10.0f }, { 60.0f, 40.0f }));
    paper->manualSegmentData.push_back (SxCreaseData());
    SxLayoutComponent creasePanel (true, false);
    creasePanel.setBounds (0, 0, 256, 300);
    creaseTool->setEditorContent (&creasePanel);
    creaseTool->showSegmentInPanel (0);
    // Returns the first control with that name, or null. A dynamic_cast of null is null too, so
    // the assertions below catch both a missing control and one of the wrong type.
    const auto findControl = [] (const std::vector<juce::Component*>& controls, const char* name) -> juce::Component*
    {
        for (auto* control : controls)
            if (control->getName() == name)
                return control;
        return nullptr;
    };
    auto* shadowHeight = dynamic_cast<SxSlider*> (findControl (lightTool->getSettingsControls(), "shadowHeightSlider"));
    auto* lightStrength = dynamic_cast<SxColorChipSelectionSlider*> (findControl (lightTool->getSettingsControls(), "lightColorSlider"));
    auto* creaseDepth = dynamic_cast<SxSlider*> (findControl (creaseTool->getEditorControls(), "depthSlider"));
    auto* creaseWay = dynamic_cast<SxLabelSegmentController*> (findControl (creaseTool->getEditorControls(), "foldDirection"));
    ASSERT_NE (shadowHeight, nullptr);
    ASSERT_NE (lightStrength, nullptr);
    ASSERT_NE (creaseDepth, nullptr);
    ASSERT_NE (creaseWay, nullptr);
    // Looks the entry up on every call instead of keeping a reference, which would dangle if the
    // vector moved its elements.
    const auto crease = [this]() -> SxCreaseData& { return paper->manualSegmentData[0]; };

    // Calls the row's click handler with the chosen segment, so the change takes the path of a
    // click without any mouse event.
    const auto clickSegment = [] (SxLabelSegmentController& row, int index)
    {
        auto* segments = row.getRow();
        segments->buttonClicked (segments->getSegment (index));
    };
    // The exclusive or flips four bits of the red channel, so the result differs from every input:
    // 0 becomes 85 and 255 becomes 170. Red is also the channel that the colour cases read back.
    const auto otherPixel = [] (SxPixel p)
    {
        p.r = (juce::uint8) (p.r ^ 0x55);
        return p;
    };
    struct Case
    {
        // Every setting is read as a float, so that modes, colour channels and sliders can go
        // through the same comparison.
        const char* label;
        std::function<float()> read;
        std::function<void()> change;
    };
    // Each change picks its target from the current value, so it cannot set what is already there.
    // A shadow height of 3 goes to 9, for example, and one of 6 goes to 2.
    const Case cases[] = {
        { "Edge Roughness slider", [&] { return paper->ripSmoothing; },
          [&] { paperControls->roughnessSlider->slider->setValue (paper->ripSmoothing < 0.5f ? 0.8 : 0.2, juce::sendNotificationSync); } },
        { "Edge Width slider", [&] { return paper->ripWidth; },
          [&] { paperControls->edgeWidthSlider->slider->setValue (paper->ripWidth < 0.5f ? 0.7 : 0.3, juce::sendNotificationSync); } },
        { "Edge Style row", [&] { return (float) paper->ripStyleMode; },
          [&] { clickSegment (*paperControls->ripStyleController, paper->ripStyleMode == 1 ? 2 : 1); } },
        { "edge colour chip", [&] { return (float) paper->ripColor.r; },
          [&] { paperControls->edgeWidthSlider->colourPicked (nullptr, otherPixel (paper->ripColor)); } },
        { "background colour chip", [&] { return (float) paper->backgroundColor.r; },
          [&] { paperControls->backgroundColorChip->colourPicked (nullptr, otherPixel (paper->backgroundColor)); } },
        { "Add Edge | Remove Edge row", [&] { return (float) paper->edgeMode; },
          [&] { clickSegment (*edgeRow, paper->edgeMode == 0 ? 1 : 0); } },
        { "light's Shadow Height slider", [&] { return light->shadowHeight; },
          [&] { shadowHeight->slider->setValue (light->shadowHeight < 5.0f ? 9.0 : 2.0, juce::sendNotificationSync); } },
        { "light's Light Strength slider", [&] { return light->lightStrength; },
          [&] { lightStrength->slider->setValue (light->lightStrength < 0.5f ? 0.8 : 0.2, juce::sendNotificationSync); } },
        { "light's colour chip", [&] { return (float) light->lightColor.r; },
          [&] { lightStrength->colourPicked (nullptr, otherPixel (light->lightColor)); } },
        { "crease's Depth slider", [&] { return crease().mDepth; },
          [&] { creaseDepth->slider->setValue (crease().mDepth < 0.5f ? 0.8 : 0.2, juce::sendNotificationSync); } },
        { "crease's Direction row", [&] { return (float) crease().mWayup; },
          [&] { clickSegment (*creaseWay, crease().mWayup == 0 ? 1 : 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const float before = c.read();
        std::vector<float> seenAtStop;
        host.edits = 0;
        // The probe runs inside aboutToEditLayer and notes the setting at that moment. If the
        // control had written the layer first, the noted value would already differ from before.
        host.onEdit = [&] { seenAtStop.push_back (c.read()); };
        c.change();
        // A slider hears its listeners later, on the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The probe refers to locals of this pass, so it is removed before they go out of scope; a
        // late edit would otherwise write into a dead vector.
        host.onEdit = nullptr;

        // Without this check a control that does nothing would pass the comparison below, since
        // its value would equal before at any time.
        EXPECT_NE (c.read(), before) << "the control changed nothing";
        // Zero would mean that the layer changed without the render being told, and two that a
        // single change was announced twice.
        EXPECT_EQ (host.edits, 1) << "the edit did not begin once";
        // With no edit there is no first element to read, and the count above has already reported
        // that failure.
        if (! seenAtStop.empty())
        {
            EXPECT_EQ (seenAtStop.front(), before) << "the layer was written before the render stopped";
        }
        // Lets the render started by this change end, so that the next case does not begin in the
        // middle of it.
        pumpUntil ([this] { return ! renderer.isRenderRunning(); });
    }
}

