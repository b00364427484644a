/*
 * Fills the preset strip or grid with tiles and turns presses on them into choosing, deleting,
 * marking as favourite or switching delete mode. rebuild lists and sorts the files, throws the old
 * tiles away and has readEmbeddedPreview build one tile per file. The buttons of a tile are named
 * with the file's index in presetFiles, and buttonClicked reads the file back from that name, so
 * files and tiles have to be replaced together. The mouse methods, the long-press timer and
 * buttonClicked share pressed and pressConsumed to tell a click from a drag or a long press.
 * Delete mode has no flag: it is read from the first delete icon's opacity.
 */
#include "panels/presets/PresetImageList.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxAppServices.h"
#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetPictures.h"
#include "panels/presets/PresetPreviews.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxScroller.h"

#include <algorithm>

namespace
{
const char* const favoritesKey = "presetFavString";
// Set on each heart button, so that toggleDeleteMode can tell a favourite's heart from the others
// without looking up the name.
const char* const favoriteProperty = "presetFavorite";

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// A run of digits from position i; i moves past it. Leading zeros do not count.
juce::String readDigits (const juce::String& s, int& i)
{
    const int start = i;
    while (i < s.length() && isDigit (s[i]))
        ++i;

    // At least one digit stays, so "007" gives "7" and "000" gives "0".
    auto digits = s.substring (start, i);
    while (digits.length() > 1 && digits[0] == '0')
        digits = digits.substring (1);
    return digits;
}

// Wildcards match file names in any letter case, as on the platform the
// presets come from.
juce::Array<juce::File> listMatching (const juce::File& folder, const juce::String& wildcard)
{
    juce::Array<juce::File> found;

    if (! folder.isDirectory())
        return found;

    // Every file is listed and then filtered here, because the match has to ignore case even where
    // the file system does not.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.getFileName().matchesWildcard (wildcard, true))
            found.add (file);

    return found;
}

juce::PropertiesFile* settingsFile()
{
    // Null when there is no application host; the callers then work without stored favourites.
    auto* host = SxAppHost::getInstance();
    return host != nullptr ? host->getSettingsFile() : nullptr;
}

juce::Image favoritePicture (bool favorite)
{
    return PresetPictures::heart (favorite);
}

void showPicture (SxImageButton& button, const juce::Image& picture, bool keepProportions, float normalOpacity)
{
    // The normal state takes the given opacity; the hovered and pressed states are drawn at full
    // opacity, so a tile at 0.9 brightens under the mouse.
    button.setImages (false, true, keepProportions, picture, normalOpacity, juce::Colours::transparentBlack, picture,
                      1.0f, juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
}
} // namespace

// Walks both names in step, with i and j moving separately because two digit runs of equal value
// can differ in length ("007" and "7").
int comparePresetFileNames (const juce::String& first, const juce::String& second)
{
    const auto a = first.toLowerCase(), b = second.toLowerCase();
    int i = 0, j = 0;

    while (i < a.length() && j < b.length())
    {
        const bool da = isDigit (a[i]), db = isDigit (b[j]);

        if (da && db)
        {
            const auto na = readDigits (a, i), nb = readDigits (b, j);

            // Without leading zeros the longer run is the larger number: "2" against "10" is
            // decided by length 1 against 2. The digits are never converted, so a run of any
            // length cannot overflow.
            if (na.length() != nb.length())
                return na.length() < nb.length() ? -1 : 1;

            // Runs of equal length sort as text in the same order as numbers, for example "12"
            // before "15".
            if (const int c = na.compare (nb); c != 0)
                return c < 0 ? -1 : 1;

            // readDigits has already moved i and j past the runs; the increments at the end of the
            // loop would skip a character.
            continue;
        }

        if (da != db)
            return da ? -1 : 1;

        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;

        ++i;
        ++j;
    }

    const bool aEnded = i >= a.length(), bEnded = j >= b.length();
    if (aEnded && bEnded)
        return 0;
    // One name is used up and everything before was equal, so the shorter one comes first.
    return aEnded ? -1 : 1;
}

void sortPresetFiles (juce::Array<juce::File>& files)
{
    // The sort is stable because different names can compare as equal ("a 07.pre" and "a 7.pre");
    // such files keep the order in which they were listed.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& x, const juce::File& y)
                      { return comparePresetFileNames (x.getFileName(), y.getFileName()) < 0; });
}

//==============================================================================
PresetImageList::PresetImageList (const juce::String& family, bool grid)
    : SxComponent (family), familyName (family), gridMode (grid)
{
    // The favourites are read once, here; afterwards the list in memory is the one that counts,
    // and saveFavorites writes it back.
    if (auto* settings = settingsFile())
    {
        const auto text = settings->getValue (favoritesKey).trim();
        int start = 0;

        // Each name ends with a semicolon. With "one;two;" the first end is 3, which gives "one"
        // and start 4; the next end is 7, which gives "two"; then no semicolon is left and the
        // loop stops. Text after the last semicolon is ignored.
        for (int end = text.indexOfChar (';'); end >= 0; end = text.indexOfChar (start, ';'))
        {
            favorites.add (text.substring (start, end));
            start = end + 1;
        }
    }
}

PresetImageList::~PresetImageList()
{
    // The fades run on tile parts, so they are stopped before those parts are deleted.
    animator.cancelAllAnimations (false);
    clearTiles();
}

bool PresetImageList::isLayersMode() const
{
    // Without a host the list behaves as in layers mode.
    return host == nullptr || host->isLayersMode();
}

bool PresetImageList::hasPicture() const
{
    // Without a host there is no picture, and then clicks and long presses do nothing.
    return host != nullptr && host->hasPreviewImage();
}

bool PresetImageList::isFavorite (const juce::String& name) const
{
    return favorites.contains (name);
}

//==============================================================================
juce::File PresetImageList::getEffectFolder (const juce::String& name)
{
    auto folder = getSxProductDataFolder().getChildFile ("EffectPresets");

    // Only outside layers mode does each effect family have its own subfolder; in layers mode all
    // families share the one folder.
    if (! isLayersMode() && familyName.isNotEmpty())
        folder = folder.getChildFile (familyName);

    return name.isNotEmpty() ? folder.getChildFile (name) : folder;
}

juce::File PresetImageList::getLayerFolder (const juce::String& name)
{
    auto folder = getSxProductDataFolder().getChildFile ("Layer_Presets");
    return name.isNotEmpty() ? folder.getChildFile (name) : folder;
}

juce::Array<juce::File> PresetImageList::listEffectPresetFiles (const juce::String& name)
{
    // The open end of the pattern takes in ".prel" files as well as ".pre"; isLayerPreset later
    // tells them apart.
    return listMatching (getEffectFolder (name), "*.pre*");
}

juce::Array<juce::File> PresetImageList::listEffectPresetPictures (const juce::String& name)
{
    return listMatching (getEffectFolder (name), "*.jpg");
}

juce::Array<juce::File> PresetImageList::listLayerPresetFiles (const juce::String& name)
{
    return listMatching (getLayerFolder (name), "*.pre");
}

juce::Array<juce::File> PresetImageList::listLayerPresetPictures (const juce::String& name)
{
    return listMatching (getLayerFolder (name), "*.jpg");
}

juce::Array<juce::File> PresetImageList::listAllPresetFiles()
{
    auto files = listEffectPresetFiles ({});

    if (isLayersMode())
        files.addArray (listLayerPresetFiles ({}));

    sortPresetFiles (files);
    return files;
}

bool PresetImageList::isLayerPreset (const juce::File& file) const
{
    // A preset counts as a layer preset by its extension or by its place in the layer folder. The
    // second test relies on layerPresetFiles, which rebuild fills before it builds the tiles.
    return file.getFileExtension().equalsIgnoreCase (".prel")
           || std::any_of (layerPresetFiles.begin(), layerPresetFiles.end(), [&] (const juce::File& f)
                           { return f.getFullPathName().equalsIgnoreCase (file.getFullPathName()); });
}

juce::Image PresetImageList::loadPreview (const juce::File& presetFile, const juce::Array<juce::File>& pictures)
{
    const auto name = presetFile.getFileNameWithoutExtension();

    for (const auto& picture : pictures)
    {
        if (picture.getFileNameWithoutExtension().equalsIgnoreCase (name))
        {
            auto image = PresetPreviews::loadPicture (picture);
            if (image.isValid())
                return image;
            // Only the first picture of that name is tried; if it cannot be loaded, the preview
            // embedded in the preset file is used.
            break;
        }
    }

    return PresetPreviews::loadEmbeddedPreview (presetFile);
}

//==============================================================================
void PresetImageList::clearTiles()
{
    // These are borrowed pointers into the component tree. They are emptied before the scroller is
    // deleted, so nothing that runs during the deletion can reach a dying tile through them.
    tileButtons.clear();
    deleteIcons.clear();
    favoriteButtons.clear();
    badges.clear();
    selectionFrame = nullptr;
    strip = nullptr;

    if (auto* old = std::exchange (scroller, nullptr))
        delete old; // deletes the strip and every tile part with it
}

// Reads the folders anew and replaces the scroller with everything in it, so any pointer to a tile
// part held from before is invalid afterwards. The file lists have to be complete before the first
// tile is built, because the tiles look up their picture and their badge in them.
void PresetImageList::rebuild()
{
    if (scroller != nullptr)
        animator.cancelAllAnimations (false);

    clearTiles();

    presetFiles = listEffectPresetFiles ({});
    layerPresetFiles.clear();

    if (isLayersMode())
    {
        layerPresetFiles = listLayerPresetFiles ({});
        presetFiles.addArray (layerPresetFiles);
    }

    sortPresetFiles (presetFiles);

    previewPictures = listEffectPresetPictures ({});
    if (isLayersMode())
        previewPictures.addArray (listLayerPresetPictures ({}));
    sortPresetFiles (previewPictures);

    scroller = new SxScroller ("ImageListScroller");
    scroller->horizontal = ! gridMode;
    // The list hears the mouse events of all components nested in the scroller; this is how a
    // press on a tile button reaches mouseDown, mouseDrag and mouseUp here.
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "0, 0, parent.width, parent.height");

    const int n = presetFiles.size();
    // With no presets there is an empty scroller and no strip, so code that uses strip has to
    // allow for null.
    if (n == 0)
        return;

    labelBand = 24;
    // In a grid 312 wide with 3 columns a tile is 300 / 3 - 5 = 95. In a strip 137 high it is 137
    // - 24 - 13 = 100, which leaves room for the name under it.
    tileSize = gridMode ? (float) (getWidth() - 12) / (float) juce::jmax (1, columns) - 5.0f
                        : (float) (getHeight() - 24 - 13);
    tileSize = juce::jmax (1.0f, tileSize); // a list not yet laid out still gets tiles

    auto* inside = new SxComponent ("insideComponent");
    strip = inside;
    // The width has to be right before the tiles are placed, since the loop below wraps by it. The
    // grid's height is provisional and is set again after the last tile.
    if (gridMode)
        inside->setSize (getWidth(), (int) ((float) n * tileSize * 2.0f));
    else
        inside->setSize ((int) ((float) n * tileSize + (float) n * 5.0f + 5.0f), getHeight());
    inside->setVisible (true);

    int x = 5, y = 5;
    // The first pass places the favourites, the second the rest, each in sorted order. The index
    // stays the position in presetFiles, so a tile's place on screen and its index can differ.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int index = 0; index < n; ++index)
        {
            if (isFavorite (presetFiles[index].getFileNameWithoutExtension()) != (pass == 0))
                continue;

            readEmbeddedPreview (index, x, y);
            x = (int) ((float) x + tileSize + 5.0f);

            // Wraps when the next tile would not fit. In a strip of 4 tiles of 100 the width is
            // 425: the tiles stand at 5, 110, 215 and 320, and only after the last one does x
            // reach 425 and wrap, so the strip stays a single row.
            if ((float) x + tileSize > (float) inside->getWidth())
            {
                x = 5;
                y = (int) ((float) y + tileSize + 5.0f);
            }
        }
    }

    if (! gridMode)
    {
        scroller->setScrollBarsShown (false, true);
        centreScrollerIfNarrower (getWidth() - 60);
    }
    else
    {
        scroller->setScrollBarsShown (true, false);
        inside->setSize (inside->getWidth(), (int) ((float) y + tileSize + 5.0f));
    }

    scroller->setScrollBarThickness (10);
    // From here on the scroller owns the strip and deletes it along with itself, which clearTiles
    // relies on.
    scroller->setViewedComponent (inside, true);
    inside->addMouseListener (scroller, true);

    // The flag serves one rebuild only: it lets the new tiles appear already in delete mode after
    // a preset was deleted.
    keepDeleteMode = false;
}

void PresetImageList::centreScrollerIfNarrower (int limit)
{
    if (strip == nullptr || scroller == nullptr)
        return;

    // A strip of 425 in a list 800 wide starts at 400 - 212.5 = 187.5, which centres it. The
    // height is written in as the scroller's present one, while the other branch follows the
    // parent in both directions.
    if (strip->getWidth() < limit)
        sxSetBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (strip->getWidth())
                                    + ", top + " + juce::String (scroller->getHeight()));
    else
        sxSetBounds (*scroller, "0, 0, parent.width, parent.height");
}

void PresetImageList::resized()
{
    SxComponent::resized();

    if (! gridMode && strip != nullptr)
        centreScrollerIfNarrower (getWidth());
}

// Builds the parts of one tile at x, y and adds them to the strip, which owns them. The order of
// adding is the stacking order: the shadow lies behind the preview, the icons in front of it.
// Needs strip, tileSize and the file lists as rebuild sets them.
void PresetImageList::readEmbeddedPreview (int index, int x, int y)
{
    auto& inside = *strip;
    const auto file = presetFiles[index];
    const auto name = file.getFileNameWithoutExtension();
    const int tile = (int) tileSize;

    auto* shadow = new juce::ImageComponent (juce::String());
    shadow->setImage (PresetPictures::tileShadow(), juce::RectanglePlacement::stretchToFit);
    // Six pixels larger than the preview, so the shadow shows at its right and lower edges.
    shadow->setBounds (x, y, tile + 6, tile + 6);
    shadow->setInterceptsMouseClicks (false, false);
    inside.addAndMakeVisible (shadow);

    auto* button = new PresetImageListButton (juce::String (index), file, this);
    button->setVisible (true);

    auto picture = loadPreview (file, previewPictures);
    // A preview rendered in this session takes precedence over the one on disk.
    if (const int cached = findCacheRecord (file); cached >= 0)
        picture = renderedCache[(size_t) cached].picture;

    showPicture (*button, picture, true, 0.9f);
    button->setBounds (x, y, tile, tile);
    button->addListener (this);
    button->setBufferedToImage (true);

    if (! gridMode)
    {
        auto* label = new juce::Label ("presetLabel", name);
        label->setFont (juce::Font (9.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (75, labelBand);
        // The centre is 12 below the tile, the middle of the 24 high label band.
        label->setCentrePosition (button->getX() + button->getWidth() / 2, y + tile + 12);
        label->setMinimumHorizontalScale (1.0f);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        inside.addAndMakeVisible (label);
        button->nameLabel = label;
    }

    inside.addAndMakeVisible (button);
    tileButtons.push_back (button);

    // There is one frame for the whole list, made along with the file at index 0. It starts hidden
    // and transparent; buttonClicked moves it onto the chosen tile.
    if (index == 0 && addSelectionFrame)
    {
        selectionFrame = new WhiteTurquoiseThickBorderComponent();
        selectionFrame->setName ("borderImageComp");
        selectionFrame->setBounds (x, y, tile, tile);
        selectionFrame->setInterceptsMouseClicks (false, false);
        selectionFrame->setAlpha (0.0f);
        inside.addChildComponent (selectionFrame);
    }

    auto* remove = new SxImageButton (juce::String (index));
    showPicture (*remove, PresetPictures::deleteIcon(), true, 1.0f);
    remove->setBounds ((int) ((float) button->getX() + tileSize * 0.05f), button->getY() + 2, 29, 29);
    remove->setAlpha (keepDeleteMode ? 1.0f : 0.0f);
    remove->addListener (this);
    remove->setTooltip ("Permanently deletes this preset");
    // An icon at opacity 0 would still catch clicks, so its clicks are switched together with its
    // opacity.
    remove->setInterceptsMouseClicks (keepDeleteMode, keepDeleteMode);
    inside.addAndMakeVisible (remove);
    deleteIcons.push_back (remove);

    const bool favorite = isFavorite (name);
    auto* heart = new SxImageButton (juce::String (index));
    showPicture (*heart, favoritePicture (favorite), true, 1.0f);
    heart->getProperties().set (favoriteProperty, favorite);
    heart->setBounds ((int) ((float) button->getX() + tileSize * 0.65f), (int) (button->getY() + 5), 23, 23);
    // Outside delete mode only the favourites show their heart. If delete mode was entered by the
    // remove button, a rebuilt heart stays hidden and takes no clicks.
    heart->setAlpha (! enteredFromRemoveButton && (keepDeleteMode || favorite) ? 1.0f : 0.0f);
    heart->addListener (this);
    heart->setTooltip ("Moves this preset to the beginning");
    const bool heartClicks = keepDeleteMode && ! enteredFromRemoveButton;
    heart->setInterceptsMouseClicks (heartClicks, heartClicks);
    inside.addAndMakeVisible (heart);
    favoriteButtons.push_back (heart);

    if (isLayerPreset (file))
    {
        auto* badge = new SxImageComponent (juce::String (index));
        badge->setImage (PresetPictures::layerBadge(), juce::RectanglePlacement::stretchToFit);
        // The badge sits in the same corner as the delete icon, so the two are shown in turn: one
        // fades in while the other fades out.
        badge->setBounds ((int) ((float) button->getX() + tileSize * 0.05f + 2.0f), button->getY() + 5, 23, 23);
        badge->setAlpha (keepDeleteMode ? 0.0f : 1.0f);
        badge->setInterceptsMouseClicks (false, false);
        inside.addAndMakeVisible (badge);
        badges.push_back (badge);
    }
}

//==============================================================================
int PresetImageList::findCacheRecord (const juce::File& presetFile) const
{
    for (size_t i = 0; i < renderedCache.size(); ++i)
        if (renderedCache[i].presetFile.getFullPathName().equalsIgnoreCase (presetFile.getFullPathName()))
            return (int) i;
    return -1;
}

void PresetImageList::cacheRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes& rendered)
{
    juce::Image picture;
    rendered.toJuceImage (picture);

    // One record per file: a newer rendering replaces the older one, so findCacheRecord has a
    // single match to find.
    if (const int index = findCacheRecord (presetFile); index >= 0)
        renderedCache[(size_t) index].picture = picture;
    else
        renderedCache.push_back ({ picture, presetFile });

    // Tiles already on screen get the picture at once; tiles built later find it in the cache.
    for (auto* button : tileButtons)
    {
        if (button->getPresetFile().getFullPathName().equalsIgnoreCase (presetFile.getFullPathName()))
        {
            button->setBufferedToImage (false);
            showPicture (*button, picture, false, 0.9f);
        }
    }
}

void PresetImageList::forgetRenderedPreview (const juce::File& presetFile)
{
    if (const int index = findCacheRecord (presetFile); index >= 0)
        renderedCache.erase (renderedCache.begin() + index);
}

//==============================================================================
bool PresetImageList::isInDeleteMode() const
{
    // With no tiles there is no icon to read the mode from, and the answer is false.
    if (deleteIcons.empty())
        return false;

    auto* first = deleteIcons.front();

    // During a fade the mode is the one the fade leads to.
    if (auto* task = animator.findTaskFor (first))
        return task->destAlpha != 0.0;

    return first->getAlpha() != 0.0f;
}

void PresetImageList::fadeTo (juce::Component* component, float alpha)
{
    // Already fully shown and not on its way out, so there is nothing to fade.
    if (alpha > 0.0f && component->isVisible() && component->getAlpha() == 1.0f && ! animator.isAnimating (component))
        return;

    // The selection frame is added invisible, and a fade would not show without this.
    component->setVisible (true);
    // The target bounds are the present ones, so only the opacity changes. A component that has to
    // move must be moved before this call, as buttonClicked does with the frame.
    animator.animateComponent (component, component->getBounds(), alpha, fadeMs, false, 1.0, 1.0, alpha > 0.0f ? 0 : 1);
}

void PresetImageList::leaveOverlay()
{
    if (auto* appHost = SxAppHost::getInstance())
        appHost->hideOverlay (this);
    else if (isCurrentlyModal())
        exitModalState (1);
}

// Switches delete mode on or off by fading the icons; isInDeleteMode gives the new answer as soon
// as the fades have started. Does nothing without tiles.
void PresetImageList::toggleDeleteMode()
{
    if (tileButtons.empty())
        return;

    // Read before any fade starts, since the fades below change the answer.
    const bool active = isInDeleteMode();
    // The press that caused the switch must not also count as a click when it is released.
    pressConsumed = true;

    if (active)
    {
        leaveOverlay();

        for (auto* icon : deleteIcons)
        {
            fadeTo (icon, 0.0f);
            icon->setInterceptsMouseClicks (false, false);
        }

        for (auto* badge : badges)
            fadeTo (badge, 1.0f);

        for (auto* heart : favoriteButtons)
        {
            heart->setInterceptsMouseClicks (false, false);
            // The favourites keep their heart on show after delete mode; only the others fade out.
            if (! (bool) heart->getProperties()[favoriteProperty])
                fadeTo (heart, 0.0f);
        }

        enteredFromRemoveButton = false;
        // The wait of 350 ms outlasts the 300 ms fades, so a rebuild for changed favourites comes
        // after they have ended.
        startTimer (afterDeleteModeTimer, afterDeleteModeMs);
        return;
    }

    if (auto* appHost = SxAppHost::getInstance())
        appHost->showOverlay (this, false);

    for (auto* icon : deleteIcons)
    {
        fadeTo (icon, 1.0f);
        icon->setInterceptsMouseClicks (true, true);
    }

    for (auto* badge : badges)
        fadeTo (badge, 0.0f);

    // After the remove button the hearts are left as they are, without clicks.
    if (! enteredFromRemoveButton && ! favoriteButtons.empty())
    {
        for (auto* heart : favoriteButtons)
        {
            fadeTo (heart, 1.0f);
            heart->setInterceptsMouseClicks (true, true);
        }
    }
}

void PresetImageList::endDeleteMode()
{
    if (isInDeleteMode())
        toggleDeleteMode();

    // The tiles keep showing the rendered pictures until the next rebuild, which then goes back to
    // the pictures on disk.
    renderedCache.clear();
    hideSelection();
}

bool PresetImageList::isSelectionShown() const
{
    return selectionFrame != nullptr && selectionFrame->getAlpha() > 0.0f;
}

void PresetImageList::hideSelection()
{
    if (selectionFrame != nullptr)
        fadeTo (selectionFrame, 0.0f);
}

void PresetImageList::saveFavorites()
{
    if (auto* settings = settingsFile())
    {
        juce::String text;
        // The semicolon after the last name is needed too: the constructor takes only names that
        // are followed by one.
        for (const auto& name : favorites)
            text << name << ";";

        settings->setValue (favoritesKey, text);
        settings->saveIfNeeded();
    }
}

//==============================================================================
void PresetImageList::buttonClicked (juce::Button* button)
{
    // A drag or a long press has already used up this press, so its release does not count as a
    // click.
    if (! hasPicture() || pressConsumed)
        return;

    // The name is the index given in readEmbeddedPreview. The range check also covers a list that
    // has become shorter.
    const int index = button->getName().getIntValue();
    if (index < 0 || index >= presetFiles.size())
        return;

    // A copy, because rebuild replaces presetFiles while the file is being handled.
    const auto file = presetFiles[index];
    const auto name = file.getFileNameWithoutExtension();
    const auto is = [button] (const auto& list)
    { return std::find (list.begin(), list.end(), button) != list.end(); };

    if (is (deleteIcons))
    {
        // If the file cannot be deleted, the preset keeps its tile, its heart and its pictures.
        if (! file.deleteFile())
            return;

        favorites.removeString (name);

        forgetRenderedPreview (file);

        if (callback != nullptr)
            callback->presetDeleted (file);

        // Runs before rebuild, while previewPictures still lists the deleted preset's pictures.
        for (const auto& picture : previewPictures)
            if (picture.getFileNameWithoutExtension().equalsIgnoreCase (name))
                picture.deleteFile();

        keepDeleteMode = true;
        // The clicked icon is about to go, so the release may never reach mouseUp. Without this
        // the long-press timer, still running, would take the press as held and switch the mode.
        pressed = false;
        rebuild(); // deletes the clicked icon: nothing of it may be used below

        // The last preset is gone and no icon is left to end the mode with, so the overlay is left
        // directly.
        if (tileButtons.empty())
            leaveOverlay();
        return;
    }

    if (is (favoriteButtons))
    {
        if (! isInDeleteMode())
            return;

        auto* heart = static_cast<SxImageButton*> (button);
        const bool nowFavorite = ! isFavorite (name);

        if (nowFavorite)
            favorites.add (name);
        else
            favorites.removeString (name);

        heart->getProperties().set (favoriteProperty, nowFavorite);
        showPicture (*heart, favoritePicture (nowFavorite), true, 1.0f);

        // The tiles stay in place for now, so they do not jump under the mouse; timerCallback
        // rebuilds them in the new order after delete mode ends.
        favoritesChanged = true;
        favoriteJustToggled = true;
        saveFavorites();

        if (tileButtons.empty())
            leaveOverlay();
        return;
    }

    // A click on a preview in delete mode ends the mode and still chooses the preset.
    if (isInDeleteMode())
        toggleDeleteMode();

    if (selectionFrame != nullptr)
    {
        selectionFrame->setTopLeftPosition (button->getPosition());
        selectionFrame->toFront (false);
        fadeTo (selectionFrame, 1.0f);
    }

    if (callback != nullptr)
        callback->presetChosen (file);
}

//==============================================================================
void PresetImageList::mouseDown (const juce::MouseEvent&)
{
    pressConsumed = false;
    pressed = true;
    // mouseUp compares with this to see whether the view was scrolled during the press.
    viewAtPress = scroller != nullptr ? scroller->getViewPosition() : juce::Point<int>();
    startTimer (longPressTimer, longPressMs);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& e)
{
    // A movement of up to 8 pixels still counts as a click; beyond that it is a drag, which
    // neither clicks nor starts a long press.
    if (e.getDistanceFromDragStart() > dragThreshold)
    {
        pressConsumed = true;
        pressed = false;
    }
}

// A button handles its own release first, so buttonClicked has already run when this is called.
// That is why the flags are tested there and only cleared here.
void PresetImageList::mouseUp (const juce::MouseEvent&)
{
    if (favoriteJustToggled)
    {
        // This path leaves pressed set, so the timer has to be stopped, or it would end delete
        // mode up to a second after the click on the heart.
        stopTimer (longPressTimer);
        favoriteJustToggled = false;
        return;
    }

    if (pressConsumed)
    {
        pressConsumed = false;
        pressed = false;
        return;
    }

    pressed = false;
    const bool scrolled = scroller != nullptr && scroller->getViewPosition() != viewAtPress;

    // A plain release in delete mode, one that neither dragged nor scrolled, ends the mode.
    if (host != nullptr && host->canvasShowsPicture() && isInDeleteMode() && ! scrolled)
        toggleDeleteMode();
}

void PresetImageList::timerCallback (int timerID)
{
    // The timers repeat by themselves; stopping here makes each start fire once.
    stopTimer (timerID);

    if (timerID == longPressTimer)
    {
        // The timer keeps running after a short click, so pressed tells whether the button is
        // still held. A new press restarts the timer and gets its full second.
        if (hasPicture() && pressed)
        {
            pressConsumed = true;
            pressed = false;
            toggleDeleteMode();
        }
    }
    else if (timerID == afterDeleteModeTimer)
    {
        if (favoritesChanged)
            rebuild();
    }
}
