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

// Where the comma that separates the pair lies in its bytes, or npos.
size_t findSeparatingComma (const std::string& pair)
{
    for (size_t i = 0; i < pair.size(); ++i)
        if (pair[i] == ',')
        {
            if (i + 1 < pair.size() && pair[i + 1] == ',')
                ++i;
            else
                return i;
        }
    return std::string::npos;
}

// A name of the pair with each doubled comma as the one comma it stands for.
std::string withSingleCommas (const std::string& name)
{
    std::string result;
    for (size_t i = 0; i < name.size(); ++i)
    {
        result += name[i];
        if (name[i] == ',' && i + 1 < name.size() && name[i + 1] == ',')
            ++i;
    }
    return result;
}
} // namespace

juce::String buildCommandLine (const std::vector<std::string>& arguments)
{
    const bool renderOnly = ! arguments.empty() && arguments.front() == "-r";
    if (arguments.size() == 1 && arguments.front() == pluginCommandLine)
        return pluginCommandLine;

    juce::StringArray parts;
    for (auto& a : arguments)
    {
        auto argument = makeStringFromUtf8 (a.data(), a.size());
        if (renderOnly)
        {
            // An argument that starts with a double quote is put in quotes
            // as well, so that reading them off again gives back its own.
            parts.add (hasInnerBlank (argument) || argument.startsWithChar ('"') ? "\"" + argument + "\"" : argument);
        }
        else
        {
            const bool quoted = argument.isEmpty() || argument.containsAnyOf (" \t\"");
            parts.add (quoted ? "\"" + argument.replace ("\"", "\"\"") + "\"" : argument);
        }
    }
    return parts.joinIntoString (" ");
}

juce::StringArray namesOnCommandLine (const juce::String& commandLine)
{
    juce::StringArray names;
    const int length = commandLine.length();
    int i = 0;
    while (i < length)
    {
        if (isBlank (commandLine[i]))
        {
            ++i;
            continue;
        }

        juce::String name;
        if (commandLine[i] == '"')
        {
            for (++i; i < length; ++i)
            {
                if (commandLine[i] != '"')
                    name += juce::String::charToString (commandLine[i]);
                else if (i + 1 < length && commandLine[i + 1] == '"')
                    name += juce::String::charToString (commandLine[++i]);
                else
                {
                    ++i;
                    break;
                }
            }
        }
        for (; i < length && ! isBlank (commandLine[i]); ++i)
            name += juce::String::charToString (commandLine[i]);

        if (name.isNotEmpty())
            names.add (name);
    }
    return names;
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

std::optional<std::pair<std::string, std::string>> splitRenderOnlyPair (const std::string& pair)
{
    // A comma is one byte in UTF-8 and never part of another character, so
    // the bytes need not be text.
    const auto comma = findSeparatingComma (pair);
    if (comma == std::string::npos)
        return std::nullopt;
    auto input = withSingleCommas (pair.substr (0, comma));
    auto output = withSingleCommas (pair.substr (comma + 1));
    if (input.empty() || output.empty())
        return std::nullopt;
    return std::make_pair (std::move (input), std::move (output));
}

std::vector<std::string> joinSplitRenderOnlyPair (const std::vector<std::string>& arguments)
{
    if (arguments.size() <= 2 || arguments[0] != "-r")
        return arguments;

    // Where each argument after the first starts in the joined text: every
    // one must start at the separating comma or just after it.
    std::string pair;
    std::vector<size_t> starts;
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        if (i > 1)
            starts.push_back (pair.size());
        pair += arguments[i];
    }
    const auto comma = findSeparatingComma (pair);
    if (comma == std::string::npos)
        return { "-r" };
    for (const auto start : starts)
        if (start != comma && start != comma + 1)
            return { "-r" };
    return { "-r", pair };
}

std::optional<RenderOnlyPaths> parseRenderOnlyCommandLine (const juce::String& commandLine)
{
    if (! startsWithRenderFlag (commandLine))
        return std::nullopt;

    // After "-r" and the one blank that ends it, the pair as it was given;
    // the quotes the rebuilt command line put around it come off, and
    // nothing else: blanks at either end belong to the names.
    auto pair = commandLine.substring (3);
    if (pair.startsWithChar ('"'))
    {
        pair = pair.substring (1);
        if (pair.endsWithChar ('"'))
            pair = pair.dropLastCharacters (1);
    }

    const auto names = splitRenderOnlyPair (pair.toStdString());
    if (! names)
        return std::nullopt;
    return RenderOnlyPaths { juce::String::fromUTF8 (names->first.data(), (int) names->first.size()),
                             juce::String::fromUTF8 (names->second.data(), (int) names->second.size()) };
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
