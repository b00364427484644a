#pragma once

// The sliding content picker laid out for small screens: its pictures show
// as one horizontal, kinetically scrolled row of pre-rendered thumbnails in a
// 120-pixel strip across the whole main component, just above its bottom
// edge. Each thumbnail (shadow, picture and optional number badge) is
// composed once into a single picture at double density, so the strip holds
// one picture button per item. The items come in table form
// (setEmbeddedImages).

#include "widgets/GenericImageList.h"

class SxHorizontalMobileImageList : public GenericImageList
{
public:
    // The text is not applied.
    explicit SxHorizontalMobileImageList (const juce::String& text);

    // Hides the overlay and takes the strip away, without a slide.
    void closePanel() override;
    // Builds the strip once; later calls only hand the strip back to the
    // opener.
    void buildPanel (bool withoutGrid) override;

    void buttonClicked (juce::Button* button) override;

    // The composed thumbnails' inner component, once built.
    juce::Component* getInsideComponent() const;
};
