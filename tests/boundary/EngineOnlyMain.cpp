// A program built from the engine libraries alone, every object of them
// linked in, without the GUI part of the framework: it links only while no
// engine code reaches into the GUI. It also renders a little headless, as
// the command-line render and the plug-in's replay will.

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "rendering/filters/SxBlur.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <memory>

int main()
{
    juce::ScopedJuceInitialiser_GUI framework; // the event part: no display needed

    std::unique_ptr<SxImageRgbaBytes> source (new SxImageRgbaBytes (32, 16));
    std::unique_ptr<SxImageRgbaBytes> blurred (new SxImageRgbaBytes (32, 16));
    source->fill (0xff000000u);
    source->setPixel (0xffffffffu, 16, 8);
    boxBlurRgba (source.get(), blurred.get(), 2.0f);

    SxPropertySet set;
    set.setValue ("blurred.centre", (int) blurred->getPixel (16, 8).r);

    // The white dot spreads: the centre is neither black nor white any more.
    const int centre = set.getIntValue ("blurred.centre");
    if (centre <= 0 || centre >= 255)
    {
        std::fprintf (stderr, "engine-only render gave %d at the centre\n", centre);
        return 1;
    }
    return 0;
}
