#include "platform/CommandLine.h"

#include <gtest/gtest.h>

using namespace lumetra::platform;

TEST (CommandLine, RebuiltFromArguments)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        { {}, "" },
        { { "/home/u/photo.jpg" }, "/home/u/photo.jpg" },
        { { "/home/u/My Photos/photo.jpg" }, "\"/home/u/My Photos/photo.jpg\"" },
        { { "a\tb" }, "\"a\tb\"" },
        // The plug-in's start keeps its trailing blank and gets no quotes.
        { { "photoshop " }, "photoshop " },
        { { "-r", "/in.jpg,/out.png" }, "-r /in.jpg,/out.png" },
        { { "-r", "/my in.jpg,/my out.png" }, "-r \"/my in.jpg,/my out.png\"" },
        { { "a", "", "b" }, "a \"\" b" },
        // A name with a blank at an end, or a quote anywhere, is quoted, a
        // quote of its own doubled.
        { { "photo.jpg ", "b" }, "\"photo.jpg \" b" },
        { { "say \"cheese\".jpg" }, "\"say \"\"cheese\"\".jpg\"" },
        { { "photoshop ", "x.jpg" }, "\"photoshop \" x.jpg" },
        { { "caf\xc3\xa9.jpg" }, "caf\xc3\xa9.jpg" },
        // An argument that starts with a quote is quoted, so that its own
        // quote survives the quotes coming off.
        { { "-r", "\"a\",b" }, "-r \"\"a\",b\"" },
    };
    for (auto& c : cases)
        EXPECT_EQ (buildCommandLine (c.arguments), juce::String::fromUTF8 (c.expected)) << c.expected;

    const char* argv[] = { "/usr/bin/Lumetra", "-r", "x y.jpg,z.png", nullptr };
    EXPECT_EQ (buildCommandLine (3, argv), "-r \"x y.jpg,z.png\"");
}

// Every list of names comes back from the command line built of it, name by
// name; empty names are none.
TEST (CommandLine, NamesReadBackAsTheArgumentsGaveThem)
{
    const std::vector<std::vector<std::string>> lists = {
        { "/home/u/photo.jpg" },
        { "p2.jpg", "p3.jpg" },
        { "/home/u/My Photos/photo.jpg", "project.qrp" },
        { "a\tb.jpg", " lead.jpg", "trail.jpg ", "  " },
        { "\"quoted\"", "in\"side.jpg", "\"", "\"\"" },
        { "caf\xc3\xa9.jpg", "x y z" },
        { "\\server\\share\\a.jpg" },
    };
    for (const auto& names : lists)
    {
        juce::StringArray expected;
        for (const auto& name : names)
            expected.add (juce::String::fromUTF8 (name.data(), (int) name.size()));
        const auto line = buildCommandLine (names);
        EXPECT_EQ (namesOnCommandLine (line), expected) << line;
    }

    EXPECT_TRUE (namesOnCommandLine ("").isEmpty());
    EXPECT_EQ (namesOnCommandLine ("a \"\" b"), juce::StringArray ({ "a", "b" }));
    // A quote that never closes runs to the end; text after a closing quote
    // belongs to the name.
    EXPECT_EQ (namesOnCommandLine ("\"a b"), juce::StringArray ("a b"));
    EXPECT_EQ (namesOnCommandLine ("\"a b\"c d"), juce::StringArray ({ "a bc", "d" }));
}

TEST (CommandLine, PathQuotesComeOff)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/a/b.jpg", "/a/b.jpg" },
        { "\"/a b/c.jpg\"", "/a b/c.jpg" },
        { "\"\"/a.jpg\"", "/a.jpg" },
        { "\"\\\\server\\share\\a.jpg\"", "server\\share\\a.jpg" },
        { "\"/a.jpg", "/a.jpg" },
        // A name that only ends in a quote keeps it.
        { "/a/b\"", "/a/b\"" },
        { "\"", "" },
        { "", "" },
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ (unquoteCommandLinePath (in), out) << in;
}

TEST (CommandLine, RenderOnlyForm)
{
    struct Case
    {
        const char* commandLine;
        bool renderOnly;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        { "-r C:\\in.jpg,C:\\out.png", true, "C:\\in.jpg", "C:\\out.png" },
        { "-r /in.jpg,/out.png", true, "/in.jpg", "/out.png" },
        { "-r \"/my in.jpg,/my out.png\"", true, "/my in.jpg", "/my out.png" },
        // Blanks at the ends of a name are part of it.
        { "-r /in.jpg, /out.png ", true, "/in.jpg", " /out.png " },
        { "-r \"photo.jpg ,out.jpg\"", true, "photo.jpg ", "out.jpg" },
        { "-r  photo.jpg,out.jpg", true, " photo.jpg", "out.jpg" },
        { "-r \"\\x.jpg,\\y.png\"", true, "\\x.jpg", "\\y.png" },
        // "-r" inside a path is part of the path.
        { "-r /x/my-render.jpg,/y/out-r.png", true, "/x/my-render.jpg", "/y/out-r.png" },
        { "-r x-ray.jpg,out.jpg", true, "x-ray.jpg", "out.jpg" },
        // Only the first comma splits; the output may hold commas and the
        // input's text.
        { "-r /a.jpg,/b,c/a.jpg", true, "/a.jpg", "/b,c/a.jpg" },
        // A doubled comma is a comma of the name it stands in.
        { "-r /a,,b.jpg,/out.png", true, "/a,b.jpg", "/out.png" },
        { "-r /a,,,/o,,k.png", true, "/a,", "/o,k.png" },
        { "-r \"/my a,,b.jpg,/my out.png\"", true, "/my a,b.jpg", "/my out.png" },
        { "-r /a,,b.jpg", false, "", "" },
        { "-r\t/a.jpg,/b.png", true, "/a.jpg", "/b.png" },
        { "-r /a.jpg", false, "", "" },
        { "-r /a.jpg,", false, "", "" },
        { "-r ,/b.png", false, "", "" },
        { "-r", false, "", "" },
        { "-rx.jpg,y.png", false, "", "" },
        { "/a.jpg,/b.png", false, "", "" },
        { " -r /a.jpg,/b.png", false, "", "" },
        { "", false, "", "" },
    };
    for (auto& c : cases)
    {
        auto paths = parseRenderOnlyCommandLine (c.commandLine);
        ASSERT_EQ (paths.has_value(), c.renderOnly) << c.commandLine;
        if (paths)
        {
            EXPECT_EQ (paths->input, c.input) << c.commandLine;
            EXPECT_EQ (paths->output, c.output) << c.commandLine;
        }
    }
}

TEST (CommandLine, RenderOnlyNamesComeBackExactlyAsTheArgumentGaveThem)
{
    // The way main hands the pair over: rebuilt into one command line, then
    // read back.
    const std::pair<const char*, const char*> names[] = {
        { "photo.jpg ", "out.jpg" },
        { " photo.jpg", " out.jpg " },
        { "my photo.jpg", "my out.png" },
        { "\"quoted\".jpg", "out\".png" },
        { "\"", "\"\"" },
        { "\\back\\slash.jpg", "\t tab.png\t" },
        { "a,b.jpg", "c,,d.png" },
        { "-r.jpg", "-r" },
        { "caf\xc3\xa9 .jpg", "o.tif" },
    };
    for (const auto& [input, output] : names)
    {
        auto doubled = [] (std::string name)
        {
            std::string result;
            for (const char c : name)
                result += c == ',' ? std::string (",,") : std::string (1, c);
            return result;
        };
        const auto line = buildCommandLine ({ "-r", doubled (input) + "," + doubled (output) });
        const auto paths = parseRenderOnlyCommandLine (line);
        ASSERT_TRUE (paths.has_value()) << line;
        EXPECT_EQ (paths->input, juce::String::fromUTF8 (input)) << line;
        EXPECT_EQ (paths->output, juce::String::fromUTF8 (output)) << line;
    }
}

TEST (CommandLine, APairTheShellSplitAtItsCommaIsJoinedAndNoOtherSplit)
{
    using Arguments = std::vector<std::string>;
    const std::pair<Arguments, Arguments> cases[] = {
        // `-r "my photo.jpg", "out.jpg"`, `-r "my photo.jpg" ,"out.jpg"` and
        // `-r "my photo.jpg" , "out.jpg"`.
        { { "-r", "my photo.jpg,", "out.jpg" }, { "-r", "my photo.jpg,out.jpg" } },
        { { "-r", "my photo.jpg", ",out.jpg" }, { "-r", "my photo.jpg,out.jpg" } },
        { { "-r", "my photo.jpg", ",", "out.jpg" }, { "-r", "my photo.jpg,out.jpg" } },
        { { "-r", " a ,", " b " }, { "-r", " a , b " } },
        { { "-r", "a,,b.jpg,", "c.png" }, { "-r", "a,,b.jpg,c.png" } },
        // Split anywhere else the pair is not known.
        { { "-r", "my", "photo.jpg,out.jpg" }, { "-r" } },
        { { "-r", "in.png", "-r,out.png" }, { "-r" } },
        { { "-r", "a.jpg,b", ".png" }, { "-r" } },
        { { "-r", "a.jpg", "b.png" }, { "-r" } },
        { { "-r", "a,,", "b.png" }, { "-r" } },
        // One argument, or another start, stays as it is.
        { { "-r", "a.jpg,b.png" }, { "-r", "a.jpg,b.png" } },
        { { "-r" }, { "-r" } },
        { { "a.jpg", "b.jpg", "c.jpg" }, { "a.jpg", "b.jpg", "c.jpg" } },
    };
    for (const auto& [given, joined] : cases)
    {
        std::string label;
        for (const auto& a : given)
            label += "[" + a + "]";
        EXPECT_EQ (joinSplitRenderOnlyPair (given), joined) << label;
    }
}

TEST (CommandLine, WhichStartsRunOnTheirOwn)
{
    const std::pair<const char*, bool> cases[] = {
        { "-r /in.jpg,/out.png", true },
        { "-r /in.jpg", true }, // a malformed render-only start still never opens in the running program
        { "-r", true },
        { "photoshop ", true },
        { "--crash-message", true },
        { "photoshop", false },
        { "/home/u/photoshop .jpg", false },
        { "/home/u/photo.jpg", false },
        { "\"/home/u/my-r photo.jpg\"", false },
        { "", false },
    };
    for (auto& [commandLine, own] : cases)
        EXPECT_EQ (runsAsOwnInstance (commandLine), own) << commandLine;

    const char* renderOnly[] = { "Lumetra", "-r", "/my in.jpg,/out.png" };
    const char* plugin[] = { "Lumetra", "photoshop " };
    const char* photo[] = { "Lumetra", "/my photo.jpg" };
    EXPECT_TRUE (runsAsOwnInstance (3, renderOnly));
    EXPECT_TRUE (runsAsOwnInstance (2, plugin));
    EXPECT_FALSE (runsAsOwnInstance (2, photo));
    EXPECT_FALSE (runsAsOwnInstance (1, photo));
}
