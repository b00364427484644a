#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The program was written against one command-line string, the way Windows
// hands it over; on Linux we rebuild that string from argv and read it back
// with the same rules.
namespace lumetra::platform
{
// The command line the filter plug-in starts the program with: the word and
// one blank.
inline constexpr const char* pluginCommandLine = "photoshop ";

// The argument that starts the program as the helper that shows the crash
// message (see CrashHandler.h).
inline constexpr const char* crashMessageArgument = "--crash-message";

// The arguments after the program name joined by single blanks, so that
// namesOnCommandLine gives them back one by one. An argument that is empty
// or holds a blank, a tab or a double quote is put in double quotes, a
// double quote of its own doubled. Two forms keep what their readers take:
// the render-only form ("-r" first), whose arguments are quoted only when
// they hold a blank or tab between their other characters or start with a
// double quote (their own quotes as they are), and the plug-in's single
// argument, which arrives as it is ("photoshop ").
juce::String buildCommandLine (const std::vector<std::string>& arguments);

// The same from main's arguments; argv[0], the program, is left out.
juce::String buildCommandLine (int argc, const char* const* argv);

// The names a command line holds, in order, as the arguments gave them: the
// command line buildCommandLine made read back. Blanks and tabs part them; a
// name in double quotes runs to its closing quote (two double quotes in it
// are one of the name's own), and text right after that quote, up to the
// next blank, belongs to it too. Empty names are left out.
juce::StringArray namesOnCommandLine (const juce::String& commandLine);

// A path named on the command line, its quotes taken off: when it starts with
// a double quote, the leading double quotes and then any leading backslashes
// go, and a closing double quote at the end goes too.
juce::String unquoteCommandLinePath (const juce::String& text);

struct RenderOnlyPaths
{
    juce::String input;
    juce::String output;
};

// The render-only form "-r IN,OUT": "-r" and one blank or tab as the first
// word, then the pair as one argument gave it: the double quotes the rebuilt
// command line put around it come off (one at its start and, when there is
// one, one at its end), and nothing else; blanks at either end of a name are
// part of the name. The pair splits at its first comma that stands alone: ",,"
// stands for one comma of the input or the output and never splits them.
// Nothing when the command line is not of that form or one of the paths is
// empty. Paths are not checked for existence.
std::optional<RenderOnlyPaths> parseRenderOnlyCommandLine (const juce::String& commandLine);

// The pair's bytes split as above into the input's and the output's bytes
// (which need not be UTF-8); nothing when it has no separating comma or one
// of the names is empty.
std::optional<std::pair<std::string, std::string>> splitRenderOnlyPair (const std::string& pair);

// A shell splits `-r "my photo.jpg", "out.jpg"` into several arguments: the
// arguments after "-r" are joined back into the one pair, with nothing put
// between them, when each of them after the first starts at the pair's
// separating comma or just after it ("-r", "a b.jpg,", "c.png" and "-r",
// "a b.jpg", ",", "c.png" both give "a b.jpg,c.png"). Split anywhere else
// ("-r", "my", "photo.jpg,out.jpg"), the pair cannot be known and only "-r"
// is kept, which names no pair. Any other start keeps its arguments.
std::vector<std::string> joinSplitRenderOnlyPair (const std::vector<std::string>& arguments);

// Whether this start runs as an instance of its own: render-only runs, the
// plug-in's start and the crash-message helper neither hand their command
// line to a running program nor take over as the one that receives others.
bool runsAsOwnInstance (const juce::String& commandLine);

// The same from main's arguments.
bool runsAsOwnInstance (int argc, const char* const* argv);
} // namespace lumetra::platform
