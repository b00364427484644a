// lumetra_packbuilder <folder of items> <pack file>
// Every sub-folder of the input is a group and every file in it an item.
#include "resources/pack/PackWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: lumetra_packbuilder <folder of items> <pack file>\n";
        return 2;
    }

    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])));

    std::vector<lumetra::resources::PackGroupSource> groups;
    juce::String error;

    if (! lumetra::resources::readPackFolder (input, groups, error)
        || ! lumetra::resources::writePack (output, groups, error))
    {
        std::cerr << "lumetra_packbuilder: " << error.toStdString() << "\n";
        return 1;
    }

    return 0;
}
