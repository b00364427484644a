// lumetra_plugin_host: runs Lumetra Plugin once on a generated picture.
//
//   lumetra_plugin_host --module <LumetraPlugin.so> [--mode 1|3|10|11] [--planes n]
//       [--size WxH] [--selection] [--replay] [--descriptor <file>]
//       [--cancel-after ms] [--refuse-four-planes] [--slow ms] [--output <file>]
//
// --descriptor keeps the recorded action in a file between runs, so that a
// run with --replay repeats the action an earlier run recorded. The exit code
// is 0 when the filter ended with a result, 1 when it was cancelled or failed,
// 2 for bad arguments. One line on standard output gives the results.

#include "tools/pluginhost/PluginTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace lumetra::pluginhost;

namespace
{
// The samples depend only on their position and size, so runs with the same arguments get the same
// input and their outputs can be compared.
HostImage makePicture (int16_t mode, int16_t planes, int width, int height, bool selection)
{
    HostImage image;
    image.imageMode = mode;
    image.planes = planes;
    image.width = width;
    image.height = height;
    // Padding makes the row stride differ from the pixel data: 64 pixels of 3 one-byte planes take
    // 192 bytes, but a row takes 195. A module that ignored the row bytes would produce skewed
    // rows.
    image.rowPadding = 3;
    const int sb = image.sampleBytes();
    image.samples.resize ((size_t) width * (size_t) height * (size_t) planes * (size_t) sb);

    for (size_t i = 0; i < image.samples.size(); i += (size_t) sb)
    {
        // Two-byte samples run from 0 to 32768 inclusive, hence the modulus 32769. In a one-byte
        // picture sample 0 is 0 and sample 1 is 20737779 % 256 = 243.
        const auto v = (uint32_t) ((i * 2654435761u) >> 7) % (sb == 2 ? 32769u : 256u);
        image.samples[i] = (uint8_t) v;
        if (sb == 2)
            image.samples[i + 1] = (uint8_t) (v >> 8);
    }

    if (selection)
    {
        image.hasSelection = true;
        // The order is top, left, bottom, right. A 64x48 picture gets 12, 16, 36, 48, so the mask
        // below has 32 x 24 = 768 bytes.
        image.selection = Rect16 { (int16_t) (height / 4), (int16_t) (width / 4), (int16_t) (height - height / 4),
                                   (int16_t) (width - width / 4) };
        const int mw = image.selection.right - image.selection.left;
        const int mh = image.selection.bottom - image.selection.top;
        image.selectionMask.assign ((size_t) mw * (size_t) mh, 255);
    }

    return image;
}
} // namespace

int main (int argc, char** argv)
{
    std::string modulePath, descriptorPath, outputPath;
    int16_t mode = 3, planes = 3;
    int width = 64, height = 48;
    bool selection = false, replay = false;
    HostOptions options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // Moves i past the value, so the loop does not read it as an option.
        auto next = [&] () -> std::string
        {
            if (i + 1 >= argc)
            {
                std::fprintf (stderr, "%s needs a value\n", a.c_str());
                std::exit (2);
            }
            return argv[++i];
        };

        if (a == "--module") modulePath = next();
        else if (a == "--mode") mode = (int16_t) std::atoi (next().c_str());
        else if (a == "--planes") planes = (int16_t) std::atoi (next().c_str());
        else if (a == "--size")
        {
            const auto v = next();
            // The upper limit is the largest int16_t, the type of the rectangle edges and the
            // image size in the filter record.
            if (std::sscanf (v.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1 || width > 32767 || height > 32767)
            {
                std::fprintf (stderr, "bad size %s\n", v.c_str());
                return 2;
            }
        }
        else if (a == "--selection") selection = true;
        else if (a == "--replay") replay = true;
        else if (a == "--descriptor") descriptorPath = next();
        else if (a == "--cancel-after") options.cancelAfterMilliseconds = std::atoi (next().c_str());
        else if (a == "--refuse-four-planes") options.refuseFourPlanes = true;
        else if (a == "--slow") options.slowMilliseconds = std::atoi (next().c_str());
        else if (a == "--output") outputPath = next();
        else
        {
            std::fprintf (stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    if (modulePath.empty() || planes < 1 || planes > 4)
    {
        std::fprintf (stderr, "usage: lumetra_plugin_host --module <LumetraPlugin.so> [options]\n");
        return 2;
    }

    PluginTestHost host;

    if (! host.load (modulePath))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", modulePath.c_str(), host.error().c_str());
        return 2;
    }

    if (! descriptorPath.empty())
    {
        // A file that does not exist yet reads as no bytes, which leaves the host without a
        // recorded action.
        std::ifstream in (descriptorPath, std::ios::binary);
        host.setDescriptorBytes (std::vector<uint8_t> ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>()));
    }

    const auto report = host.run (makePicture (mode, planes, width, height, selection), ! replay, options);
    std::printf ("start %d continue %d output %s\n", report.startResult, report.continueResult,
                 report.outputTaken ? "taken" : "none");

    // Written after a failed run too; the host then still holds its earlier record, so that action
    // is not lost.
    if (! descriptorPath.empty())
    {
        const auto bytes = host.descriptorBytes();
        std::ofstream out (descriptorPath, std::ios::binary | std::ios::trunc);
        out.write ((const char*) bytes.data(), (std::streamsize) bytes.size());
    }

    if (! outputPath.empty() && report.outputTaken)
    {
        // Raw rows without a header, padding included: 64x48 with 3 one-byte planes gives 195 x 48
        // = 9360 bytes.
        std::ofstream out (outputPath, std::ios::binary | std::ios::trunc);
        out.write ((const char*) report.output.data(), (std::streamsize) report.output.size());
    }

    // A failed Start leaves continueResult at 0, and a module can return 0 without handing
    // anything back, so all three are checked.
    return report.startResult == 0 && report.continueResult == 0 && report.outputTaken ? 0 : 1;
}
