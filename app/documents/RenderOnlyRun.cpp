#include "app/documents/RenderOnlyRun.h"

#include "core/content/SxEmbeddedResources.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxFileReading.h"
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
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
// A path named on the command line as the system takes it: one that does
// not start with "/" is in `folder`, whatever its first character (a name
// starting with "~" is a name of the folder, not a home folder: the shell
// expands what it means to). Nothing is tidied: a "..", a "." or a trailing
// "/" means what it means to the system, after the links before it, so the
// text is asked of the system as it is, never through a juce::File (which
// takes "lnk/.." away as text).
juce::String pathAsGiven (const juce::File& folder, const juce::String& path)
{
    return path.startsWithChar ('/') ? path : folder.getFullPathName() + "/" + path;
}

// The last part of a path as given, after its last "/" (empty when it ends
// with one), and the folder part before it ("/" for a name in the root).
juce::String lastPartOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String folderPartOf (const juce::String& path)
{
    const auto slash = path.lastIndexOfChar ('/');
    return slash <= 0 ? juce::String ("/") : path.substring (0, slash);
}

// The folder that a path's folder part names, as the system finds it (its
// links and ".." followed as opening the path follows them), without links
// or dots left in it, so that a juce::File keeps it as it is. False, with
// errno saying why, when the system finds none.
bool findFolderOf (const juce::String& path, juce::File& folder)
{
    char found[PATH_MAX];
    if (::realpath (folderPartOf (path).toRawUTF8(), found) == nullptr)
        return false;
    if (! isWellFormedUtf8 (found, std::strlen (found)))
    {
        errno = EILSEQ; // a link's text the program cannot hold as a name
        return false;
    }
    folder = juce::File (makeStringFromUtf8 (found));
    return true;
}

// A file named `name` in `folder` (found as above): "/" and the name are
// joined as text, so that a name starting with "~" stays a name.
juce::File fileIn (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + "/" + name);
}

// Whether the folder takes a file of that name: its name within the
// folder's limit of bytes for a name and the whole path within the
// system's limit for a path.
bool nameFits (const juce::File& folder, const juce::String& name)
{
    const auto nameMax = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return name.getNumBytesAsUTF8() <= (size_t) (nameMax > 0 ? nameMax : NAME_MAX)
           && fileIn (folder, name).getFullPathName().getNumBytesAsUTF8() < PATH_MAX;
}

// Which of the program's own standard streams the file `info` describes
// ("standard output"), empty when none: /dev/stdout, /dev/fd/2 and the like
// lead there, to a regular file too when the stream was sent to one, and
// such a name is no picture file's to take an extension or a number.
juce::String standardStreamOf (const struct stat& info)
{
    static const char* const names[] = { "standard input", "standard output", "standard error" };
    for (int descriptor = 0; descriptor < 3; ++descriptor)
    {
        struct stat stream {};
        if (::fstat (descriptor, &stream) == 0 && stream.st_dev == info.st_dev && stream.st_ino == info.st_ino)
            return names[descriptor];
    }
    return {};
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
        errors (renderOnlyMessageLine (message));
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

juce::File fileNamedOnCommandLine (const juce::File& workingFolder, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    const auto path = pathAsGiven (workingFolder, name);
    const auto last = lastPartOf (path);

    // A name that ends in a folder's own dots (or a "/") names that folder,
    // found whole.
    if (last.isEmpty() || last == "." || last == "..")
    {
        char found[PATH_MAX];
        if (::realpath (path.toRawUTF8(), found) == nullptr || ! isWellFormedUtf8 (found, std::strlen (found)))
            return {};
        return juce::File (makeStringFromUtf8 (found));
    }

    juce::File folder;
    if (! findFolderOf (path, folder))
        return {};
    return fileIn (folder, last);
}

bool isRenderOnlyCommandLine (const juce::String& line)
{
    return line == "-r" || (line.startsWith ("-r") && (line[2] == ' ' || line[2] == '\t'));
}

int runRenderOnlyCommand (const juce::String& commandLine, const juce::File& workingFolder, const Report& errors)
{
    // The run parks no photo, so it removes none: the parked photo is one
    // per user, and a desktop session running beside it keeps its own.

    // Under an address-space limit the run's threads share two heaps.
    adaptAllocatorToAddressSpaceLimit();

    auto paths = lumetra::platform::parseRenderOnlyCommandLine (commandLine);
    if (! paths)
        return fail (errors, renderOnlyMissingInput,
                     "usage: Lumetra -r INPUT,OUTPUT as one argument, a name with blanks in quotes (Lumetra --help says more)");

    // The names are used exactly as given, and mean what they mean to the
    // system: a name that is not there is "not found", never read another
    // way until something is.
    const auto inputPath = pathAsGiven (workingFolder, paths->input);
    struct stat inputInfo {};
    if (::stat (inputPath.toRawUTF8(), &inputInfo) != 0)
    {
        const int number = errno;
        if (number == ELOOP)
            return fail (errors, renderOnlyMissingInput, "input is a loop of symbolic links: " + inputPath);
        if (number == ENOENT || number == ENOTDIR)
            return fail (errors, renderOnlyMissingInput, "input not found: " + inputPath);
        return fail (errors, renderOnlyMissingInput, "cannot open " + inputPath + ": " + juce::String (std::strerror (number)));
    }
    if (S_ISDIR (inputInfo.st_mode))
        return fail (errors, renderOnlyMissingInput, "input is a folder, not a picture: " + inputPath);
    juce::File inputFolder;
    if (! findFolderOf (inputPath, inputFolder))
        return fail (errors, renderOnlyMissingInput, "input not found: " + inputPath);
    const auto input = fileIn (inputFolder, lastPartOf (inputPath));

    // The output is a file: a name that names a folder, or ends as only a
    // folder's name can, is refused rather than turned into another name, and
    // so is one that names something else that is no regular file (a device,
    // a FIFO, a socket, through links or not): its name is no picture file's
    // to take an extension or a number.
    const auto outputPath = pathAsGiven (workingFolder, paths->output);
    auto outputName = lastPartOf (outputPath);
    struct stat outputInfo {};
    const bool outputExists = ::stat (outputPath.toRawUTF8(), &outputInfo) == 0;
    if (outputName.isEmpty() || outputName == "." || outputName == ".." || (outputExists && S_ISDIR (outputInfo.st_mode)))
        return fail (errors, renderOnlyOutputIsFolder, "output is a folder, not a picture file: " + outputPath);
    if (outputExists && ! S_ISREG (outputInfo.st_mode))
        return fail (errors, renderOnlyOutputIsFolder,
                     "output is not a regular file (" + sxKindOfFile (outputInfo.st_mode) + "): " + outputPath);
    if (const auto stream = outputExists ? standardStreamOf (outputInfo) : juce::String(); stream.isNotEmpty())
        return fail (errors, renderOnlyOutputIsFolder, "output is the program's " + stream + ", not a picture file: " + outputPath);

    // A name without extension takes the photo's, and the type is known
    // before any work. An existing file is never overwritten: the finished
    // file claims the name, or the next free one, only when it is saved.
    const bool hasExtension = outputName.containsChar ('.');
    if (! hasExtension)
        outputName += input.getFileExtension();
    const auto shownOutput = hasExtension ? outputPath : outputPath + input.getFileExtension();
    if (getPictureFileType (juce::File ("/" + outputName)) == SxPictureFileType::unknown) // by its extension
        return fail (errors, renderOnlyUnknownOutputType,
                     "unknown output type (use .jpg, .jpeg, .png, .tif or .tiff): " + shownOutput);

    // The output folder must take the file, and the file's name must fit,
    // before any work is done.
    juce::File outputFolder;
    if (! findFolderOf (outputPath, outputFolder))
    {
        const juce::String reason (std::strerror (errno));
        return fail (errors, renderOnlyWriteFailed, "cannot write into the output folder " + folderPartOf (outputPath) + ": " + reason);
    }
    if (const auto reason = whyFolderIsNotWritable (outputFolder); reason.isNotEmpty())
        return fail (errors, renderOnlyWriteFailed, "cannot write into the output folder " + folderPartOf (outputPath) + ": " + reason);
    if (! nameFits (outputFolder, outputName))
        return fail (errors, renderOnlyWriteFailed, "cannot write " + shownOutput + ": " + juce::String (std::strerror (ENAMETOOLONG)));
    const auto target = fileIn (outputFolder, outputName);

    LayerKindsRegistration registration;

    // A picture whose pixels the decoder would guess is refused by the
    // reader (damaged data); whatever the decoder said of a picture it read
    // whole is passed on, a line each.
    SxOpenedPicture photo;
    if (! readPictureFile (input, photo))
        return fail (errors, renderOnlyUnreadableInput, photo.error);
    for (const auto& message : photo.decoderMessages)
        if (errors)
            errors (renderOnlyMessageLine ("warning: " + input.getFullPathName() + ": " + message));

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
                errors (renderOnlyMessageLine (target.getFullPathName() + " exists; wrote " + written.getFullPathName()));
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
        return pathAsGiven (workingFolder, makeStringFromUtf8 (name.data(), name.size()));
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

juce::String renderOnlyMessageLine (const juce::String& message)
{
    juce::String line ("Lumetra: ");
    for (auto p = message.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\n')
            line << "\\n";
        else if (c == '\r')
            line << "\\r";
        else if (c == '\t')
            line << "\\t";
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            line << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else
            line << juce::String::charToString (c);
    }
    return line;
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
           "    document shows it, at full size into OUTPUT, without a window or a\n"
           "    display: the whole photo as one paper sheet, with the sheet's lit\n"
           "    relief, a crease and a slight perspective, and no torn edge (nothing\n"
           "    is torn until a path is drawn or a preset applied in the window).\n"
           "    OUTPUT's extension (.jpg, .jpeg, .png, .tif or .tiff) chooses its\n"
           "    type; without one it takes INPUT's. An existing file is never\n"
           "    replaced: the picture takes the first free name of OUTPUT,\n"
           "    \"NAME (1).EXT\", \"NAME (2).EXT\" ..., and standard error says which\n"
           "    file was written. Relative paths start in the current folder. A comma\n"
           "    inside a name is written twice: -r \"a,,b.jpg,out.png\" renders a,b.jpg\n"
           "    into out.png. Names are used exactly as given, blanks included, and\n"
           "    mean what they mean to the system (\"..\" after a link goes up from\n"
           "    where the link leads): a name with blanks goes in quotes,\n"
           "    -r \"my photo.jpg,out.png\" or -r \"my photo.jpg\", out.png.\n"
           "\n"
           "Exit codes of -r:\n"
           "    0  the picture was written\n"
           "    2  no INPUT,OUTPUT pair, no such input, the input is a loop of\n"
           "       symbolic links, the input is a folder, the output names a folder,\n"
           "       the output names something that is not a regular file (a device, a\n"
           "       FIFO, a socket) or one of the program's standard streams\n"
           "       (/dev/stdout), or a name is not valid UTF-8\n"
           "    3  the input is not a picture this program can open, is a kind of TIFF\n"
           "       it does not read, is damaged, is not a regular file, is too large,\n"
           "       or is too large to render in the memory available\n"
           "    4  OUTPUT's type is unknown\n"
           "    5  the output could not be written; the reason follows: the folder, a\n"
           "       name too long, a full disk, the file size limit ...\n"
           "Standard output carries one line, the process ids; every message goes to\n"
           "standard error, one line for a failure and one for each warning, each\n"
           "starting with \"Lumetra:\" (a control character in a name shows as \\n,\n"
           "\\t or \\xNN).\n";
}
