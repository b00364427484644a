// The name Save Image proposes in the program a user runs: the document's
// own, the photo it was started from; a photo added on top of it as a layer
// (and taken back again) does not rename the document.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
// The name in the save dialog's name box, once the dialog shows; the dialog
// is closed again (Escape). Empty (and a failure) when no dialog shows.
juce::String proposedName (Hand& hand)
{
    auto& run = hand.program();
    const juce::String title ("Save Image Location");
    const auto nameBoxOf = [&] (const ScreenMap& m) -> const ScreenItem*
    {
        const auto* dialog = windowTitled (m, title);
        if (dialog == nullptr)
            return nullptr;
        juce::String folderBox;
        for (const auto* item : m.inside (*dialog))
            if (item->name == "path")
                folderBox = item->path + ".";
        for (const auto* item : m.inside (*dialog))
            if (item->role == "editableText" && (folderBox.isEmpty() || ! item->path.startsWith (folderBox)))
                return item;
        return nullptr;
    };
    if (! hand.key ("ctrl+s"))
        return {};
    // The box has the name once its dialog has the keyboard.
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* box = nameBoxOf (m);
        return box != nullptr && box->hasFocus() && box->text.isNotEmpty();
    });
    if (! map)
    {
        ADD_FAILURE() << "the save dialog did not show with a name";
        return {};
    }
    const auto name = nameBoxOf (*map)->text;
    EXPECT_TRUE (hand.key ("Escape"));
    EXPECT_TRUE (run.waitForScreen ([&] (const ScreenMap& m) { return windowTitled (m, title) == nullptr; }));
    EXPECT_TRUE (run.waitUntilIdle());
    return name;
}

class SaveImageName : public StartedOnAPhoto
{
};

TEST_F (SaveImageName, IsTheDocumentsOwnAfterAPhotoIsAddedAndTakenBack)
{
    const auto other = writePhoto (user.pictures().getChildFile ("other.png"), 160, 120);
    ASSERT_TRUE (chooseFromList (*hand, "getPhotoButton", "Open Image"));
    ASSERT_TRUE (giveFileDialog (*hand, "Image Selection", other));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "other | Background"; }));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto map = run->screen();
    ASSERT_TRUE (map && map->named ("GenericAppDocument"));
    hand->moveTo (map->named ("GenericAppDocument")->bounds.getCentre());

    EXPECT_EQ (proposedName (*hand), "photo.jpg") << "with the added photo's layer";

    ASSERT_TRUE (hand->key ("ctrl+z"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return layerRowNames (m) == "Background"; }));
    ASSERT_TRUE (run->waitUntilIdle());
    EXPECT_EQ (proposedName (*hand), "photo.jpg") << "after the added photo's layer was undone";
}
} // namespace
} // namespace lumetra::e2e
