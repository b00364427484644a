#include "app/documents/ProjectFile.h"

#include "app/documents/DocumentMemory.h"
#include "app/documents/StoredFileBytes.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"
#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

#include <cmath>
#include <cstring>
#include <new>

namespace lumetra::app
{
namespace
{
const juce::String originalKey ("ORIG_IMAGE");
const juce::String backgroundKey ("BACKGROUND_IMAGE");

// A resolution that is not a positive finite number reads as the default.
double readResolution (const SxPropertySet& set, const char* key)
{
    if (! set.containsKey (key))
        return defaultProjectResolution;

    const auto value = parseStoredDouble (set.getValue (key), defaultProjectResolution);
    return value > 0.0 ? value : defaultProjectResolution;
}

// The packed picture under `prefix`, taken out of the set (the data key is
// removed: the document keeps the picture, not its text).
DocumentFileStatus takePicture (SxPropertySet& set, const juce::String& prefix, bool required,
                                SxRef<SxImageRgbaBytes>& picture)
{
    const auto dataKey = prefix + "_data";

    if (! set.containsKey (dataKey))
        return required ? DocumentFileStatus::noPhoto : DocumentFileStatus::ok;

    picture = SxImageRgbaBytes::createFromPropertySet (set, prefix, false);
    set.removeValue (dataKey);

    if (picture == nullptr || picture->isNull())
    {
        picture = {};
        return DocumentFileStatus::damaged;
    }

    return DocumentFileStatus::ok;
}

// What the read holds while it weighs the document: the file's `size` bytes
// (the caller's), and what the process has mapped since the read began
// (`mappedBefore`): the settings read from them, the pictures unpacked so
// far, and the working copies the allocator keeps for reuse. All of it goes
// once the document is made, or becomes the document's own, which its
// estimate counts: it is memory the document may have.
juce::int64 bytesHeldByTheRead (size_t size, juce::int64 mappedBefore)
{
    const auto mapped = processMappedBytes();
    return (juce::int64) size + (mapped >= 0 && mappedBefore >= 0 ? juce::jmax<juce::int64> (0, mapped - mappedBefore) : 0);
}

// Empty when the document the project holds fits in the memory the process
// may give it: its full-size picture of width x height, its preview in the
// program's box and its layers as they read back there, each by its kind
// and the share it covers (as the program priced them while it held them),
// the layers' photo of aspect `photoAspect`. The document held now
// (`heldEstimate`) and what the read holds count as memory it may have;
// otherwise why not.
juce::String storedDocumentProblem (const ProjectContents& contents, int width, int height, float photoAspect,
                                    juce::int64 heldEstimate, size_t size, juce::int64 mappedBefore)
{
    SxDocumentMemory document;
    document.width = width;
    document.height = height;
    const auto preview = computePreviewSize (width, height, sxPreviewBoxSide, sxPreviewBoxSide);

    StoredLayersPlace place;
    place.form = LayerSaveOptions::text();
    place.previewWidth = preview.x;
    place.previewHeight = preview.y;
    place.photoAspect = photoAspect;
    place.parsedSettings = &contents.layerSettings;
    const auto layers = storedLayersMemory (contents.set, 1, place);
    document.layers = layers.layers;
    document.layerCostsGiven = true;
    document.layerCosts = layers.costs;
    document.layerPictureBytes = layers.pictureBytes;
    return documentMemoryProblem (document, juce::jmax<juce::int64> (0, heldEstimate) + bytesHeldByTheRead (size, mappedBefore));
}

float aspectOf (int width, int height) { return width > 0 && height > 0 ? (float) width / (float) height : 0.0f; }

// Whether the document, its photo of the size its header gives and its
// layers, could be rendered in the memory free now: checked before the
// photo's pixels are unpacked.
DocumentFileStatus checkMemory (const SxPropertySet& set, const juce::String& prefix, ProjectContents& contents,
                                juce::int64 heldEstimate, size_t size, juce::int64 mappedBefore)
{
    const auto* packed = findStoredValue (set, prefix + "_data");
    int width = 0, height = 0;
    if (packed == nullptr || ! sxReadPackedImageSize (*packed, width, height))
        return DocumentFileStatus::ok; // missing or damaged: the unpacking says so

    // A photo past the stored pictures' limit is too large, not damaged.
    if ((juce::int64) width * height > sxMaxStoredImagePixels)
    {
        contents.problem = "its photo is too large (" + juce::String (width) + " x " + juce::String (height)
                           + " pixels; at most " + juce::String (sxMaxStoredImagePixels) + " pixels)";
        return DocumentFileStatus::tooLargeToRender;
    }

    // The layers draw from the document's photo: the background photo where
    // the project has one.
    int photoWidth = width, photoHeight = height;
    if (const auto* photo = findStoredValue (set, backgroundKey + "_data"); photo != nullptr)
        if (! sxReadPackedImageSize (*photo, photoWidth, photoHeight))
            photoWidth = photoHeight = 0;
    contents.problem = storedDocumentProblem (contents, width, height, aspectOf (photoWidth, photoHeight), heldEstimate, size,
                                              mappedBefore);
    return contents.problem.isEmpty() ? DocumentFileStatus::ok : DocumentFileStatus::tooLargeToRender;
}

DocumentFileStatus readCurrentForm (const char* data, size_t size, ProjectContents& contents, juce::int64 heldEstimate,
                                    juce::int64 mappedBefore)
{
    if (! readStreamForm (data + 4, size - 4, contents.set))
    {
        contents.problem = "its settings end before the count they announce";
        return DocumentFileStatus::damaged;
    }

    if (! hasConsistentLayerCount (contents.set, 1, &contents.problem, &contents.layerSettings))
        return DocumentFileStatus::damaged;

    if (const auto status = checkMemory (contents.set, originalKey, contents, heldEstimate, size, mappedBefore);
        status != DocumentFileStatus::ok)
        return status;

    auto status = takePicture (contents.set, originalKey, true, contents.originalImage);

    if (status == DocumentFileStatus::ok)
        status = takePicture (contents.set, backgroundKey, false, contents.backgroundImage);
    if (status == DocumentFileStatus::damaged && contents.problem.isEmpty())
        contents.problem = "its photo is damaged";

    contents.resolutionX = readResolution (contents.set, "doc_WidthDPI");
    contents.resolutionY = readResolution (contents.set, "doc_HeightDPI");
    return status;
}

DocumentFileStatus readOldForm (const char* data, size_t size, ProjectContents& contents)
{
    contents.oldForm = true;

    // An int32 nobody reads, then the XML text up to its 0 byte, which must
    // lie inside the file.
    if (size < 4)
    {
        contents.problem = "it is too short to be a project";
        return DocumentFileStatus::damaged;
    }

    const char* text = data + 4;
    auto* end = static_cast<const char*> (std::memchr (text, 0, size - 4));

    if (end == nullptr || ! readXmlForm (text, (size_t) (end - text), contents.set))
    {
        contents.problem = "its settings are not whole XML";
        return DocumentFileStatus::damaged;
    }

    if (! hasConsistentLayerCount (contents.set, 1, &contents.problem, &contents.layerSettings))
        return DocumentFileStatus::damaged;

    const auto blockStart = (size_t) (end + 1 - data);
    juce::MemoryInputStream block (data + blockStart, size - blockStart, false);
    contents.originalImage = SxImageRgbaBytes::createFromStream (block);

    if (contents.originalImage == nullptr || contents.originalImage->isNull())
    {
        contents.problem = "its photo is damaged";
        return DocumentFileStatus::damaged;
    }

    return DocumentFileStatus::ok;
}
} // namespace

bool makeProjectSet (LayerManager& stack, const ProjectFields& fields, SxPropertySet& set)
{
    if (fields.originalImage == nullptr || fields.originalImage->isNull())
        return false;

    stack.writeToPropertySet (set, LayerSaveOptions::text());

    if (fields.colourHistory != nullptr)
        fields.colourHistory->saveToPropertySet (set);

    if (! fields.originalImage->saveToPropertySet (set, originalKey, false))
        return false;

    set.setValue ("doc_WidthDPI", fields.resolutionX);
    set.setValue ("doc_HeightDPI", fields.resolutionY);

    if (fields.backgroundImage != nullptr && ! fields.backgroundImage->isNull()
        && ! fields.backgroundImage->saveToPropertySet (set, backgroundKey, false))
        return false;

    return true;
}

void writeProjectData (const SxPropertySet& set, juce::OutputStream& output)
{
    output.write ("VER2", 4);
    set.writeToStream (output);
}

DocumentFileStatus writeProjectFile (const juce::File& file, LayerManager& stack, const ProjectFields& fields)
{
    if (fields.originalImage == nullptr || fields.originalImage->isNull())
        return DocumentFileStatus::noPhoto;

    SxPropertySet set;

    if (! makeProjectSet (stack, fields, set))
        return DocumentFileStatus::cannotWrite;

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return DocumentFileStatus::cannotWrite;

    const bool written = writeFileAtomically (file, [&set] (juce::OutputStream& out)
    {
        writeProjectData (set, out);
        return true; // the stream itself reports a failed write
    });

    return written ? DocumentFileStatus::ok : DocumentFileStatus::cannotWrite;
}

DocumentFileStatus readProjectFile (const juce::File& file, ProjectContents& contents, juce::int64 heldEstimate)
{
    juce::MemoryBlock bytes;
    juce::String reason;
    const auto status = loadStoredFile (file, bytes, &reason);

    if (status != DocumentFileStatus::ok)
    {
        contents = {};
        contents.problem = reason;
        return status;
    }

    return readProjectData (bytes.getData(), bytes.getSize(), contents, heldEstimate);
}

namespace
{
// What a file that is no project is, by its first bytes: a picture of a
// kind the program opens as a photo ("a JPEG picture"); empty otherwise.
juce::String pictureKind (const void* data, size_t size)
{
    const auto* d = static_cast<const juce::uint8*> (data);
    static const juce::uint8 png[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        return "a JPEG picture";
    if (size >= 8 && std::memcmp (d, png, 8) == 0)
        return "a PNG picture";
    if (size >= 6 && (std::memcmp (d, "GIF87a", 6) == 0 || std::memcmp (d, "GIF89a", 6) == 0))
        return "a GIF picture";
    if (sxIsTiffSignature (data, size))
        return "a TIFF picture";
    return {};
}
} // namespace

DocumentFileStatus readProjectData (const void* data, size_t size, ProjectContents& contents, juce::int64 heldEstimate)
{
    ProjectContents read;
    auto* bytes = static_cast<const char*> (data);
    const auto mappedBefore = processMappedBytes();

    auto status = DocumentFileStatus::tooLargeToRender;
    try
    {
        status = hasTag (bytes, size, "VER2") ? readCurrentForm (bytes, size, read, heldEstimate, mappedBefore)
                                              : readOldForm (bytes, size, read);
    }
    catch (const std::bad_alloc&)
    {
        read.problem = renderOutOfMemoryProblem();
    }

    // A document its full-size render could not finish in the memory free
    // now is refused whole, not opened to fail at the save. The current form
    // was weighed by its photo's header before the photo was unpacked; the
    // old form has none, and is weighed once read.
    if (status == DocumentFileStatus::ok && read.oldForm && read.originalImage != nullptr)
    {
        const auto& photo = *read.originalImage;
        read.problem = storedDocumentProblem (read, photo.width, photo.height, aspectOf (photo.width, photo.height),
                                              heldEstimate, size, mappedBefore);
        if (read.problem.isNotEmpty())
            status = DocumentFileStatus::tooLargeToRender;
    }

    // A picture offered as a project (a photo chosen in the project's open
    // dialog) is not a damaged project.
    if (status == DocumentFileStatus::damaged)
        if (const auto kind = pictureKind (data, size); kind.isNotEmpty())
        {
            status = DocumentFileStatus::notAProject;
            read.problem = "it is " + kind;
        }

    if (status == DocumentFileStatus::ok)
    {
        contents = std::move (read);
        contents.problem = {};
        contents.unknownLayerClasses = unknownLayerClasses (contents.set, 1);
    }
    else
    {
        const auto problem = read.problem;
        contents = ProjectContents();
        contents.problem = problem;
    }
    return status;
}

void rebuildStackFromProject (const ProjectContents& contents, LayerManager& stack, LayerCallback* callback,
                              SxRef<SxImageRgbaBytes> workingPicture, ProjectColourHistory* colourHistory)
{
    stack.removeAllLayers (true, true);

    auto photo = std::make_unique<StaticImageLayer>();
    photo->setPhoto (std::move (workingPicture));
    photo->setCallback (callback);
    stack.appendLayer (std::move (photo));

    if (const_cast<SxPropertySet&> (contents.set).getAllProperties().size() == 0)
        return;

    stack.readFromPropertySet (contents.set, callback, LayerSaveOptions::text(), &contents.layerSettings);

    if (colourHistory != nullptr)
        colourHistory->loadFromPropertySet (contents.set);
}

//==============================================================================
juce::File projectFileForChosenFile (const juce::File& chosen, const juce::String& extension)
{
    if (chosen == juce::File())
        return {};

    const auto wanted = "." + extension;

    if (chosen.getFileExtension() == wanted)
        return chosen;

    return chosen.withFileExtension (extension);
}

bool isProjectPath (const juce::String& path, const juce::String& extension)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path)
           && juce::File (path).getFileExtension() == "." + extension;
}

bool isProjectFileName (const juce::String& name, const juce::String& extension)
{
    return name.endsWithIgnoreCase ("." + extension) || name.endsWithIgnoreCase (juce::String (".") + genericProjectExtension);
}
} // namespace lumetra::app
