#include "app/documents/RenderOnlyRun.h"

#include "core/content/SxEmbeddedResources.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxRenderMemory.h"
#include "layers/paper/Ripify.h"
#include "layers/object/RipObjectLayer.h" // shape and object layers
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "platform/CommandLine.h"
#include "platform/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
// A path named on the command line: one that does not start with "/" is in
// `folder`, whatever its first character (a name starting with "~" is a
// name of the folder, not a home folder: the shell expands what it means to).
juce::File resolve (const juce::File& folder, const juce::String& path)
{
    return juce::File (path.startsWithChar ('/') ? path : folder.getFullPathName() + "/" + path);
}

// Empty when a new file can be made in the folder; otherwise the system's
// reason why not.
juce::String whyFolderIsNotWritable (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
        return std::strerror (errno);
    if (! S_ISDIR (info.st_mode))
        return std::strerror (ENOTDIR);
    if (::access (path.toRawUTF8(), W_OK | X_OK) != 0)
        return std::strerror (errno);
    return {};
}

using Report = std::function<void (const juce::String&)>;

// Why a save failed, from the system's error number of the write.
juce::String whySaveFailed()
{
    const int number = getLastSaveErrorNumber();
    if (number == EFBIG)
        return "the file would pass the file size limit";
    return number != 0 ? juce::String (std::strerror (number)) : juce::String ("the picture writer failed");
}

int fail (const Report& errors, int code, const juce::String& message)
{
    if (errors)
        errors ("Lumetra: " + message);
    return code;
}

// The paper textures a document's render reads, decoded into the program's
// caches on a thread of their own while the render's first stages run, instead
// of on the render's thread when their stage comes. The caches give every
// caller the one decoded image, so the render's bytes are the same. The
// thread is done before the object goes.
class TextureWarmUp
{
public:
    explicit TextureWarmUp (Document& document)
    {
        // A paper layer's folds read its bump texture; its torn edge lights
        // the rim with the pack's newsprint.
        juce::StringArray creaseTextures;
        bool tornEdge = false;
        auto& layers = document.getLayerManager();
        for (int i = 0; i < layers.getNumLayers(); ++i)
            if (auto* paper = dynamic_cast<Ripify*> (layers.getLayer (i)))
            {
                tornEdge = tornEdge || paper->ripStyleMode == 0;
                if (paper->ripBumpMaskFileName.isNotEmpty())
                    creaseTextures.addIfNotAlreadyThere (paper->ripBumpMaskFileName);
            }
        if (creaseTextures.isEmpty() && ! tornEdge)
            return;

        worker = std::thread ([creaseTextures, tornEdge]
        {
            // A texture that cannot be decoded here is left to the render.
            try
            {
                if (tornEdge)
                    getCachedPackGrayImage ("Generic_Shared_Content", "Newsprint_t");
                for (const auto& name : creaseTextures)
                    getCachedPaperTextureGray (name);
            }
            catch (const std::bad_alloc&)
            {
            }
        });
    }

    ~TextureWarmUp()
    {
        if (worker.joinable())
            worker.join();
    }

    TextureWarmUp (const TextureWarmUp&) = delete;
    TextureWarmUp& operator= (const TextureWarmUp&) = delete;

private:
    std::thread worker;
};
} // namespace

//==============================================================================

void setUpBackgroundPaperLayer (Ripify& layer, const juce::String& photoPath, int width, int height)
{
    layer.name = "Background";

    for (auto* placement : { (SxTransform*) &layer.getRipItem(), (SxTransform*) &layer.getBackgroundItem() })
    {
        placement->scale = { (float) width, (float) height };
        placement->center = { (float) width / 2.0f, (float) height / 2.0f };
        placement->orientation = 0.0;
        placement->update();
    }

    layer.imageStyleMode = 3;
    layer.backgroundImagePath = photoPath;
    layer.ripStyleMode = 3;
}

namespace
{
void registerLayerKinds()
{
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
}

// Registers the layer kinds on a helper thread while the photo is read and
// decoded (their prototypes scan the fonts and load pictures of the pack);
// done when wait() returns or it goes. Whatever it could not register is
// registered again on the caller's thread.
class LayerKindsRegistration
{
public:
    LayerKindsRegistration()
    {
        try
        {
            helper = std::thread ([] {
                try
                {
                    registerLayerKinds();
                }
                catch (...)
                {
                }
            });
        }
        catch (const std::system_error&)
        {
        }
    }

    ~LayerKindsRegistration() { wait(); }

    LayerKindsRegistration (const LayerKindsRegistration&) = delete;
    LayerKindsRegistration& operator= (const LayerKindsRegistration&) = delete;

    void wait()
    {
        if (helper.joinable())
            helper.join();
    }

private:
    std::thread helper;
};
} // namespace

bool startDocumentFromPhoto (Document& document, const SxOpenedPicture& photo, const juce::String& photoPath)
{
    if (! document.startFromPhoto (photo.picture, documentPreviewBox, documentPreviewBox))
        return false;

    registerLayerKinds();
    auto paper = createLayerByClassName (LayerClassNames::paper);
    auto* ripify = dynamic_cast<Ripify*> (paper.get());
    if (ripify == nullptr)
        return false;

    auto& preview = *document.getPreview();
    auto& stack = document.getLayerManager();
    ripify->randomizeSettings();
    ripify->setManager (&stack);
    ripify->setCallback (&document);
    ripify->documentChanged (preview, false);
    setUpBackgroundPaperLayer (*ripify, photoPath, preview.width, preview.height);
    ripify->setNeedsRender (true);
    stack.appendLayer (std::move (paper));
    return true;
}

//==============================================================================

bool isRenderOnlyCommandLine (const juce::String& line)
{
    return line == "-r" || (line.startsWith ("-r") && (line[2] == ' ' || line[2] == '\t'));
}

int runRenderOnlyCommand (const juce::String& commandLine, const juce::File& workingFolder, const Report& errors)
{
    // The run parks no photo, so it removes none: the parked photo is one
    // per user, and a desktop session running beside it keeps its own.

    auto paths = lumetra::platform::parseRenderOnlyCommandLine (commandLine);
    if (! paths)
        return fail (errors, renderOnlyMissingInput,
                     "usage: Lumetra -r INPUT,OUTPUT as one argument, a name with blanks in quotes (Lumetra --help says more)");

    // The names are used exactly as given: a name that is not there is
    // "not found", never read another way until something is.
    const auto input = resolve (workingFolder, paths->input);
    if (input.isDirectory())
        return fail (errors, renderOnlyMissingInput, "input is a folder, not a picture: " + input.getFullPathName());
    if (! input.existsAsFile())
        return fail (errors, renderOnlyMissingInput, "input not found: " + input.getFullPathName());

    // A name without extension takes the photo's, and the type is known
    // before any work. An existing file is never overwritten: the finished
    // file claims the name, or the next free one, only when it is saved.
    auto target = resolve (workingFolder, paths->output);
    if (target.getFileExtension().isEmpty())
        target = juce::File (target.getFullPathName() + input.getFileExtension());
    if (getPictureFileType (target) == SxPictureFileType::unknown)
        return fail (errors, renderOnlyUnknownOutputType,
                     "unknown output type (use .jpg, .jpeg, .png, .tif or .tiff): " + target.getFullPathName());

    // The output folder must take the file before any work is done.
    if (const auto reason = whyFolderIsNotWritable (target.getParentDirectory()); reason.isNotEmpty())
        return fail (errors, renderOnlyWriteFailed,
                     "cannot write into the output folder " + target.getParentDirectory().getFullPathName() + ": " + reason);

    LayerKindsRegistration registration;

    // A picture the decoder calls damaged is refused (its pixels may be
    // guessed); whatever else the decoder said is passed on.
    SxOpenedPicture photo;
    if (! readPictureFile (input, photo))
        return fail (errors, renderOnlyUnreadableInput, photo.error);
    if (photo.damage.isNotEmpty())
        return fail (errors, renderOnlyUnreadableInput,
                     "cannot read " + input.getFullPathName() + ": damaged data: " + photo.damage);
    for (const auto& message : photo.decoderMessages)
        if (errors)
            errors ("Lumetra: warning: " + input.getFullPathName() + ": " + message);

    // From here on a failed allocation means the document does not fit in
    // the memory the run may use: one reason, whatever stage met it.
    const auto failedAllocations = sxFailedPictureAllocations();
    const int photoWidth = photo.picture->width, photoHeight = photo.picture->height;
    const auto outOfMemory = [&]
    {
        return fail (errors, renderOnlyUnreadableInput,
                     "cannot render " + input.getFullPathName() + ": the picture is too large to render in the memory available ("
                         + juce::String (photoWidth) + " x " + juce::String (photoHeight) + " pixels)");
    };

    // The photo's picture and each stage's working pictures serve the
    // pictures made after them.
    SxLargeBufferReuse reuse;
    SxRef<SxImageRgbaBytes> result;
    registration.wait();
    try
    {
        Document document;
        if (! startDocumentFromPhoto (document, photo, input.getFullPathName()))
        {
            if (sxFailedPictureAllocations() != failedAllocations)
                return outOfMemory();
            return fail (errors, renderOnlyUnreadableInput, "cannot start a document from " + input.getFullPathName());
        }

        // The base picture of this road is the transparent one the document
        // has just made: there is nothing to park. (Not even looked at: each
        // page of it read would be a page more of memory for the whole run.)
        photo.picture.reset();

        // The one render draws the photo into the sheet and reads it no
        // more: its memory goes before the sheet's working pictures come.
        // Nothing shows the sheet's editing overlay, so no picture is kept
        // for it.
        if (auto* paper = dynamic_cast<Ripify*> (document.getLayerManager().getLayer (1)))
        {
            paper->onPhotoDrawn = [&document] { document.setPhoto ({}); };
            paper->keepsCapturedPicture = false;
        }

        const TextureWarmUp textures (document);
        result = document.renderFullResolution();
    }
    catch (const std::bad_alloc&)
    {
        result.reset();
        return outOfMemory();
    }
    if (result == nullptr || result->isNull() || sxFailedPictureAllocations() != failedAllocations)
    {
        if (sxFailedPictureAllocations() != failedAllocations)
            return outOfMemory();
        return fail (errors, renderOnlyWriteFailed, "the render failed");
    }

    juce::File written;
    SxSaveResult saved;
    try
    {
        saved = writeNewPictureFile (*result, target, photo.resolutionX, photo.resolutionY, photo.metadata, written);
    }
    catch (const std::bad_alloc&)
    {
        return outOfMemory();
    }
    switch (saved)
    {
        case SxSaveResult::saved:
            // Another file had the name: say which one was written.
            if (written != target && errors)
                errors ("Lumetra: " + target.getFullPathName() + " exists; wrote " + written.getFullPathName());
            return renderOnlySucceeded;
        case SxSaveResult::unknownType:
            return fail (errors, renderOnlyUnknownOutputType, "unknown output type: " + target.getFullPathName());
        case SxSaveResult::tooLarge:
            return fail (errors, renderOnlyWriteFailed,
                         "the picture is too large to save (at most " + juce::String (sxMaxPictureSide) + " pixels a side)");
        case SxSaveResult::writeFailed:
        default:
            if (sxFailedPictureAllocations() != failedAllocations)
                return outOfMemory();
            return fail (errors, renderOnlyWriteFailed, "cannot write " + target.getFullPathName() + ": " + whySaveFailed());
    }
}

juce::String whyRenderOnlyNamesCannotBeUsed (const std::string& pair, const juce::File& workingFolder)
{
    const auto names = lumetra::platform::splitRenderOnlyPair (pair);
    if (! names)
        return {};
    const auto& [input, output] = *names;
    const auto shown = [&] (const std::string& name)
    {
        return resolve (workingFolder, makeStringFromUtf8 (name.data(), name.size())).getFullPathName();
    };
    if (! isWellFormedUtf8 (input.data(), input.size()))
    {
        // Asked with the name's own bytes, from the folder the run starts in.
        const auto path = input.front() == '/' ? input : workingFolder.getFullPathName().toStdString() + "/" + input;
        struct stat info {};
        if (::stat (path.c_str(), &info) != 0)
            return "input not found: " + shown (input);
        return "cannot open " + shown (input) + ": its name is not valid UTF-8";
    }
    if (! isWellFormedUtf8 (output.data(), output.size()))
        return "cannot write " + shown (output) + ": its name is not valid UTF-8";
    return {};
}

juce::String renderOnlyUsage()
{
    return "Usage: Lumetra [PICTURE | PROJECT]\n"
           "       Lumetra -r INPUT,OUTPUT\n"
           "       Lumetra --help | -h | --version\n"
           "\n"
           "Without -r the window opens (it needs a display), with the picture or\n"
           "project named, if any.\n"
           "\n"
           "-r INPUT,OUTPUT  renders the photo INPUT (JPEG, PNG, GIF or TIFF) as a new\n"
           "    document shows it, a torn paper sheet over it, at full size into\n"
           "    OUTPUT, without a window or a display. OUTPUT's extension (.jpg,\n"
           "    .jpeg, .png, .tif or .tiff) chooses its type; without one it takes\n"
           "    INPUT's. An existing file is never replaced: the picture takes the\n"
           "    first free name of OUTPUT, \"NAME (1).EXT\", \"NAME (2).EXT\" ..., and\n"
           "    standard error says which file was written. Relative paths start in\n"
           "    the current folder. A comma inside a name is written twice:\n"
           "    -r \"a,,b.jpg,out.png\" renders a,b.jpg into out.png. Names are used\n"
           "    exactly as given, blanks included: a name with blanks goes in quotes,\n"
           "    -r \"my photo.jpg,out.png\" or -r \"my photo.jpg\", out.png.\n"
           "\n"
           "Exit codes of -r:\n"
           "    0  the picture was written\n"
           "    2  no INPUT,OUTPUT pair, no such input file, or a name that is not\n"
           "       valid UTF-8\n"
           "    3  the input is not a picture this program can open, is damaged, is\n"
           "       too large, or is too large to render in the memory available\n"
           "    4  OUTPUT's type is unknown\n"
           "    5  the output could not be written (the reason follows the message)\n"
           "Standard output carries one line, the process ids; every message goes to\n"
           "standard error, one line for a failure and one for each warning, each\n"
           "starting with \"Lumetra:\".\n";
}
