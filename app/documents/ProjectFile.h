#pragma once

// Project files without any user interface. The main component calls:
//
//   writeProjectFile (file, stack, fields)   on the save job's thread
//   readProjectFile (file, contents)         before touching the document;
//                                            on failure nothing has changed
//   rebuildStackFromProject (...)            after a successful read
//   projectFileForChosenFile (chosen, ext)   for the save dialog's answer
//   isProjectPath / isProjectFileName        save in place, and recognising
//                                            project files by name
//
// Current form ("VER2", little-endian): "VER2" and then the project's set in
// the stream form: the stack set (text form), the colour history,
// "ORIG_IMAGE_data" (packed), "doc_WidthDPI", "doc_HeightDPI" (doubles) and,
// with a background photo, "BACKGROUND_IMAGE_data" (packed).
// Old form (read only): an int32, the set's XML form as NUL-terminated
// UTF-8, then the original photo as an "IMAG" block; 72 dots per inch.

#include "app/documents/DocumentFileStatus.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class LayerCallback;
class LayerManager;

namespace lumetra::app
{
inline constexpr const char* projectExtension = "qrp";
inline constexpr const char* genericProjectExtension = "qhp";
inline constexpr double defaultProjectResolution = 72.0;

// The colour history's part of a project: the document panels' colour
// history implements this with its "totalColors" and "ColorRed<i>" ...
// "ColorAlpha<i>" keys.
class ProjectColourHistory
{
public:
    virtual ~ProjectColourHistory() = default;
    virtual void saveToPropertySet (SxPropertySet& set) const = 0;
    virtual void loadFromPropertySet (const SxPropertySet& set) = 0;
};

// What a project keeps besides the stack.
struct ProjectFields
{
    const SxImageRgbaBytes* originalImage = nullptr;   // required
    const SxImageRgbaBytes* backgroundImage = nullptr; // the product's background photo, if any
    double resolutionX = defaultProjectResolution;
    double resolutionY = defaultProjectResolution;
    const ProjectColourHistory* colourHistory = nullptr;
};

// The project's set in the order written. False when a photo is missing or
// too large for the packed form.
bool makeProjectSet (LayerManager& stack, const ProjectFields& fields, SxPropertySet& set);

// "VER2" and the set's stream form.
void writeProjectData (const SxPropertySet& set, juce::OutputStream& output);

// Writes the project through a temporary file renamed over the target (the
// folder is created when missing). On failure the previous file is intact.
DocumentFileStatus writeProjectFile (const juce::File& file, LayerManager& stack, const ProjectFields& fields);

struct ProjectContents
{
    // The project's set without the photos' data keys.
    SxPropertySet set;
    SxRef<SxImageRgbaBytes> originalImage;
    SxRef<SxImageRgbaBytes> backgroundImage; // null when the project has none
    double resolutionX = defaultProjectResolution;
    double resolutionY = defaultProjectResolution;
    bool oldForm = false;

    // After a failure: what the reader found, for failureMessage (the rest
    // of the contents is empty).
    juce::String problem;

    // After a read: the stored layer classes no prototype knows (their
    // layers are kept as stand-ins; the user is told).
    juce::StringArray unknownLayerClasses;

    // After a read: each layer's settings as the check read them from their
    // XML text, so that the stack is built without reading them again.
    std::map<juce::String, SxPropertySet> layerSettings;
};

// Reads a whole project. ok only with a consistent stack set and a decoded
// original photo; on any failure the contents are left empty but for the
// problem. A document that could not be rendered in the memory free now
// (its photo, as its header gives it, and its layers, each priced by its
// kind and the share of the document it covers) is refused before the
// photo is unpacked. `heldEstimate` is the estimate of the document the
// process holds now (describeDocumentMemory), which the project replaces:
// that part of the process counts as memory the project's document may
// have, and so does what the read itself holds (the bytes given, and what
// the process maps while it reads them). A picture (JPEG, PNG, GIF, TIFF)
// that is no project is notAProject, the problem saying which kind it is
// ("it is a JPEG picture").
DocumentFileStatus readProjectFile (const juce::File& file, ProjectContents& contents, juce::int64 heldEstimate = 0);
DocumentFileStatus readProjectData (const void* data, size_t size, ProjectContents& contents, juce::int64 heldEstimate = 0);

// Replaces the whole stack: a photo layer showing `workingPicture` at
// position 0, then (when the set holds any pair) the stored layers in their
// text form, and the colour history when one is given.
void rebuildStackFromProject (const ProjectContents& contents, LayerManager& stack, LayerCallback* callback,
                              SxRef<SxImageRgbaBytes> workingPicture, ProjectColourHistory* colourHistory);

//==============================================================================
// Extension rules.

// The file a save-dialog answer becomes: the extension added when there is
// none, replaced when it is not exactly "." + extension (letter case
// included), in the same folder.
juce::File projectFileForChosenFile (const juce::File& chosen, const juce::String& extension = projectExtension);

// Whether a document path names a project of this product for saving in
// place: its extension is exactly "." + extension.
bool isProjectPath (const juce::String& path, const juce::String& extension = projectExtension);

// Whether a file name is recognised as a project when opened, dropped or
// handed over by a second start: it ends with "." + extension or ".qhp" in
// any letter case.
bool isProjectFileName (const juce::String& name, const juce::String& extension = projectExtension);
} // namespace lumetra::app
