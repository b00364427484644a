#include "app/documents/ProjectFile.h"

#include "app/documents/StoredFileBytes.h"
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

// Whether the document, its photo of the size its header gives and its
// layers, could be rendered in the memory free now: checked before the
// photo's pixels are unpacked.
DocumentFileStatus checkMemory (const SxPropertySet& set, const juce::String& prefix, ProjectContents& contents)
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

    const int layers = juce::jmax (0, set.getIntValue ("LayerCount", 0));
    contents.problem = documentMemoryProblem (width, height, layers);
    return contents.problem.isEmpty() ? DocumentFileStatus::ok : DocumentFileStatus::tooLargeToRender;
}

DocumentFileStatus readCurrentForm (const char* data, size_t size, ProjectContents& contents)
{
    if (! readStreamForm (data + 4, size - 4, contents.set))
    {
        contents.problem = "its settings end before the count they announce";
        return DocumentFileStatus::damaged;
    }

    if (! hasConsistentLayerCount (contents.set, 1, &contents.problem, &contents.layerSettings))
        return DocumentFileStatus::damaged;

    if (const auto status = checkMemory (contents.set, originalKey, contents); status != DocumentFileStatus::ok)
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

DocumentFileStatus readProjectFile (const juce::File& file, ProjectContents& contents)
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

    return readProjectData (bytes.getData(), bytes.getSize(), contents);
}

DocumentFileStatus readProjectData (const void* data, size_t size, ProjectContents& contents)
{
    ProjectContents read;
    auto* bytes = static_cast<const char*> (data);

    auto status = DocumentFileStatus::tooLargeToRender;
    try
    {
        status = hasTag (bytes, size, "VER2") ? readCurrentForm (bytes, size, read) : readOldForm (bytes, size, read);
    }
    catch (const std::bad_alloc&)
    {
        read.problem = renderOutOfMemoryProblem();
    }

    // A document its full-size render could not finish in the memory free
    // now is refused whole, not opened to fail at the save.
    if (status == DocumentFileStatus::ok && read.originalImage != nullptr)
    {
        const int layers = juce::jmax (0, read.set.getIntValue ("LayerCount", 0));
        read.problem = documentMemoryProblem (read.originalImage->width, read.originalImage->height, layers);
        if (read.problem.isNotEmpty())
            status = DocumentFileStatus::tooLargeToRender;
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
