#include "platform/CommandLine.h"
#include "platform/Utf8Text.h"

namespace lumetra::platform
{
namespace
{
bool isBlank (juce::juce_wchar c)
{
    return c == ' ' || c == '\t';
}

bool hasInnerBlank (const juce::String& argument)
{
    auto inner = argument.trim();
    for (auto p = inner.getCharPointer(); ! p.isEmpty(); ++p)
        if (isBlank (*p))
            return true;
    return false;
}

// "-r" as a word of its own at the start of the command line.
bool startsWithRenderFlag (const juce::String& commandLine)
{
    return commandLine == "-r" || (commandLine.startsWith ("-r") && isBlank (commandLine[2]));
}
} // namespace

juce::String buildCommandLine (const std::vector<std::string>& arguments)
{
    juce::StringArray parts;
    for (auto& a : arguments)
    {
        auto argument = makeStringFromUtf8 (a.data(), a.size());
        parts.add (hasInnerBlank (argument) ? "\"" + argument + "\"" : argument);
    }
    return parts.joinIntoString (" ");
}

juce::String buildCommandLine (int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr)
            arguments.emplace_back (argv[i]);
    return buildCommandLine (arguments);
}

juce::String unquoteCommandLinePath (const juce::String& text)
{
    if (! text.startsWithChar ('"'))
        return text;

    auto s = text;
    while (s.startsWithChar ('"'))
        s = s.substring (1);
    while (s.startsWithChar ('\\'))
        s = s.substring (1);
    if (s.endsWithChar ('"'))
        s = s.dropLastCharacters (1);
    return s;
}

std::optional<RenderOnlyPaths> parseRenderOnlyCommandLine (const juce::String& commandLine)
{
    if (! startsWithRenderFlag (commandLine))
        return std::nullopt;

    auto pair = unquoteCommandLinePath (commandLine.substring (2).trim());

    // The pair splits at the first comma standing alone; a doubled comma is
    // one comma of a name, in either path.
    juce::String input, output;
    bool split = false;
    for (auto p = pair.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto& into = split ? output : input;
        if (*p != ',')
        {
            into += juce::String::charToString (*p);
            continue;
        }
        auto next = p + 1;
        if (*next == ',')
        {
            into += ",";
            p = next;
        }
        else if (! split)
        {
            split = true;
        }
        else
        {
            into += ",";
        }
    }
    if (! split)
        return std::nullopt;

    RenderOnlyPaths paths { input.trim(), output.trim() };
    if (paths.input.isEmpty() || paths.output.isEmpty())
        return std::nullopt;
    return paths;
}

bool runsAsOwnInstance (const juce::String& commandLine)
{
    return startsWithRenderFlag (commandLine) || commandLine == pluginCommandLine
        || commandLine == crashMessageArgument || commandLine.startsWith (juce::String (crashMessageArgument) + " ");
}

bool runsAsOwnInstance (int argc, const char* const* argv)
{
    return runsAsOwnInstance (buildCommandLine (argc, argv));
}
} // namespace lumetra::platform
