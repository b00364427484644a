/*
 * Fits a text into a box by laying it out at ever smaller font heights, and lists the components
 * below a component. The two functions are independent and keep no state between calls.
 */
#include "extras/widgets/SxFrameworkAdditions.h"

int sxAddTextFittedByShrinking (juce::GlyphArrangement& glyphs, juce::Font font, const juce::String& text, float w,
                                float h)
{
    int t = 3550;

    while (t > 1)
    {
        font.setHeight ((float) t);
        const float leading = -0.35f * (float) t;

        // Measured in a separate arrangement, so rejected heights leave no glyphs in the caller's.
        juce::GlyphArrangement trial;
        trial.addJustifiedText (font, text, 0.0f, 0.0f, 500000.0f, juce::Justification::centred, leading);
        const auto box = trial.getBoundingBox (0, -1, true);

        // At height 7 the text is taken however large it is, since 7 * 0.95 = 6.65.
        if ((box.getWidth() < 0.95f * w && box.getHeight() < 0.95f * h) || (double) t * 0.95 <= 7.0)
        {
            // Glyphs already in the arrangement stay put; only those from first on are moved.
            const int first = glyphs.getNumGlyphs();
            glyphs.addJustifiedText (font, text, 0.0f, 0.0f, w, juce::Justification::centred, leading);
            const auto laid = glyphs.getBoundingBox (first, -1, true);
            glyphs.moveRangeOfGlyphs (first, -1, 0.0f, -laid.getY());
            return t;
        }

        t = (int) ((double) t * 0.95);
    }

    return 0;
}

namespace
{
void collectBelow (juce::Component& component, juce::Array<juce::Component*>& out)
{
    const int n = component.getNumChildComponents();

    for (int i = n - 1; i >= 0; --i)
        out.add (component.getChildComponent (i));

    for (int i = n - 1; i >= 0; --i)
        collectBelow (*component.getChildComponent (i), out);
}
} // namespace

juce::Array<juce::Component*> sxCollectDescendants (juce::Component& component)
{
    juce::Array<juce::Component*> out;
    collectBelow (component, out);
    return out;
}
