// How the product starts and clears documents: "New Project" with its
// unsaved-changes question, the new-project wizard and the document it asks
// for, the first undo state of a new document, the start-up tips and the
// change of the document's pixel size.

#include "app/flows/NewDocumentFlow.h"
#include "app/session/DocumentWindowSide.h"

#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectSession.h"
#include "app/documents/RenderOnlyRun.h"
#include "core/content/SxResourcePack.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "online/SxInfoWizardController.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "widgets/SxComponent.h"

#include <cmath>
#include <new>

namespace
{
// The function-local static is made at the first call and shared by every NewDocumentFlow in the
// process. It stays empty until setWizardFactory fills it, and an empty slot is what sends
// showWizard to the program's own start screen.
SxNewProjectWizardFactory& wizardFactorySlot()
{
    static SxNewProjectWizardFactory factory;
    return factory;
}

// Both ends of the range count: a side of 1 and a side of sxMaxStoredImageSide pass, while 0 and
// negative numbers fail. It runs before any picture of the size is allocated, for a new document
// as well as for a size change.
bool isStorableSize (int width, int height)
{
    return width >= 1 && height >= 1 && width <= sxMaxStoredImageSide && height <= sxMaxStoredImageSide;
}

// The limit comes from the same constant isStorableSize tests, so the message and the check cannot
// drift apart.
juce::String sizeRangeText()
{
    return "Width and height must be whole numbers from 1 to " + juce::String (sxMaxStoredImageSide) + " pixels.";
}

const juce::StringArray& wizardTipTexts()
{
    static const juce::StringArray texts {
        "Use the Lasso tool to create a ripped shape by circling around on the image. If you rip out too much "
        "switch the tool to Add Rip to add the area back in.",
        "All images placed in the app get an edge.To remove the edge change Edge Style to None.",
        "Multiple images dropped in the app are auto-arranged to different angles and sizes. To square them up, "
        "use Reset on the Selection tool.",
        "Make word collages one letter at a time. Add wrinkle, curl and creases to make them lift off the surface.",
        "Turn off shadows by choosing the Light tool then checking off the Render Shadows box on the right.",
        "Create plain text by changing the Edge Style to None. This will remove the ripped paper around it.",
        "Remove shadows from the paper surface by turning down the Light Strength. Be careful when using this, it "
        "will effect the creases and folds.",
        "A robust 3D light engine allows for multiple light sources. Set them up to cast creative shadows or "
        "natural looking ones.",
        "Objects placed will automatically create a depth impression. If you want a little more depth, add a "
        "crease line to the image below the object.",
        "Add an artistic touch to your project!\r\nBy using two Shapes and two Objects a paper flower can quickly "
        "be made.",
        "Use your own clip-art and images saved with transparency (.png). Drop them in the app and apply rip, "
        "curl, wrinkles and folds.",
        "You can put an image into any shape by changing Background Style to Image. Use the Move Image tool to "
        "move, resize and rotate the image inside the shape.",
        "Free Lumetra Projects like a menu, business card, music cover, photo frame, scrapbook page and more are "
        "available. Use them as a basis to your design projects. Download them at: "
        "https://www.quorlan.com/lumetra/projects"
    };
    return texts;
}

// An unknown name gives a null image instead of an error. The callers add it to their list all the
// same, so the other pictures keep their positions.
juce::Image embeddedPicture (const juce::String& name)
{
    juce::Image image;
    if (auto picture = getImageNamed (name))
        picture->toJuceImage (image);
    return image;
}
} // namespace

// The flow owns none of the four objects it is given. It keeps only the address of side, so side
// must live at least as long as the flow.
NewDocumentFlow::NewDocumentFlow (NewDocumentFlowOwner& d, NewProjectWizardOwner& w, DocumentSourcesOwner& s,
                                  lumetra::app::DocumentWindowSide& side)
        : document (d), place (w), sources (s), window (&side)
{
}

//==============================================================================
// The wizard

void NewDocumentFlow::setWizardFactory (SxNewProjectWizardFactory factory)
{
    // The change reaches every flow, from its next showWizard on; a page already on show stays. An
    // empty function brings back the program's own start screen.
    wizardFactorySlot() = std::move (factory);
}

// Shows at most one start screen at a time. The page comes from the factory when one is set,
// otherwise from SxNewProjectWizard, and both get the same pictures, tips and callback.
void NewDocumentFlow::showWizard()
{
    if (! place.offersWizard() || wizard != nullptr)
        return;

    auto& factory = wizardFactorySlot();

    juce::Array<juce::Image> pictures;
    // The number is padded to two digits, so the names run from Rip_ProjectWizard_01 to
    // Rip_ProjectWizard_13.
    for (int i = 1; i <= 13; ++i)
        pictures.add (embeddedPicture (juce::String::formatted ("Rip_ProjectWizard_%02d", i)));

    juce::Component* made = nullptr;
    if (factory)
    {
        made = factory (place.getWizardCallback(), pictures, "infoPage", wizardTipTexts());
    }
    else
    {
        // The program's own start screen; "More Info..." opens the info page.
        auto* page = new SxNewProjectWizard (&place.getWizardCallback(), pictures, "infoPage", wizardTipTexts());
        // The link holds a weak reference because the page can outlive the flow; a click after the
        // flow is gone then does nothing.
        page->openInfoLink = [self = juce::WeakReference<NewDocumentFlow> (this)] (const juce::String&)
        {
            if (auto* flow = self.get())
                flow->place.openInfoPage();
        };
        // The page is built only after openInfoLink is set, so the link already has its handler
        // when its controls are made.
        page->buildPage();
        made = page;
    }
    // A factory may decline by returning null. wizard then stays null, and a later call can try
    // again.
    if (made == nullptr)
        return;

    wizard = made;
    place.getWizardParent().addAndMakeVisible (made);
    // The four parts are left, top, right and bottom. With effectControlComponent.left at 1180 and
    // presetControlComponent.top at 800, the page starts at 590 - 390 = 200 and 400 - 238 = 162
    // and ends at 1068 and 706, which makes it 868 by 544.
    sxSetBounds (*made, "(effectControlComponent.left / 2) - (780 / 2), ((presetControlComponent.top) / 2) - 238, "
                        "left + 868, top + 544");
}

// Takes the page out of its parent, reports it closed and deletes it, in that order, so that
// wizardClosed still gets a live component. Without a page it does nothing, which lets
// startFromReadPhoto call it unconditionally.
void NewDocumentFlow::closeWizard()
{
    if (wizard == nullptr)
        return;

    auto* closing = wizard.getComponent();
    place.getWizardParent().removeChildComponent (closing);
    place.getWizardCallback().wizardClosed (closing);
    delete closing;
}

// Only the program's own page has size editors to move between. With a factory's page, or with
// none, the cast gives null and the answer is false, so the caller can treat the key as not
// handled.
bool NewDocumentFlow::moveFocusInWizard()
{
    if (auto* page = dynamic_cast<SxNewProjectWizard*> (wizard.getComponent()))
        return page->moveFocusBetweenSizeEditors();
    return false;
}

//==============================================================================
// New project and reset

void NewDocumentFlow::newProject (bool resetWhenFresh)
{
    if (isWizardShowing())
        return;

    auto& session = sources.getProjectSession();
    // Read before the question is asked, because a save made in answer to it can clear the flag,
    // and the decision to reset below depends on how things stood beforehand.
    const bool unsaved = session.hasUnsavedChanges();

    // Cancel, a cancelled or failed save, or a save that opens the new
    // project itself afterwards: nothing more here.
    if (! session.confirmBeforeOpening (lumetra::app::ProjectSession::newProjectRequest))
        return;

    // A document without unsaved changes is cleared only when the caller asks for it; otherwise it
    // stays in place behind the start screen.
    if (unsaved || resetWhenFresh)
        sources.resetWorkspace();
    place.showNewProjectWizard();
}

// Empties the whole workspace: controls and tool first, then pictures, layers, undo states, the
// shown picture and the window's name. Nothing is asked here, so a caller that must protect
// unsaved work asks first, as newProject does.
void NewDocumentFlow::resetWorkspace()
{
    // The controls and the tool let go while the layers they work on still exist; the removal
    // follows further down.
    window->dropLayerControls();
    window->putAwayTool();

    document.setPictures (nullptr, nullptr);
    document.setDocumentPhoto (nullptr);
    // The delayed first render of a newly added layer must not find a layer that is about to be
    // removed.
    window->forgetLastAddedLayer();

    if (auto* stack = document.getLayerManager())
    {
        // The selection is cleared before the layers go, so it never points at a removed one.
        stack->selectLayer (nullptr, true);
        stack->removeAllLayers (true, true);
    }
    window->layerRowsChanged();

    // Comes after the stack is emptied, so no earlier undo state can bring back layers of the
    // document just cleared.
    document.resetUndo();
    window->showPicture (nullptr, false);
    window->setWindowName ({});
    if (auto* settings = place.getSettings())
    {
        settings->setValue ("freshProject", true);
        settings->removeValue ("freshProjectUndoCount");
    }
}

// Builds the layer stack anew from the document's present picture and gives the paper sheet at
// index 1 a suitable style. The undo states are dropped with it, so the reset cannot be undone.
// Without a base image nothing happens.
void NewDocumentFlow::resetLayers()
{
    if (document.getBaseImage() == nullptr)
        return;

    document.newProjectFromImage();
    auto* stack = document.getLayerManager();
    // A missing stack, or another kind of layer at index 1, skips the styling only; the snapshot
    // and the redraw below still run.
    if (auto* paper = stack != nullptr ? dynamic_cast<Ripify*> (stack->getLayer (1)) : nullptr)
    {
        // The sheet's default style draws a picture of its own, and nobody
        // gave it one: on the transparent base of a paper document it would
        // leave an empty picture.
        if (document.getDocumentPhoto() != nullptr)
        {
            paper->imageStyleMode = 3;
        }
        else
        {
            // nextFloat stays below 1, so the result is 1 or 2: 0.3 gives floor(0.6) = 0 and mode
            // 1, 0.7 gives floor(1.4) = 1 and mode 2. These are the modes setUpBackgroundLayer
            // uses for a colour and for a paper.
            paper->imageStyleMode = 1 + (int) std::floor (2.0f * juce::Random::getSystemRandom().nextFloat());
            paper->getBackgroundItem().isFreeFormAspect = paper->getRipItem().isFreeFormAspect = true;
        }
        window->refreshLayerControls (*paper);
    }
    pushFirstSnapshot();
    window->layerRowsChanged();
    window->requestRender();
}

//==============================================================================
// The document the wizard asks for

void NewDocumentFlow::setUpBackgroundLayer (int mode, const juce::String& photoPath, SxPixel colour,
                                            const juce::String& paperName)
{
    auto* stack = document.getLayerManager();
    auto* layer = stack != nullptr ? dynamic_cast<Ripify*> (stack->getLayer (1)) : nullptr;
    const auto preview = document.getPreviewPicture();
    // The sheet is laid out by the preview's size, so without a preview, or without a paper layer
    // at index 1, the stack is left as it is.
    if (layer == nullptr || preview == nullptr)
        return;

    // This runs for each mode, and modes 1 and 2 then replace the image style it set up. Mode 0
    // has no branch of its own: its photo sheet is complete after this call.
    setUpBackgroundPaperLayer (*layer, photoPath, preview->width, preview->height);
    if (mode == 1)
    {
        layer->backgroundImagePath = {};
        layer->backgroundColor = colour;
        layer->imageStyleMode = 1;
    }
    else if (mode == 2)
    {
        layer->backgroundImagePath = {};
        layer->paperTextureImagePath = paperName;
        layer->imageStyleMode = 2;
    }

    window->refreshLayerControls (*layer);
}

// Remembers the size and passes it on, so the flow's own record and the display change together.
void NewDocumentFlow::showDocumentSize (int width, int height)
{
    shownDocumentSize = { width, height };
    sources.documentSizeShown (width, height);
}

void NewDocumentFlow::showBaseImageSize()
{
    if (const auto base = document.getBaseImage())
        showDocumentSize (base->width, base->height);
}

// Makes the stack as it stands the only undo state. Callers finish the paper layer first, since
// whatever is changed afterwards is missing from the state the user can go back to.
void NewDocumentFlow::pushFirstSnapshot()
{
    // The first snapshot of the new document keeps it fresh.
    document.resetUndo();
    if (auto* settings = place.getSettings())
    {
        // The fresh mark is written before layerChanged, so the snapshot is taken with the
        // document already marked as fresh and no older count left over.
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("freshProject", true);
    }
    document.layerChanged();
}

// Answers the start screen's request. Mode 0 opens a photo or a project, mode 1 makes a colour
// sheet and mode 2 a paper sheet. False means that the user was told why and that the document and
// the start screen are untouched.
bool NewDocumentFlow::newProjectRequested (const SxNewProjectSettings& request)
{
    const juce::File file = request.imageFile;
    if (request.backgroundMode == 0 && sources.opensAsProject (file))
    {
        // Only the pointer is let go, not the page: the start screen that sent the request closes
        // itself, and closeWizard must not delete it meanwhile.
        wizard = nullptr;
        sources.openProject (file);
        return true;
    }

    // Everything is read and made before the current document goes.
    SxOpenedPicture photo;
    SxRef<SxImageRgbaBytes> base;
    if (request.backgroundMode == 0)
    {
        if (! document.readPhoto (file, photo) || photo.picture == nullptr)
        {
            tellPhotoNotOpened (photo.error);
            return false;
        }
        // The base is a separate picture of the photo's size. The photo itself is kept apart as
        // the document photo and shown by the paper layer.
        base = sxMakeRef<SxImageRgbaBytes> (photo.picture->width, photo.picture->height);
    }
    else
    {
        // Only typed sizes are tested here; the size of a photo comes from the picture that was
        // read.
        if (! isStorableSize (request.width, request.height))
        {
            place.showAlert ("New Project", sizeRangeText());
            return false;
        }
        try
        {
            base = sxMakeRef<SxImageRgbaBytes> (request.width, request.height);
        }
        catch (const std::bad_alloc&)
        {
            // A failed allocation is turned into a null base, so both kinds of failure end in the
            // one check below.
            base.reset();
        }
    }
    if (base == nullptr || base->isNull())
    {
        place.showAlert ("New Project", "There is not enough memory for a document of that size.");
        return false;
    }

    // The start screen closes itself once the document is made.
    wizard = nullptr;

    if (auto* settings = place.getSettings())
    {
        settings->setValue ("freshProject", true);
        settings->setValue ("ImagePath", request.backgroundMode == 0 ? file.getFullPathName() : juce::String());
        settings->removeValue ("freshProjectUndoCount");
    }
    window->setWindowName (request.backgroundMode == 0 ? file.getFileName() : juce::String());

    window->dropLayerControls();
    if (request.backgroundMode == 0)
    {
        document.setPictureInfo ({}, photo.metadata, photo.resolutionX, photo.resolutionY);
        // The photo is moved out here, so its metadata and resolution are passed on first and its
        // size was taken earlier for the base.
        document.setDocumentPhoto (std::move (photo.picture));
    }
    else
    {
        document.setPictureInfo ({}, {}, 72.0f, 72.0f);
        document.setDocumentPhoto (nullptr);
    }

    document.setPictures (std::move (base), nullptr);
    document.parkOriginal();
    // The paper layer set up next is taken from the stack this call leaves, so the two cannot
    // change places.
    document.newProjectFromImage();
    setUpBackgroundLayer (request.backgroundMode, request.backgroundMode == 0 ? file.getFullPathName() : juce::String(),
                          request.colour, request.paperName);
    window->requestRender();

    pushFirstSnapshot();
    window->layerRowsChanged();
    showBaseImageSize();
    return true;
}

// Sorts a drop into projects and pictures. For a.proj, b.proj and c.png, a.proj opens, b.proj is
// noted as refused, and c.png comes in on the opened project as a layer, with the refusal passed
// along for the notice.
void NewDocumentFlow::openDropped (const juce::StringArray& files, const juce::StringArray& refusedBefore)
{
    juce::StringArray projects, pictures;
    for (const auto& path : files)
        (sources.isDroppedProject (juce::File (path)) ? projects : pictures).add (path);

    auto refused = refusedBefore;
    auto before = lumetra::app::PhotoOpening::Others::nothingCameIn;
    if (! projects.isEmpty())
    {
        // A project that does not open says why itself (or the user
        // cancelled): nothing named with it comes in.
        if (! sources.openProject (juce::File (projects[0])))
            return;
        // From here on the notice has to say that something did come in, even if every picture
        // fails.
        before = lumetra::app::PhotoOpening::Others::filesOpened;
        for (int i = 1; i < projects.size(); ++i)
            refused.add ("\"" + juce::File (projects[i]).getFileName()
                         + "\" was not opened: one project opens at a time");
    }
    openDroppedPictures (pictures, refused, before);
}

// Pictures become layers when there is a document; otherwise the first readable one starts a
// document. The refusals gathered on the way are handed along, so the user gets them in one notice
// instead of one per file.
void NewDocumentFlow::openDroppedPictures (const juce::StringArray& pictures, juce::StringArray refused,
                                           lumetra::app::PhotoOpening::Others before)
{
    using Others = lumetra::app::PhotoOpening::Others;
    if (pictures.isEmpty())
    {
        // A drop of projects alone ends here, with a notice only when some of them were refused.
        if (! refused.isEmpty())
            tellPhotosNotOpened (refused, before);
        return;
    }

    if (sources.hasDocument())
    {
        // The start screen goes only when a picture really came in; after a drop that added
        // nothing it is still there to use.
        if (window->addDroppedPictureLayers (pictures, refused, before))
            closeWizard();
        return;
    }

    // Without a document the first picture that opens starts one, and the
    // others come in on it as its layers.
    for (int i = 0; i < pictures.size(); ++i)
    {
        const juce::File file (pictures[i]);
        SxOpenedPicture photo;
        if (! document.readPhoto (file, photo))
        {
            // The reason is kept for later and the next file gets its turn, so one bad picture
            // does not stop the drop.
            refused.add (photo.error);
            continue;
        }
        if (! startFromReadPhoto (file, photo))
            return;

        // Only the files after the one that started the document are left. With a bad, b good,
        // then c and d, the reason for a is in refused, b starts the document, and c and d become
        // its layers.
        juce::StringArray rest;
        for (int j = i + 1; j < pictures.size(); ++j)
            rest.add (pictures[j]);
        // The refusals are told by one side only: the layer rows when files remain, this method
        // when the starting picture was the last.
        if (! rest.isEmpty())
            window->addDroppedPictureLayers (rest, refused, Others::picturesCameIn);
        else if (! refused.isEmpty())
            tellPhotosNotOpened (refused, Others::picturesCameIn);
        return;
    }
    // Reached only when none of the pictures could be read, so refused holds a reason for each of
    // them.
    tellPhotosNotOpened (refused, before);
}

void NewDocumentFlow::tellPhotoNotOpened (const juce::String& error)
{
    lumetra::app::PhotoOpening::tellNotOpened ([this] (const juce::String& title, const juce::String& message)
                                               { place.showAlert (title, message); },
                                               error);
}

void NewDocumentFlow::tellPhotosNotOpened (const juce::StringArray& errors, lumetra::app::PhotoOpening::Others others)
{
    place.showAlert ("Photo Not Opened", lumetra::app::PhotoOpening::notOpenedMessage (errors, others));
}

void NewDocumentFlow::photoNotOpened (const juce::File& file)
{
    // The start screen stays; the reason is read again from the file.
    SxOpenedPicture photo;
    // If the file reads well this time there is no reason to give, and the user is told nothing.
    if (document.readPhoto (file, photo))
        return;
    tellPhotoNotOpened (photo.error);
}

void NewDocumentFlow::startFromPhoto (const juce::File& file)
{
    // Read first: a photo that cannot be read changes nothing, and the user
    // is told why.
    SxOpenedPicture photo;
    if (! document.readPhoto (file, photo))
    {
        tellPhotoNotOpened (photo.error);
        return;
    }
    startFromReadPhoto (file, photo);
}

// Starts a document from a photo already read; photo.picture must not be null. On success the
// picture is moved out of photo. On false nothing has changed, because the base is made before the
// start screen and the old document go.
bool NewDocumentFlow::startFromReadPhoto (const juce::File& file, SxOpenedPicture& photo)
{
    auto base = sxMakeRef<SxImageRgbaBytes> (photo.picture->width, photo.picture->height);
    if (base == nullptr || base->isNull())
        return false;

    // The start screen gives way to the document.
    closeWizard();
    // Only the path is stored here; pushFirstSnapshot below sets the fresh mark.
    if (auto* settings = place.getSettings())
        settings->setValue ("ImagePath", file.getFullPathName());
    window->setWindowName (file.getFileName());
    // The photo that starts the document is the current image file (saves
    // and send-to name their pictures after it).
    document.setPictureInfo (file, photo.metadata, photo.resolutionX, photo.resolutionY);

    document.setDocumentPhoto (std::move (photo.picture));
    document.setPictures (std::move (base), nullptr);
    document.parkOriginal();
    document.newProjectFromImage();
    setUpBackgroundLayer (0, file.getFullPathName(), {}, {});
    // The first undo state is the document with its photo in place.
    pushFirstSnapshot();
    window->layerRowsChanged(); // the rows show the named "Background" layer
    window->requestRender();
    return true;
}

// Turns the base image the host delivered into a document with the picture on a paper layer. In a
// replay it stops after the pictures are in place and lets the recorded action do the rest.
void NewDocumentFlow::startFromHostPicture()
{
    const auto hostPicture = document.getBaseImage();
    if (hostPicture == nullptr)
        return;

    // The host's picture becomes the document's photo; the original under
    // the paper layers is transparent white of its size.
    document.setDocumentPhoto (hostPicture->clone());
    auto base = sxMakeRef<SxImageRgbaBytes> (hostPicture->width, hostPicture->height);
    // The copy is checked by reading it back from the document. Either picture missing ends the
    // handoff as damaged, before any layers are made.
    if (document.getDocumentPhoto() == nullptr || base == nullptr || base->isNull())
    {
        sources.endHandoffAsDamaged();
        return;
    }
    // The top byte, alpha, is 0 and the colour bytes are 255: fully transparent, yet white.
    base->fill (0x00FFFFFFu);
    document.forgetPictureFile();
    document.setPictures (std::move (base), nullptr);

    if (sources.isReplay())
    {
        // The replay takes the place of the steps below, so no new stack and no first snapshot are
        // made here.
        if (! window->replayHostAction())
            sources.endHandoffAsDamaged();
        return;
    }

    document.parkOriginal();
    document.newProjectFromImage();
    auto* stack = document.getLayerManager();
    const auto preview = document.getPreviewPicture();
    const auto photo = document.getDocumentPhoto();
    if (auto* paper = stack != nullptr ? dynamic_cast<Ripify*> (stack->getLayer (1)) : nullptr; paper != nullptr && preview != nullptr)
    {
        setUpBackgroundPaperLayer (*paper, {}, preview->width, preview->height);
        // The photo keeps its own proportions, as a replay of this document
        // places it.
        auto& item = paper->getBackgroundItem();
        // The longer side is scaled up from the shorter one. A 3000 by 2000 photo has aspect 1.5,
        // so x becomes 1.5 times y; a 2000 by 3000 photo has 0.667, so y becomes x / 0.667, again
        // 1.5 times.
        const float aspect = (float) photo->width / (float) photo->height;
        if (aspect < 1.0f)
            item.scale.y = item.scale.x / aspect;
        else
            item.scale.x = item.scale.y * aspect;
        // Called after the scale is final and before the controls are refreshed, so that both work
        // from the photo's proportions.
        item.update();
        window->refreshLayerControls (*paper);
    }
    pushFirstSnapshot(); // the first undo state holds the host's picture
    window->layerRowsChanged();
    window->requestRender();
}

//==============================================================================
// Start-up tips

void NewDocumentFlow::showStartupTips()
{
    juce::Array<juce::Image> pages;
    // The names skip Rip_Info-03, so there are nine pages, shown in this order.
    for (auto* name : { "Rip_Info-01", "Rip_Info-02", "Rip_Info-04", "Rip_Info-05", "Rip_Info-06", "Rip_Info-07",
                        "Rip_Info-08", "Rip_Info-09", "Rip_Info-10" })
        pages.add (embeddedPicture (name));
    SxInfoWizardController::open (pages, "lumetraStartupTips", true, "infoPage", 680, 477);
}

//==============================================================================
// Document size

bool NewDocumentFlow::canEditDocumentSize() const
{
    // The size cannot change while the start screen is up or before there is a picture; after that
    // the owner of the document's source decides.
    if (isWizardShowing() || document.getBaseImage() == nullptr)
        return false;
    return sources.allowsDocumentSize();
}

// Resizes the document by writing its layers to a property set, swapping in the resized pictures
// and reading the layers back onto them. All that can run out of memory among the pictures is done
// first, so a refusal leaves the document as it was.
bool NewDocumentFlow::documentSizeApplied (int width, int height)
{
    auto* stack = document.getLayerManager();
    if (! canEditDocumentSize() || stack == nullptr)
        return false;

    if (! isStorableSize (width, height))
    {
        place.showAlert ("Document Size Not Changed", sizeRangeText());
        return false;
    }

    // The new pictures are made before anything of the document changes.
    SxRef<SxImageRgbaBytes> resized, preview;
    try
    {
        // A copy is resized, so the document's own picture survives a failure.
        resized = document.getBaseImage()->clone();
        if (resized != nullptr)
            resized->resize (width, height, SxResampleType (3));

        const auto box = document.getPreviewBounds();
        // The new preview is computed to suit the area the present preview occupies, not the full
        // document size.
        const auto size = computePreviewSize (width, height, (int) (box.right - box.left), (int) (box.bottom - box.top));
        preview = sxMakeRef<SxImageRgbaBytes> (size.x, size.y);
        // The rectangles name the first and last pixel, hence the - 1: a width of 800 runs from 0
        // to 799.
        if (resized != nullptr && ! resized->isNull() && preview != nullptr && ! preview->isNull())
            preview->resampleFrom (*resized, { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f },
                                   { 0.0f, 0.0f, (float) size.x - 1.0f, (float) size.y - 1.0f }, SxResampleType (3));
    }
    catch (const std::bad_alloc&)
    {
        // Dropping this one picture is enough, since the check below fails on either of the two.
        resized.reset();
    }

    // The sizes are compared as well, which catches a resize that returned without reaching the
    // size asked for.
    if (resized == nullptr || resized->isNull() || resized->width != width || resized->height != height
        || preview == nullptr || preview->isNull())
    {
        place.showAlert ("Document Size Not Changed", "There is not enough memory for a document of that size.");
        return false;
    }

    // The earlier undo states belong to the old size, so they go; layerChanged at the end records
    // the first one of the new size.
    document.resetUndo();

    SxPropertySet set;
    // Must come before removeAllLayers: from then until the reading back, this set is the only
    // place the layers exist.
    stack->writeToPropertySet (set, LayerSaveOptions::memory());
    // The active layer is noted only for a single selection; with none or several the set carries
    // no such entry.
    if (stack->getSelectedLayers().size() == 1)
        setPropertyInt (set, "ActiveUndoLayer", stack->getSelectedLayerIndex());

    // The tool and the controls let go of the old layers before these are removed.
    window->putAwayTool();
    window->dropLayerControls();

    document.setPictures (std::move (resized), nullptr);
    document.parkOriginal();

    stack->removeAllLayers (true, true);
    // The emptied stack gets a base layer again before the pictures are set once more, so there is
    // a layer for the new preview to go to.
    stack->appendLayer (std::make_unique<StaticImageLayer>());
    document.setPictures (document.getBaseImage(), std::move (preview));
    window->showPicture (document.getPreviewPicture().get(), true);

    window->putAwayTool();
    // The layers read back are new objects, so they are given the document's callback again;
    // pointers to the old ones are no longer valid.
    stack->readFromPropertySet (set, &document.getLayerCallback(), LayerSaveOptions::memory());
    // The reader's base layer shows the new preview.
    document.setPictures (document.getBaseImage(), document.getPreviewPicture());

    // Rows and controls are renewed only now, when the stack holds the layers they are to show.
    window->layerRowsChanged();
    window->syncLayerControls();

    showDocumentSize (width, height);
    // Recorded last, so the first undo state holds the resized pictures together with the restored
    // layers.
    document.layerChanged();
    return true;
}
