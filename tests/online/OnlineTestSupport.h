#pragma once

#include "online/SxOnlineServices.h"
#include "tests/online/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace lumetra::test
{
inline juce::String asText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

// Head (request line and header lines) and body of a raw request.
inline juce::String requestHead (const juce::MemoryBlock& raw)
{
    return asText (raw).upToFirstOccurrenceOf ("\r\n\r\n", false, false);
}

inline juce::String requestBody (const juce::MemoryBlock& raw)
{
    return asText (raw).fromFirstOccurrenceOf ("\r\n\r\n", false, false);
}

inline int countLinesStartingWith (const juce::String& head, const juce::String& prefix)
{
    int n = 0;
    for (auto& line : juce::StringArray::fromLines (head))
        if (line.startsWithIgnoreCase (prefix))
            ++n;
    return n;
}

// A loopback server that the services use as the maker's web server for
// the lifetime of the fixture.
class LoopbackServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isListening());
        SxOnlineServices::setServerBase (server.getBase());
    }

    void TearDown() override { SxOnlineServices::setServerBase ("http://127.0.0.1:9"); }

    LoopbackHttpServer server;
};
} // namespace lumetra::test

#include "core/properties/SxPropertySet.h"

#include <juce_graphics/juce_graphics.h>

namespace lumetra::test
{
// A stand-in program: a shell script that records its argument count and
// its first argument, one a line, in `record` (written whole, then renamed).
inline bool writeArgumentRecorder (const juce::File& program, const juce::File& record)
{
    const auto path = record.getFullPathName();
    return program.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + path + ".tmp'\nmv '" + path
                                        + ".tmp' '" + path + "'\n",
                                    false, false, "\n")
           && program.setExecutePermission (true);
}

// The lines the stand-in recorded, once it has run (none after the time-out).
inline juce::StringArray waitForRecordedArguments (const juce::File& record, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs && ! record.existsAsFile(); waited += 10)
        juce::Thread::sleep (10);

    juce::StringArray lines;
    lines.addLines (record.loadFileAsString().trimEnd());
    return lines;
}

// A PNG of one colour.
inline juce::MemoryBlock makePng (int width, int height, juce::Colour colour = juce::Colours::orange)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    picture.clear (picture.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

// The XML form of a property set holding the pairs.
inline juce::String propertySetXml (std::initializer_list<std::pair<const char*, juce::String>> pairs)
{
    SxPropertySet set;
    for (auto& [key, value] : pairs)
        set.setValue (key, value);
    return set.createXml()->toString();
}

// Waits for the worker of an owner (isRunning) and runs its pending update.
template <typename Owner, typename Running>
bool finishCheck (Owner& owner, Running isRunning, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        owner.handleUpdateNowIfNeeded();
        if (! isRunning())
            return true;
        juce::Thread::sleep (5);
    }
    return false;
}
} // namespace lumetra::test
