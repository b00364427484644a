#pragma once

// The command-line render "Lumetra -r IN,OUT": opens the photo the way the
// product opens one (a transparent base picture of the photo's size and a
// paper layer named "Background" that shows the photo), renders the whole
// document at full resolution and writes it by the output's extension. It
// builds no window and no component, and asks nobody anything.

#include "core/files/SxPictureFiles.h"
#include "layers/document/Document.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

class Ripify;

// Exit codes of the run.
enum RenderOnlyExitCode
{
    renderOnlySucceeded = 0,
    renderOnlyMissingInput = 2,
    renderOnlyOutputIsFolder = 2,
    renderOnlyUnreadableInput = 3,
    renderOnlyUnknownOutputType = 4,
    renderOnlyWriteFailed = 5
};

// The preview box of the product: a document's preview is its photo fitted
// into it.
constexpr int documentPreviewBox = 1100;

// Starts the document from an opened photo the way the product opens one
// (Document::startFromPhoto in the product's preview box), with a paper layer
// named "Background" over the photo layer that shows the photo. The photo's
// picture is shared with the document. False when the document cannot start.
bool startDocumentFromPhoto (Document& document, const SxOpenedPicture& photo, const juce::String& photoPath);

// Sets up the "Background" paper layer over a preview of W x H showing the
// document's photo (image style 3).
void setUpBackgroundPaperLayer (Ripify& layer, const juce::String& photoPath, int previewWidth, int previewHeight);

// The file that a name given on a command line means to the system, the
// name taken from `workingFolder` unless it starts with "/": its folder part
// found as opening it finds it (links, then ".." after them), its last part
// kept as it is, so that the file is still called by the name it was given.
// None when the system finds no such folder. The render-only run names its
// files this way too.
juce::File fileNamedOnCommandLine (const juce::File& workingFolder, const juce::String& name);

// Whether a command line asks for the render-only run ("-r" as its first word).
bool isRenderOnlyCommandLine (const juce::String& commandLine);

// Why the names of a render-only pair (the argument after "-r" as the
// program was given it, bytes that need not be UTF-8) cannot be used: the
// program handles names as text, so a name that is not UTF-8 can be neither
// opened nor written. An existing input is refused for that reason (an input
// that does not exist is "not found"), and so is an output. The line without
// its "Lumetra: ", the bad bytes shown as U+FFFD; empty when both names are
// UTF-8 or the argument is no pair.
juce::String whyRenderOnlyNamesCannotBeUsed (const std::string& pair, const juce::File& workingFolder);

// The line standard error gets for a message of the run: "Lumetra: " and
// the message, its control characters written as \n, \r, \t or \xNN, so
// that a name with a line break in it still makes one line.
juce::String renderOnlyMessageLine (const juce::String& message);

// What "Lumetra --help" prints: the forms of the command line, the rules of
// the render-only run and its exit codes.
juce::String renderOnlyUsage();

// Runs "-r IN,OUT" (the command line as rebuilt from the arguments); relative
// paths are taken from `workingFolder`. A failure is reported as one line
// through `report`. Returns the exit code.
int runRenderOnlyCommand (const juce::String& commandLine, const juce::File& workingFolder,
                          const std::function<void (const juce::String&)>& report);
