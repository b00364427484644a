/*
 * Builds and runs the start page on which the user picks a background, a size and then a new or an
 * existing project, with a row of tips to leaf through. buildPage reads the stored choices before
 * it creates the controls, and the controls then report to controlChanged, which picks the handler
 * by the component's name. The handlers change the wizard's own members, update the page and store
 * the choices, and startProject copies those members into one request for the owner. A picture,
 * whether chosen or dropped, starts the project without a press of the button. The page deletes
 * itself in close, so nothing may touch it after a call that can end there.
 */
#include "panels/wizard/SxNewProjectWizard.h"

#include "core/content/SxResourcePack.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxCustomImageComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// These keys are written by the handlers and read back by readSettings. A changed key makes the
// values stored under the old one unreachable, and the page then falls back to its defaults.
const char* const keyBackgroundMode = "newProjectWizardBackgroundMode";
const char* const keySizeMode = "newProjectWizardCurrentSelectedSizeMode";
const char* const keyCustomWidth = "newProjectWizardCustomWidth";
const char* const keyCustomHeight = "newProjectWizardCustomHeight";
const char* const keyRed = "newProjectWizardImageColor.red";
const char* const keyGreen = "newProjectWizardImageColor.green";
const char* const keyBlue = "newProjectWizardImageColor.blue";
const char* const keyPaper = "newProjectWizardTextureImage";

// The position in this array is the size mode: 0 to 2 are the presets, 3 is the custom size.
// controlChanged compares a reporting component's name with these strings, so the tiles must carry
// exactly these names.
const char* const tileNames[4] = { "squareImageSizeButton", "tallImageSizeButton", "wideImageSizeButton",
                                   "customImageSizeButton" };
const char* const tileCaptions[4] = { "Square", "Tall", "Wide", "Custom" };
// Left, top, right and bottom, where "left + 55" makes the third value a width. The first tile is
// thus 55 by 55 at (528, 250), the second 55 by 75 and the third 75 by 55, each shaped like the
// size it offers.
const char* const tileBounds[4] = { "528, 250, left + 55, top + 55", "593, 245, left + 55, top + 75",
                                    "658, 250, left + 75, top + 55", "745, 250, left + 65, top + 60" };

const juce::Colour captionColour (250, 250, 250);
const juce::Colour tileColour (81, 196, 212);

juce::Label* addLabel (juce::Component& parent, const juce::String& name, const juce::String& text, float fontHeight,
                       juce::Justification justification, const juce::String& bounds)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (fontHeight));
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, captionColour);
    label->setInterceptsMouseClicks (false, false);
    // Added before the bounds are set, because the expression may name parent.width or
    // parent.height, which mean nothing until the label has a parent.
    sxAddAndMakeVisible (parent, label);
    sxSetBounds (*label, bounds);
    return label;
}

SxImageComponent* addPicture (juce::Component& parent, const juce::String& pictureName, juce::Rectangle<int> bounds)
{
    auto* picture = new SxImageComponent (juce::String());
    picture->setImage (SxWidgetImages::get (pictureName), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (parent, picture);
    picture->setBounds (bounds);
    return picture;
}

SxImageButton* makeArrow (const juce::String& name, const juce::String& normal, const juce::String& down)
{
    auto* button = new SxImageButton (name);
    // The three pictures are for the normal, hovered and pressed states. Hovering shows the
    // pressed picture at 0.8 opacity, so the full strength is left to mark the press itself.
    button->setImages (true, true, true, SxWidgetImages::get (normal), 1.0f, juce::Colours::transparentBlack,
                       SxWidgetImages::get (down), 0.8f, juce::Colours::transparentBlack, SxWidgetImages::get (down),
                       1.0f, juce::Colours::transparentBlack);
    return button;
}

bool hasPictureEnding (const juce::String& fileName)
{
    // Case is ignored, so "Photo.Jpeg" passes. Only the end of the name is compared; the file is
    // not opened to see what it holds.
    const auto upper = fileName.toUpperCase();

    for (const char* ending : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
        if (upper.endsWith (ending))
            return true;

    return false;
}

// The first component below root (depth first) with the given name.
juce::Component* findComponentNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        // A child's own name is tested before its children are searched, and its whole subtree
        // before the next sibling. The root itself is never tested.
        if (child->getName() == name)
            return child;

        if (auto* found = findComponentNamed (*child, name))
            return found;
    }

    return nullptr;
}

// A component's name, or an empty name for null.
juce::String nameOf (const juce::Component* c)
{
    return c != nullptr ? c->getName() : juce::String();
}
} // namespace

//==============================================================================
SxNewProjectImageSizeButton::SxNewProjectImageSizeButton (const juce::String& caption,
                                                          SxControlChangedCallback* owner)
    : SxComponent (juce::String()), callback (owner)
{
    captionLabel = new juce::Label ("sxNewProjectImageSizeButtonLabel", caption);
    captionLabel->setFont (juce::Font (12.0f));
    captionLabel->setColour (juce::Label::textColourId, captionColour);
    captionLabel->setJustificationType (juce::Justification::centred);
    // The label covers the whole tile. If it took clicks, the tile's own mouse methods would not
    // see them.
    captionLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (captionLabel);
    sxSetBounds (*captionLabel, "0, 0, left + parent.width, top + parent.height");
}

// Changes the look and reports nothing, so the wizard can set all the tiles in a loop without
// setting off controlChanged.
void SxNewProjectImageSizeButton::setSelected (bool shouldBeSelected, bool shouldRepaint)
{
    selected = shouldBeSelected;

    if (shouldRepaint)
        repaint();
}

bool SxNewProjectImageSizeButton::isInside (juce::Point<float> p) const
{
    return p.x >= 0.0f && p.x <= (float) getWidth() && p.y >= 0.0f && p.y <= (float) getHeight();
}

void SxNewProjectImageSizeButton::paint (juce::Graphics& g)
{
    juce::Path path;
    path.addRectangle (getLocalBounds().toFloat());

    // The pressed fill is drawn first and the selected fill covers it, so a tile that has both
    // flags looks selected.
    if (pressed)
    {
        g.setColour (juce::Colour (80, 80, 80));
        g.fillPath (path);
    }

    if (selected)
    {
        g.setColour (tileColour);
        g.fillPath (path);
    }

    g.setColour (tileColour);
    // The stroke is centred on the path, which runs along the component's edge, so about 1.5 of
    // its 3 pixels fall inside the tile.
    g.strokePath (path, juce::PathStrokeType (3.0f));
}

void SxNewProjectImageSizeButton::mouseDown (const juce::MouseEvent&)
{
    // The chosen tile ignores the mouse. Clicking it again would otherwise run the whole size
    // change once more for the same size.
    if (selected)
        return;

    pressed = true;
    repaint();
}

void SxNewProjectImageSizeButton::mouseDrag (const juce::MouseEvent& e)
{
    if (selected)
        return;

    // Follows the pointer: dragging off the tile drops the press and dragging back takes it up
    // again. mouseUp needs the press, so a release outside chooses nothing.
    pressed = isInside (e.position);
    repaint();
}

void SxNewProjectImageSizeButton::mouseUp (const juce::MouseEvent& e)
{
    if (selected || ! pressed || ! isInside (e.position))
        return;

    // Both flags are settled and the repaint is asked for before the owner is told, so the owner
    // finds the tile already in its final state. The false here avoids a second repaint request.
    setSelected (true, false);
    pressed = false;
    repaint();

    if (callback != nullptr)
        callback->controlChanged (this);
}

//==============================================================================
SxNewProjectTextBoxItem::SxNewProjectTextBoxItem (const juce::String& text, SxControlChangedCallback* owner)
    : SxComponent (juce::String()), initialText (text), callback (owner)
{
}

SxNewProjectTextBoxItem::~SxNewProjectTextBoxItem()
{
    // The editor may hold the keyboard focus: its focus loss while it goes
    // must not reach an owner that is going too.
    if (editor != nullptr)
        editor->removeListener (this);

    if (valueLabel != nullptr)
        valueLabel->removeMouseListener (this);
}

// Lays four components of the same size over one another: a backing, a second backing for editing,
// the label that shows the value and, on top, the editor, hidden until beginEditing. The label
// holds the current value, and the editor is a temporary copy of it. The item has to be in its
// parent with its bounds set, as buildControls does, before this is called.
void SxNewProjectTextBoxItem::buildEditor()
{
    backing = new SxColorComponent();
    backing->setColour (SxPixel (255, 77, 77, 77));
    backing->setOpaque (true);
    addAndMakeVisible (backing);
    backing->setBounds ("0, 0, left + parent.width, top + parent.height");

    editBacking = new SxColorComponent();
    editBacking->setOpaque (true);
    addChildComponent (editBacking);
    editBacking->setBounds ("0, 0, left + parent.width, top + parent.height");

    valueLabel = new SxLabel ("SxNewProjectTextBoxItemLabel", initialText);
    valueLabel->setFont (juce::Font (12.0f));
    valueLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    valueLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (valueLabel);
    sxSetBounds (*valueLabel, "0, 0, left + parent.width, top + parent.height");
    // The label covers the item and receives the clicks meant for it. Listening to it brings them
    // to mouseUp, which starts the edit. The destructor takes the listener off again.
    valueLabel->addMouseListener (this, true);

    editor = new juce::TextEditor ("SxNewProjectTextBoxItemTextEditor");
    editor->setMultiLine (false, true);
    editor->setBorder (juce::BorderSize<int> (0));
    editor->setSelectAllWhenFocused (true);
    // Typing is held to four characters of digits and signs. A text such as "-5" or "12+3" can
    // still come through, which is why the wizard parses it with readSizeText and limits the
    // result. The true hands the filter to the editor to delete.
    editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (4, "0123456789+-"), true);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setJustification (juce::Justification::centred);
    editor->setText (initialText, false);
    editor->applyFontToAllText (juce::Font (12.0f));
    editor->addListener (this);
    addChildComponent (editor);
    sxSetBounds (*editor, "0, 0, left + parent.width, top + parent.height");
}

juce::String SxNewProjectTextBoxItem::getText() const
{
    // Before buildEditor has run there is no label, and the text given to the constructor or to
    // setText stands in for it.
    return valueLabel != nullptr ? valueLabel->getText() : initialText;
}

void SxNewProjectTextBoxItem::setText (const juce::String& text)
{
    // Changes the label without a notification and leaves an open editor alone; beginEditing
    // copies the label into the editor the next time it opens.
    if (valueLabel != nullptr)
        valueLabel->setText (text, juce::dontSendNotification);
    else
        initialText = text;
}

void SxNewProjectTextBoxItem::beginEditing()
{
    if (editor == nullptr)
        return;

    editBacking->setVisible (true);
    // The editor takes its text from the label each time it opens, so a value the wizard has
    // limited or replaced in the meantime is the one to be edited.
    editor->setText (valueLabel->getText(), true);
    editor->setVisible (true);
    // Focus comes last, since a hidden component cannot take it. With select-all-on-focus set, the
    // first key typed replaces the old value.
    editor->grabKeyboardFocus();
}

void SxNewProjectTextBoxItem::mouseUp (const juce::MouseEvent&)
{
    beginEditing();
}

void SxNewProjectTextBoxItem::textEditorTextChanged (juce::TextEditor&)
{
    // The label follows each change while the editor is still open, so getText gives what has been
    // typed so far and not the value from before the edit.
    valueLabel->setText (editor->getText(), juce::dontSendNotification);
    editBacking->setVisible (false);
}

void SxNewProjectTextBoxItem::report()
{
    if (callback != nullptr)
        callback->controlChanged (this);
}

void SxNewProjectTextBoxItem::textEditorReturnKeyPressed (juce::TextEditor&)
{
    valueLabel->setText (editor->getText(), juce::dontSendNotification);
    // Hiding the editor takes its focus away; that focus loss is this same
    // edit ending and reports nothing of its own.
    editor->setVisible (false);
    editBacking->setVisible (false);
    report();
}

void SxNewProjectTextBoxItem::textEditorFocusLost (juce::TextEditor&)
{
    // An editor already hidden means that the Return key ended this edit and has reported it.
    // Without this test the same edit would be reported twice.
    if (! editor->isVisible())
        return;

    valueLabel->setText (editor->getText(), juce::dontSendNotification);
    editor->setVisible (false);

    auto* owner = wizard.getComponent();
    // The flag is read and cleared in one go, so it silences a single focus loss. The typed text
    // is kept in the label either way; only the report to the owner is left out.
    const bool presetJustChosen = owner != nullptr && owner->presetSizeJustChosen;

    if (owner != nullptr)
        owner->presetSizeJustChosen = false;

    editBacking->setVisible (false);

    if (! presetJustChosen)
        report();
}

//==============================================================================
int SxNewProjectWizard::getMaximumSide()
{
    return sxMaxStoredImageSide;
}

juce::String SxNewProjectWizard::getSizeRangeText()
{
    return "Width and height must be whole numbers from 1 to " + juce::String (getMaximumSide()) + " pixels.";
}

SxNewProjectWizard::SxNewProjectWizard (SxNewProjectWizardCallback* owner, const juce::Array<juce::Image>& pictures,
                                        const juce::String& link, const juce::StringArray& texts)
    : SxComponent (juce::String()), callback (owner), tipPictures (pictures), tipTexts (texts), infoLink (link)
{
    openInfoLink = [] (const juce::String& address)
    {
        // Text without a scheme, such as a bare word, is ignored and not handed to the browser.
        if (address.contains ("://"))
            juce::URL (address).launchInDefaultBrowser();
    };

    presetSizeJustChosen = false;
    clearChildPointers();
    resetToDefaults();
}

SxNewProjectWizard::~SxNewProjectWizard()
{
    // Set before the children are deleted: an editor that reports while it is going away then
    // reaches a controlChanged that returns at once.
    closing = true;
    stopAllTimers();
    // With false the components stay where they are. Moving them to their final places would be
    // work on children that are about to be deleted.
    animator.cancelAllAnimations (false);

    if (auto* c = canvas.getComponent())
        c->removeMouseListener (this);

    // The children go while the members they report to are still here.
    deleteAllChildren();
}

// Forgets the children without deleting them. close calls it after deleteAllChildren, so that a
// later test for null finds no stale pointer.
void SxNewProjectWizard::clearChildPointers()
{
    frame = nullptr;
    separator = nullptr;
    tipsContainer = nullptr;
    tipPaint = nullptr;
    tipCaption = nullptr;
    backgroundSegments = nullptr;
    pictureBox = nullptr;
    colourPicker = nullptr;
    paperList = nullptr;
    for (auto*& tile : sizeTiles)
        tile = nullptr;
    startHintGroup = nullptr;
    customSizeGroup = nullptr;
    widthBox = nullptr;
    heightBox = nullptr;
    pageHolder = nullptr;
    pageDots.clear();
    rightButton = nullptr;
    leftButton = nullptr;
    doneButton = nullptr;
    urlButton = nullptr;
    openProjectButton = nullptr;
}

// Sets the values that hold before the settings are read. In buildPage, readSettings then replaces
// the modes, the size, the colour and the paper, while the tip drawn at random here stays.
void SxNewProjectWizard::resetToDefaults()
{
    backgroundMode = 1;
    sizeMode = 2;
    width = 4000;
    height = 2500;
    colour = SxPixel (255, 255, 255, 255);
    paperName = "sketch00";

    const int tips = tipPictures.size();
    // With 5 tips and a draw of 0.73 the product 3.65 becomes tip 3. The upper limit catches a
    // product that rounds up to the count, and the lower one turns the -1 of an empty list into 0.
    currentTip = juce::jmax (0, juce::jmin ((int) (juce::Random::getSystemRandom().nextFloat() * (float) tips),
                                            tips - 1));

    if (! isPageBuilt())
        clearChildPointers();
}

juce::PropertiesFile* SxNewProjectWizard::settings() const
{
    // Null when the app host is missing or gives no settings file. The callers test for it, and
    // the page then works with its defaults and stores nothing.
    if (auto* host = SxAppHost::getInstance())
        return host->getSettingsFile();

    return nullptr;
}

SxNewProjectImageSizeButton* SxNewProjectWizard::getSizeTile (int mode) const
{
    return juce::isPositiveAndBelow (mode, 4) ? sizeTiles[mode] : nullptr;
}

// Reads an optional sign and the digits after it and stops at the first other character: "12+3"
// gives 12, "-50" gives -50, and a text with no digits gives 0. It does not limit the result to a
// usable side, which lets sizeBoxReported see whether the typed number had to be changed.
int SxNewProjectWizard::readSizeText (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;

    // The loop stops once the value is past the int range. The largest value it can reach is ten
    // times that range plus nine, which still fits in 64 bits, and the line after the loop brings
    // it back to the int maximum.
    while (p.isDigit() && value <= std::numeric_limits<int>::max())
        value = value * 10 + (p.getAndAdvance() - '0');

    value = juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
    return (int) (negative ? -value : value);
}

int SxNewProjectWizard::limitSide (int side)
{
    // Zero and negative sides become 1, so a project is never requested without an area.
    return juce::jlimit (1, getMaximumSide(), side);
}

void SxNewProjectWizard::readSettings()
{
    auto* props = settings();
    auto readInt = [props] (const char* key, int fallback)
    { return props != nullptr ? readStoredInt (*props, key, fallback) : fallback; };

    backgroundMode = readInt (keyBackgroundMode, 1);
    sizeMode = readInt (keySizeMode, 2);

    // A damaged settings file must not leave the page in a mode it has no
    // control for.
    if (! juce::isPositiveAndBelow (backgroundMode, 3))
        backgroundMode = 1;
    if (! juce::isPositiveAndBelow (sizeMode, 4))
        sizeMode = 2;

    // For a preset the stored width and height are not read: the sides come from the tables, and a
    // stored size that disagrees with the mode has no effect.
    if (sizeMode < 3)
    {
        width = presetWidths[sizeMode];
        height = presetHeights[sizeMode];
    }
    else
    {
        width = limitSide (readInt (keyCustomWidth, 2000));
        height = limitSide (readInt (keyCustomHeight, 2000));
    }

    // Limited before the cast to eight bits. A stored 300 becomes 255, where the cast alone would
    // wrap it to 44.
    colour = SxPixel (255, (juce::uint8) juce::jlimit (0, 255, readInt (keyRed, 255)),
                      (juce::uint8) juce::jlimit (0, 255, readInt (keyGreen, 255)),
                      (juce::uint8) juce::jlimit (0, 255, readInt (keyBlue, 255)));
    paperName = props != nullptr ? props->getValue (keyPaper, "sketch01") : juce::String ("sketch01");
}

void SxNewProjectWizard::buildPage()
{
    if (isPageBuilt())
        return;

    resetToDefaults();

    if (auto* host = SxAppHost::getInstance())
    {
        // The document component lies outside this page. Listening to it lets mouseUp close the
        // wizard when the user clicks there; the false leaves out clicks on its children.
        auto* found = findComponentNamed (host->getHostComponent(), "GenericAppDocument");
        canvas = found;

        if (found != nullptr)
            found->addMouseListener (this, false);
    }

    frame = new SxRoundedComponent ("projectWizardContainer", 4.5f, false, false, true, true);
    frame->bandHeight = 40;
    frame->rebuildPaths();
    // The frame is the first child, so the labels and buttons added to the page after it lie in
    // front of it.
    addAndMakeVisible (frame);
    frame->setBounds (getLocalBounds());
    frame->setBounds ("0, 0, left + parent.width, top + parent.height");

    // Has to run before buildControls, which takes the size mode, the sides, the background mode
    // and the paper name from the members when it creates the controls.
    readSettings();
    buildControls();

    // The three background controls share the same 53 by 53 place, so exactly one of them may be
    // visible. Mode 1 shows the colour picker, mode 2 the paper list, and mode 0 the picture box.
    colourPicker->setVisible (backgroundMode == 1);
    paperList->setVisible (backgroundMode == 2);
    pictureBox->setVisible (backgroundMode != 1 && backgroundMode != 2);

    for (int i = 0; i < 4; ++i)
        sizeTiles[i]->setSelected (i == sizeMode, true);

    customSizeGroup->setVisible (sizeMode == 3);
    updateArrows();
}

void SxNewProjectWizard::buildControls()
{
    addLabel (*this, "projectWizardMainLabel", "Welcome To Lumetra", 30.0f, juce::Justification::centred,
              "(parent.width / 2) - (300 / 2), 35, left + 300, top + 40");

    // The separator and the tip picture have no drawing code of their own here; both are given
    // this wizard, whose paintComponent tells them apart by pointer.
    separator = new SxPaintComponent ("underScoreSeperatorComponent", this);
    frame->addAndMakeVisible (separator);
    separator->setBounds ("60, 80, parent.width - 60, top + 10");

    tipsContainer = new SxRoundedComponent ("tipsContainer", 4.5f, false, true, false, false);
    tipsContainer->squareCorners = true;
    tipsContainer->strokeWidth = 1.5f;
    frame->addAndMakeVisible (tipsContainer);
    tipsContainer->setBounds ("55, 100, left + 400, top + 300");
    tipsContainer->rebuildPaths();

    tipPaint = new SxPaintComponent ("tipsPaintContainer", this);
    tipsContainer->addAndMakeVisible (tipPaint);
    tipPaint->setBounds ("3, 3, parent.width - 3, parent.height - 3");

    tipCaption = addLabel (*this, "tipsCaptionLabel", tipTexts[currentTip], 14.0f, juce::Justification::topLeft,
                           "72, 405, left + 350, top + 80");
    tipCaption->setMinimumHorizontalScale (1.0f);

    addLabel (*this, "createProjectLabel", "Create a New Project", 20.0f, juce::Justification::centred,
              "468, 100, left + 190, top + 23");
    addPicture (*this, "open_circle_1", { 468, 150, 41, 41 });

    // The control gets the address of the mode itself. backgroundModeChosen reads the member and
    // does not ask the control, so the order of the segments must match the mode numbers: Image 0,
    // Color 1, Paper 2.
    backgroundSegments = new SxLabelSegmentController ("backgroundImageSegmentControl", "Choose a Background Style",
                                                       &backgroundMode, false, false);
    backgroundSegments->addSegments ("Image", 1);
    backgroundSegments->addSegments ("Color", 1);
    backgroundSegments->addSegments ("Paper", 1);
    backgroundSegments->setDefaultTooltip ({});
    backgroundSegments->getCaption()->setFont (juce::Font (14.0f));
    backgroundSegments->getCaption()->setTopLeftPosition (0, -4);
    backgroundSegments->owner = this;
    addAndMakeVisible (backgroundSegments);
    backgroundSegments->setBounds (521, 140, 225, 53);
    backgroundSegments->rebuildSegments();
    backgroundSegments->setSelectedIndex (backgroundMode);

    pictureBox = new SxCustomImageComponent ("customImageComponent", {});
    pictureBox->setName ("customImageComponent");
    pictureBox->callbacks.add (this);
    pictureBox->getCaption()->setVisible (false);
    sxSetBounds (*pictureBox->getImageButton(), "0, 0, left + parent.width, top + parent.height");
    addAndMakeVisible (pictureBox);
    pictureBox->setBounds ("757, 145, left + 53, top + 53");

    // The picker is given a pointer to the wizard's colour, so it must be deleted before the
    // wizard's members are. The destructor and close both see to that by deleting the children
    // first.
    colourPicker = new SxColorPickerStandAlone ("backgroundColorPicker", {}, &colour, false);
    colourPicker->setName ("backgroundColorPicker");
    colourPicker->owner = this;
    addAndMakeVisible (colourPicker);
    colourPicker->setBounds ("757, 145, left + 53, top + 53");

    paperList = new GenericImageList (false, true, "473, 115, left + 360, top + 350", false);
    paperList->setName ("imageList");
    paperList->setPackGroup ("Thumbnail_ScrapbookPapers");
    paperList->columnCount = 4;
    paperList->cellSize = 65;
    paperList->title = "Background";
    paperList->showItemNumbers = false;
    paperList->hasOpener = true;
    addAndMakeVisible (paperList);
    paperList->setBounds ("757, 145, left + 53, top + 53");
    paperList->refreshPanel();
    paperList->owner = this;
    paperList->selectItemByName (paperName);

    addPicture (*this, "open_circle_2", { 468, 250, 41, 41 });
    addLabel (*this, "projectSizeLabel", "Choose Project Size (or Drag Image Here)", 14.0f,
              juce::Justification::centredLeft, "518, 220, left + 290, top + 23");

    for (int i = 0; i < 4; ++i)
    {
        sizeTiles[i] = new SxNewProjectImageSizeButton (tileCaptions[i], this);
        sizeTiles[i]->setName (tileNames[i]);
        addAndMakeVisible (sizeTiles[i]);
        sizeTiles[i]->setBounds (tileBounds[i]);
    }

    startHintGroup = new SxComponent (juce::String());
    startHintGroup->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (startHintGroup);
    // The hint sits lower, at 403, when the width and height boxes need the room above it, and at
    // 343 otherwise. chooseCustomSize and chooseSizeTile move it between the same two heights.
    startHintGroup->setBounds (sizeMode == 3 ? "462, 403, parent.width, top + 45" : "462, 343, parent.width, top + 45");
    addPicture (*startHintGroup, "open_circle_3", { 5, 3, 41, 41 });
    addLabel (*startHintGroup, "startNewProjectLabel", "Click the New Project button to start ... ", 14.0f,
              juce::Justification::centredLeft, "55, 10, left + 290, top + 23");

    customSizeGroup = new SxComponent (juce::String());
    // This group covers the whole page and lies over the controls added before it. It must let
    // clicks through and leave them to its children alone, or the tiles and background controls
    // would be out of reach.
    customSizeGroup->setInterceptsMouseClicks (false, true);
    addAndMakeVisible (customSizeGroup);
    customSizeGroup->setBounds ("0, 0, left + parent.width, top + parent.height");
    addLabel (*customSizeGroup, "customSizeLabel", "Image Size", 12.0f, juce::Justification::centredLeft,
              "518, 340, left + 190, top + 23");
    addLabel (*customSizeGroup, "widthLabel", "Width : ", 12.0f, juce::Justification::centredLeft,
              "528, 370, left + 190, top + 23");

    widthBox = new SxNewProjectTextBoxItem (juce::String (width), this);
    widthBox->setName ("widthTextEditor");
    // Lets the box look at presetSizeJustChosen when it loses the focus. Without it, the box would
    // report after every such loss.
    widthBox->wizard = this;
    customSizeGroup->addAndMakeVisible (widthBox);
    widthBox->setBounds ("573, 371, left + 90, top + 20");
    widthBox->buildEditor();

    addLabel (*customSizeGroup, "heightLabel", "Height : ", 12.0f, juce::Justification::centredLeft,
              "668, 370, left + 190, top + 23");

    heightBox = new SxNewProjectTextBoxItem (juce::String (height), this);
    heightBox->setName ("heightTextEditor");
    heightBox->wizard = this;
    customSizeGroup->addAndMakeVisible (heightBox);
    heightBox->setBounds ("718, 371, left + 90, top + 20");
    heightBox->buildEditor();

    const int tips = tipPictures.size();
    // A dot is 9 wide and starts 19 after the one before, so the last gap of 10 is taken off.
    // Three tips give 47: dots at 0, 19 and 38, the last one ending at 47. With no tips the -10 is
    // raised to 0.
    const int holderWidth = juce::jmax (0, 19 * tips - 10);
    pageHolder = new SxComponent ("wizardPageHolderComp");
    addAndMakeVisible (pageHolder);
    pageHolder->setBounds (juce::String::formatted (
        "(parent.width / 2) - (%d / 2) - 180, parent.height - 65, left + %d, top + 35", holderWidth, holderWidth));

    for (int i = 0; i < tips; ++i)
    {
        auto* dot = new SxImageComponent (juce::String::formatted ("PageButton%d", i));
        dot->setImage (SxWidgetImages::get (i == currentTip ? "BlueButton" : "BlueButtonDisabled"),
                       juce::RectanglePlacement::stretchToFit);
        pageHolder->addAndMakeVisible (dot);
        sxSetBounds (*dot, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", 19 * i));
        pageDots.add (dot);
    }

    rightButton = makeArrow ("rightButton", "ui_arrow-right", "ui_arrow-right_down");
    addAndMakeVisible (rightButton);
    sxSetBounds (*rightButton, "390, parent.height - 65, left + 41, top + 30");
    rightButton->addListener (this);

    leftButton = makeArrow ("leftButton", "ui_arrow-left", "ui_arrow-left_down");
    addAndMakeVisible (leftButton);
    sxSetBounds (*leftButton, "60, parent.height - 65, left + 41, top + 30");
    leftButton->addListener (this);

    doneButton = new SxThreeImageButton ("projectWizardDoneButton", "New Project", true);
    addAndMakeVisible (doneButton);
    sxSetBounds (*doneButton, "parent.width - 150, parent.height - 63, left + 90, top + 25");
    doneButton->addListener (this);

    urlButton = new SxThreeImageButton ("urlButton", "More Info...", false);
    addAndMakeVisible (urlButton);
    sxSetBounds (*urlButton, "parent.width - 400, parent.height - 63, left + 90, top + 25");
    urlButton->addListener (this);

    openProjectButton = new SxThreeImageButton ("openProjectButton", "Open Project", false);
    addAndMakeVisible (openProjectButton);
    sxSetBounds (*openProjectButton, "parent.width - 253, parent.height - 63, left + 90, top + 25");
    openProjectButton->addListener (this);
}

void SxNewProjectWizard::close()
{
    if (closing)
        return;

    // Set before anything is taken down. Reports that arrive from here on, from the owner's
    // callback or from children being deleted, stop at the first test in controlChanged, and a
    // second close does nothing.
    closing = true;
    stopAllTimers();

    if (auto* c = canvas.getComponent())
        c->removeMouseListener (this);

    canvas = nullptr;

    if (callback != nullptr)
        callback->wizardClosed (this);

    animator.cancelAllAnimations (false);
    deleteAllChildren();
    setVisible (false);
    clearChildPointers();

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // The page was created with new and ends its own life here. Callers have to return without
    // touching a member, as the handlers that can lead here do.
    delete this;
}

bool SxNewProjectWizard::moveFocusBetweenSizeEditors()
{
    if (widthBox == nullptr || heightBox == nullptr)
        return false;

    // The true counts the focus of a child, which is needed because the editor inside the box
    // holds it, not the box itself.
    if (widthBox->hasKeyboardFocus (true))
    {
        heightBox->beginEditing();
        return true;
    }

    if (heightBox->hasKeyboardFocus (true))
    {
        widthBox->beginEditing();
        return true;
    }

    return false;
}

//==============================================================================
void SxNewProjectWizard::buttonClicked (juce::Button* button)
{
    // Buttons and the page's other controls share one path, so the tests for a closing or unbuilt
    // page stand in a single place.
    controlChanged (button);
}

void SxNewProjectWizard::controlChanged (juce::Component* component)
{
    if (closing || ! isPageBuilt())
        return;

    const int tips = tipPictures.size();
    if (tips > 0)
        currentTip = juce::jlimit (0, tips - 1, currentTip);

    const auto name = nameOf (component);

    if (name == "rightButton")
    {
        // With no tips the right side is -1 and the method returns here, so the tip never moves
        // past the last one.
        if (currentTip >= tips - 1)
            return;

        ++currentTip;
        tipCaption->setText (tipTexts[currentTip], juce::dontSendNotification);
        commonEnding();
    }
    else if (name == "leftButton")
    {
        if (currentTip <= 0)
            return;

        --currentTip;
        tipCaption->setText (tipTexts[currentTip], juce::dontSendNotification);
        commonEnding();
    }
    else if (name == "openProjectButton")
    {
        if (callback != nullptr)
            callback->openProjectRequested (this);
    }
    else if (name == "urlButton")
    {
        if (openInfoLink)
            openInfoLink (infoLink);
    }
    else if (name == tileNames[0] || name == tileNames[1] || name == tileNames[2])
    {
        chooseSizeTile (name == tileNames[0] ? 0 : name == tileNames[1] ? 1 : 2);
        commonEnding();
    }
    else if (name == tileNames[3])
    {
        chooseCustomSize();
        commonEnding();
    }
    else if (name == "widthTextEditor" || name == "heightTextEditor")
    {
        sizeBoxReported();
        if (! closing)
            commonEnding();
    }
    else if (name == "backgroundImageSegmentControl")
    {
        backgroundModeChosen();
    }
    else if (name == "projectWizardDoneButton")
    {
        startProject(); // the wizard is gone afterwards
    }
    else
    {
        // The colour picker's name matches none of the branches above, so a report from it ends
        // here, where commonEnding stores the colour.
        commonEnding();
    }
}

void SxNewProjectWizard::moveStartHintTo (int y)
{
    animator.animateComponent (startHintGroup, { startHintGroup->getX(), y, getWidth(), 45 }, 1.0f, 300, false, 0.5,
                               0.5, 0);
}

void SxNewProjectWizard::chooseSizeTile (int mode)
{
    // A size box that loses the focus after this finds the flag and ends its edit without
    // reporting. Its report would run sizeBoxReported, which selects the custom tile again and
    // undoes the preset.
    presetSizeJustChosen = true;

    for (auto* tile : sizeTiles)
        tile->setSelected (false, true);

    sizeTiles[mode]->setSelected (true, true);
    sizeMode = mode;
    width = presetWidths[mode];
    height = presetHeights[mode];

    if (auto* props = settings())
    {
        props->setValue (keySizeMode, sizeMode);
        // The preset's sides are stored under the custom keys too, so a later change to the custom
        // size starts from the preset last chosen.
        props->setValue (keyCustomWidth, width);
        props->setValue (keyCustomHeight, height);
    }

    animator.fadeOut (customSizeGroup, 400);
    moveStartHintTo (343);
}

void SxNewProjectWizard::chooseCustomSize()
{
    for (auto* tile : sizeTiles)
        tile->setSelected (false, true);

    sizeTiles[3]->setSelected (true, true);
    sizeMode = 3;

    if (auto* props = settings())
        props->setValue (keySizeMode, sizeMode);

    animator.fadeIn (customSizeGroup, 400);
    // The size itself does not change here: the boxes are filled with the sides in use. After a
    // typed value was limited, this is also what puts the corrected number in its box, so a typed
    // 0 shows as 1.
    widthBox->setText (juce::String (width));
    heightBox->setText (juce::String (height));
    moveStartHintTo (403);
}

void SxNewProjectWizard::sizeBoxReported()
{
    // Both boxes are read whichever one reported, so the two sides are limited and stored
    // together.
    const int typedWidth = readSizeText (widthBox->getText());
    const int typedHeight = readSizeText (heightBox->getText());
    width = limitSide (typedWidth);
    height = limitSide (typedHeight);

    // One notice, whichever side was out of range.
    if (width != typedWidth || height != typedHeight)
        new SxAlertFadeMessage ("wizardSizeNotice", getSizeRangeText(), 800, this);

    if (auto* props = settings())
    {
        props->setValue (keyCustomWidth, width);
        props->setValue (keyCustomHeight, height);
    }

    chooseCustomSize();
    commonEnding();
}

void SxNewProjectWizard::backgroundModeChosen()
{
    colourPicker->setVisible (false);
    paperList->setVisible (false);
    pictureBox->setVisible (false);

    if (backgroundMode != 1 && backgroundMode != 2)
    {
        pictureBox->setVisible (true);

        // The chooser may report a picture (the page then hides and starts
        // the project on its timer) or a cancel (back to "Color").
        if (! pictureBox->hasImage)
            pictureBox->buttonClicked (pictureBox->getImageButton());

        return;
    }

    if (auto* props = settings())
        props->setValue (keyBackgroundMode, backgroundMode);

    (backgroundMode == 1 ? (juce::Component*) colourPicker : paperList)->setVisible (true);
    commonEnding();
}

void SxNewProjectWizard::startProject()
{
    SxNewProjectSettings request;
    request.width = width;
    request.height = height;
    request.backgroundMode = backgroundMode;
    request.colour = colour;
    request.paperName = paperName;
    request.imageFile = imageFile;

    // The owner may delete the wizard during the request. The safe pointer turns null in that
    // case, and no member may be read before it has been tested.
    juce::Component::SafePointer<SxNewProjectWizard> self (this);

    // Without an owner nobody can refuse, so the request counts as started and the page closes.
    const bool started = callback == nullptr || callback->newProjectRequested (request);

    // The owner may have taken the page down already.
    auto* wizard = self.getComponent();
    if (wizard == nullptr || wizard->closing)
        return;
    if (started)
    {
        wizard->close();
        return;
    }

    // Refused (the owner told why): the page stays, back on a plain colour
    // when the picture was the reason.
    wizard->setVisible (true);
    if (backgroundMode == 0)
    {
        if (pictureBox != nullptr && pictureBox->hasImage)
            pictureBox->clearImage();
        imageRemoved();
    }
}

void SxNewProjectWizard::updateArrows()
{
    const int tips = tipPictures.size();
    // The buttons are disabled at either end of the tips. With no tips both are: 0 is not above 0,
    // and 0 is not below -1.
    leftButton->setEnabled (currentTip > 0);
    rightButton->setEnabled (currentTip < tips - 1);
}

void SxNewProjectWizard::writeColourKeys()
{
    if (auto* props = settings())
    {
        props->setValue (keyRed, (int) colour.r);
        props->setValue (keyGreen, (int) colour.g);
        props->setValue (keyBlue, (int) colour.b);
        props->setValue (keyPaper, paperName);
    }
}

void SxNewProjectWizard::saveSettings()
{
    // setValue changes the values in memory; this is the step that writes them to the file, if
    // something changed.
    if (auto* props = settings())
        props->saveIfNeeded();
}

// Brings the page and the stored choices in line with the members. The handlers change the members
// first and then call this, so the arrows, the tip picture and the dots show the new state.
void SxNewProjectWizard::commonEnding()
{
    updateArrows();
    tipPaint->repaint();
    writeColourKeys();
    saveSettings();
    refreshPageDots();
}

void SxNewProjectWizard::refreshPageDots()
{
    for (int i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage (SxWidgetImages::get (i == currentTip ? "BlueButton" : "BlueButtonDisabled"),
                               juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void SxNewProjectWizard::paintComponent (SxPaintComponent* component, juce::Graphics& g)
{
    if (component == separator)
    {
        g.setOpacity (1.0f);
        g.setColour (juce::Colour::greyLevel (0.83f).withAlpha (1.0f));
        // The length is the width of the whole page, not of the separator, as getWidth is the
        // wizard's own.
        g.drawLine (0.0f, 0.0f, (float) getWidth(), 0.0f, 3.0f);
    }
    else if (component == tipPaint && juce::isPositiveAndBelow (currentTip, tipPictures.size()))
    {
        g.drawImage (tipPictures[currentTip], component->getLocalBounds().toFloat(),
                     juce::RectanglePlacement::stretchToFit, false);
    }
}

void SxNewProjectWizard::itemChosen (GenericImageList*, int index)
{
    // The list shows the group of thumbnails, while the name is looked up in the group of papers.
    // The index fits only as long as both groups hold their items in the same order.
    const auto names = getPackGroupItemNames ("ScrapbookPapers", true);

    // An index the pack does not hold keeps the paper chosen before.
    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    paperName = names[index];
    writeColourKeys();
    saveSettings();
}

void SxNewProjectWizard::imageChosen (SxImageRgbaBytes* picture, juce::File file)
{
    // The box also reports a cleared picture this way.
    if (picture == nullptr || file == juce::File())
        return;

    backgroundMode = 0;
    imageFile = file;
    // Starting the project can delete the wizard and with it the picture box that is making this
    // call. The timer puts the start off until the box has returned.
    startTimer (doneTimerId, 0);
    setVisible (false);
}

void SxNewProjectWizard::timerCallback (int timerID)
{
    if (timerID != doneTimerId)
        return;

    // Timers repeat until they are stopped, and after the next line there may be no wizard left to
    // stop this one.
    stopTimer (doneTimerId);
    controlChanged (doneButton); // the wizard is gone afterwards
}

void SxNewProjectWizard::imageSelectionCancelled()
{
    // Cancelling while the box already has a picture keeps that picture and the mode. With an
    // empty box there is nothing to start from, so the page goes back to the colour.
    if (pictureBox != nullptr && ! pictureBox->hasImage)
        imageRemoved();
}

void SxNewProjectWizard::imageNotRead (juce::File file)
{
    // The owner says why; the page goes back to a plain colour as after a
    // cancelled choice.
    juce::Component::SafePointer<SxNewProjectWizard> self (this);
    if (callback != nullptr)
        callback->photoNotOpened (this, file);
    // The pointer is tested before the flag, since the owner may have deleted the wizard in its
    // callback and closing could then not be read.
    if (self != nullptr && ! closing)
        imageSelectionCancelled();
}

void SxNewProjectWizard::imageRemoved()
{
    if (backgroundSegments == nullptr)
        return;

    backgroundMode = 1;
    // Moves the control to "Color" to match the member. The call after it goes through the same
    // path as a click on that segment, which shows the picker and stores the mode.
    backgroundSegments->setSelectedIndex (1);
    controlChanged (backgroundSegments);
}

bool SxNewProjectWizard::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (auto& f : files)
        if (hasPictureEnding (f))
            return true;

    return false;
}

void SxNewProjectWizard::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty() || closing)
        return;

    backgroundMode = 0;
    // The first of the dropped paths becomes the picture. juce::File expects an absolute path, so
    // a relative one is replaced by an empty File.
    imageFile = juce::File::isAbsolutePath (files[0]) ? juce::File (files[0]) : juce::File();
    controlChanged (doneButton); // the wizard is gone afterwards
}

void SxNewProjectWizard::mouseUp (const juce::MouseEvent& e)
{
    // The wizard's own mouse events arrive here as well as those of the document it listens to.
    // The name test lets only a click on the document close the page.
    if (e.eventComponent != nullptr && e.eventComponent->getName() == "GenericAppDocument")
        close();
}
