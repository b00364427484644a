#pragma once

// The box in which the user gives a layer a picture of their own: a square
// button showing "drag image here" or a thumbnail of the chosen picture.
// Clicking it opens the file chooser (through the program's file dialogs);
// dropping a picture file onto it works too. The loaded picture goes to
// every registered SxCustomImageComponentCallback with its file.

#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public SxFileDropTarget
{
public:
    // The name is not applied: the component's own name stays empty.
    SxCustomImageComponent (const juce::String& name, const juce::String& captionText);
    ~SxCustomImageComponent() override;

    // Borrowed; owners append to it directly and outlive the component.
    juce::Array<SxCustomImageComponentCallback*> callbacks;

    bool hasImage = false;

    // A 200 x 200 thumbnail that the picture covers (the overflow is cut),
    // or the placeholder for null. Tells nobody.
    void setImage (const SxImageRgbaBytes* picture);
    void setMaskImage (const SxImageAlphaByte* mask);

    // Asks for a picture file ("Image Selection").
    void chooseImageFile();

    // Loads the file once for each callback that wants pictures, shows it and,
    // with notify, hands it over. A file that cannot be read shows the
    // placeholder again and reaches only the callbacks that want no picture.
    void setImageFile (const juce::File& file, bool notify);
    void setImagePath (const juce::File& file, bool notify);

    // Back to the placeholder; every callback hears imageChosen with no
    // picture and an empty file.
    void clearImage();

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component*) override {}

    juce::Label* getCaption() const { return caption; }
    SxImageButton* getImageButton() const { return imageButton; }
    // Configured but not placed on screen: nothing shows it to the user.
    SxImageButton* getRemoveButton() const { return removeButton.get(); }
    // The picture the image button shows now.
    juce::Image getShownPicture() const { return shownPicture; }

private:
    void showPicture (const juce::Image& picture);

    juce::Label* caption = nullptr;
    SxImageButton* imageButton = nullptr;
    std::unique_ptr<SxImageButton> removeButton;
    juce::Image shownPicture;
};
