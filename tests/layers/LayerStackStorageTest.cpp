#include "tests/layers/LayerTestSupport.h"
#include "layers/stack/LayerStorage.h"
#include "layers/stack/UnknownLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace layertest;

namespace
{
// A stack of three user layers with distinct settings: paper, tape, text.
struct ThreeLayers : Stack
{
    ThreeLayers() : Stack ({})
    {
        registerStubPrototypes();
        const char* names[] = { LayerClassNames::paper, LayerClassNames::tape, LayerClassNames::text };
        for (int i = 0; i < 3; ++i)
        {
            auto l = std::make_unique<StubLayer> (names[i], i == 1);
            l->value = 10 * (i + 1);
            l->name = juce::String ("Layer ") + juce::String (i + 1);
            l->colour = SxPixel::makeWord ((uint8_t) (60 + i), 1, 2, 3);
            l->setCallback (&callback);
            stubs.push_back (&lumetra::test::appendToStack (manager, std::move (l)));
        }
        stubs[2]->setVisible (false);
        manager.selectLayer (stubs[1], true);
    }
};

StubLayer* stubAt (const LayerManager& m, int position) { return static_cast<StubLayer*> (m.getLayer (position)); }

SxPropertySet snapshotOf (LayerManager& m)
{
    SxPropertySet set;
    m.writeToPropertySet (set, LayerSaveOptions::memory());
    if (m.getSelectedLayers().size() == 1)
        setPropertyInt (set, "ActiveUndoLayer", m.getSelectedLayerIndex());
    return set;
}
} // namespace

TEST (LayerStackStorage, PhotoAloneWritesTwoKeys)
{
    Stack s ({});
    for (auto options : { LayerSaveOptions::memory(), LayerSaveOptions::text() })
    {
        SxPropertySet set;
        s.manager.writeToPropertySet (set, options);
        EXPECT_EQ (set.getAllProperties().getAllKeys(), (juce::StringArray { "LayerCount", "SelectedLayer" }));
        EXPECT_EQ (set.getValue ("LayerCount"), "0");
        EXPECT_EQ (set.getValue ("SelectedLayer"), "0");
        EXPECT_TRUE (set.getChildSetNames().isEmpty());
    }
}

TEST (LayerStackStorage, RoundTripInBothForms)
{
    for (bool inMemory : { true, false })
    {
        SCOPED_TRACE (inMemory ? "in memory" : "text");
        const auto options = inMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text();

        ThreeLayers source;
        SxPropertySet set;
        source.manager.writeToPropertySet (set, options);

        EXPECT_EQ (set.getValue ("LayerCount"), "3");
        EXPECT_EQ (set.getValue ("SelectedLayer"), "2");
        EXPECT_EQ (set.getValue ("ClassName1"), "Ripify");
        EXPECT_EQ (set.getValue ("ClassName2"), "TapeEffect");
        EXPECT_EQ (set.getValue ("ClassName3"), "RipTextLayer");
        EXPECT_EQ (set.getValue ("SubLayerCount2"), "0");
        if (inMemory)
        {
            EXPECT_EQ (set.getChildSetNames(),
                       (juce::StringArray { "EffectDictionary1", "EffectDictionary2", "EffectDictionary3" }));
            EXPECT_FALSE (set.containsKey ("EffectDictionary1"));
        }
        else
        {
            EXPECT_TRUE (set.getChildSetNames().isEmpty());
            EXPECT_TRUE (set.getValue ("EffectDictionary1").contains ("<plist"));
        }

        // Read into a stack that holds something else.
        Stack target (layersOf ("TT"));
        const int live = StubLayer::liveCount();
        target.manager.readFromPropertySet (set, &target.callback, options);
        EXPECT_EQ (StubLayer::liveCount(), live + 1); // two deleted, three made

        ASSERT_EQ (target.manager.getNumLayers(), 4);
        EXPECT_EQ (target.manager.getLayer (0), target.photo);
        for (int i = 1; i <= 3; ++i)
        {
            auto* original = source.stubs[(size_t) i - 1];
            auto* loaded = stubAt (target.manager, i);
            EXPECT_EQ (loaded->getClassName(), original->getClassName());
            EXPECT_EQ (loaded->value, original->value);
            EXPECT_EQ (loaded->name, original->name);
            EXPECT_EQ (loaded->colour, original->colour);
            EXPECT_EQ (loaded->isVisible(), original->isVisible());
            EXPECT_EQ (loaded->dependsOnLayersBelow(), original->dependsOnLayersBelow());
            EXPECT_EQ (loaded->getManager(), &target.manager);
            EXPECT_EQ (loaded->getCallback(), &target.callback);
            EXPECT_TRUE (loaded->needsRender());
        }
        EXPECT_EQ (target.manager.getSelectedLayerIndex(), 2);
        EXPECT_EQ (target.callback.renderRequests, 1);

        // Written again, the stack gives the same set.
        SxPropertySet again;
        target.manager.writeToPropertySet (again, options);
        EXPECT_EQ (again.getAllProperties(), set.getAllProperties());
    }
}

TEST (LayerStackStorage, ReaderGivenTheOtherFormFindsNoDictionaries)
{
    for (bool writtenInMemory : { true, false })
    {
        ThreeLayers source;
        SxPropertySet set;
        source.manager.writeToPropertySet (set, writtenInMemory ? LayerSaveOptions::memory() : LayerSaveOptions::text());

        Stack target ({});
        target.manager.readFromPropertySet (set, &target.callback,
                                            writtenInMemory ? LayerSaveOptions::text() : LayerSaveOptions::memory());
        ASSERT_EQ (target.manager.getNumLayers(), 4);
        for (int i = 1; i <= 3; ++i)
        {
            EXPECT_EQ (stubAt (target.manager, i)->value, 0);
            EXPECT_EQ (stubAt (target.manager, i)->name, "");
        }
    }
}

// A class no prototype knows (a newer program's layer, or a name damaged in
// its letter case) keeps its place as a stand-in that shows the picture
// below, and the next save writes its entry back as it was read.
TEST (LayerStackStorage, AnUnknownClassIsKeptAndWrittenBackUnchanged)
{
    ThreeLayers source;
    for (auto options : { LayerSaveOptions::text(), LayerSaveOptions::memory() })
    {
        SxPropertySet set;
        source.manager.writeToPropertySet (set, options);
        set.setValue ("ClassName2", "Tapeeffect"); // letter case matters

        Stack target ({});
        target.manager.readFromPropertySet (set, &target.callback, options);
        ASSERT_EQ (target.manager.getNumLayers(), 4);
        EXPECT_EQ (stubAt (target.manager, 1)->value, 10);
        EXPECT_EQ (stubAt (target.manager, 3)->value, 30);
        EXPECT_EQ (stubAt (target.manager, 3)->getClassName(), "RipTextLayer");
        auto* unknown = dynamic_cast<UnknownLayer*> (target.manager.getLayer (2));
        ASSERT_NE (unknown, nullptr);
        EXPECT_EQ (unknown->getClassName(), "Tapeeffect");
        EXPECT_EQ (unknown->getDisplayName(), "Layer 2");
        juce::StringArray names;
        EXPECT_EQ (countUnknownLayers (target.manager, &names), 1);
        EXPECT_EQ (names, juce::StringArray { "Tapeeffect" });

        SxPropertySet again;
        target.manager.writeToPropertySet (again, options);
        EXPECT_EQ (again.getValue ("ClassName2"), "Tapeeffect");
        if (options.inMemory)
            EXPECT_TRUE (haveSameContent (again.getChildSet ("EffectDictionary2"), set.getChildSet ("EffectDictionary2")));
        else
            EXPECT_EQ (again.getValue ("EffectDictionary2"), set.getValue ("EffectDictionary2"));

        // It passes the picture below through.
        auto below = sxMakeRef<SxImageRgbaBytes> (4, 3);
        below->fill (SxPixel::makeWord (255, 9, 8, 7));
        LayerRenderParams params;
        params.imageSoFar = below.get();
        params.bounds = SxFloatRect (0, 0, 3, 2);
        auto* out = unknown->renderIfNeeded (params);
        ASSERT_NE (out, nullptr);
        EXPECT_EQ (out->data[5].toWord(), below->data[5].toWord());
    }
}

// The text an unknown layer was read from (here in a form the program's XML
// writer does not give: raw UTF-8, no count keys) comes back as it was, also
// after an undo state rebuilt the stack, until the user renames the layer.
TEST (LayerStackStorage, AnUnknownLayersTextComesBackUntilTheLayerChanges)
{
    const auto block = juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict><key>layerName"
                                               "</key><string>Fold caf\xc3\xa9</string><key>angle</key><string>37.5"
                                               "</string></dict></plist>");
    SxPropertySet file;
    setPropertyInt (file, "LayerCount", 1);
    setPropertyInt (file, "SelectedLayer", 1);
    setPropertyString (file, "ClassName1", "FutureLayerX");
    setPropertyString (file, "EffectDictionary1", block);
    setPropertyInt (file, "SubLayerCount1", 0);

    struct Case
    {
        const char* what;
        bool throughUndoState;
        const char* newName;
    };
    const Case cases[] = {
        { "read and written", false, nullptr },
        { "through an undo state", true, nullptr },
        { "renamed", false, "Glitter" },
        { "renamed, through an undo state", true, "Glitter" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Stack s ({});
        s.manager.readFromPropertySet (file, &s.callback, LayerSaveOptions::text());
        ASSERT_NE (dynamic_cast<UnknownLayer*> (s.manager.getLayer (1)), nullptr);
        if (k.newName != nullptr)
            s.manager.getLayer (1)->name = k.newName;

        if (k.throughUndoState)
        {
            SxPropertySet undoState;
            s.manager.writeToPropertySet (undoState, LayerSaveOptions::memory());
            s.manager.removeAllLayers (false, true);
            s.manager.readFromPropertySet (undoState, &s.callback, LayerSaveOptions::memory());
        }

        SxPropertySet saved;
        s.manager.writeToPropertySet (saved, LayerSaveOptions::text());
        const auto written = createPropertySetFromXmlValue (saved, "EffectDictionary1");
        EXPECT_EQ (written.getValue ("angle"), "37.5");
        if (k.newName == nullptr)
        {
            EXPECT_EQ (saved.getValue ("EffectDictionary1"), block);
        }
        else
        {
            EXPECT_EQ (written.getValue ("layerName"), k.newName);
        }
    }
}

TEST (LayerStackStorage, SelectionAfterARebuild)
{
    struct Case
    {
        const char* stored;
        int selected;
    };

    const Case cases[] = { { "0", 3 }, { "-4", 3 }, { "9", 3 }, { "1", 1 }, { "2", 2 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        ThreeLayers source;
        SxPropertySet set;
        source.manager.writeToPropertySet (set, LayerSaveOptions::text());
        set.setValue ("SelectedLayer", c.stored);

        Stack target ({});
        target.manager.readFromPropertySet (set, &target.callback, LayerSaveOptions::text());
        EXPECT_EQ (target.manager.getSelectedLayers(), (std::vector<Layer*> { target.manager.getLayer (c.selected) }));
    }
}

TEST (LayerStackStorage, SubLayersTravelAsXmlText)
{
    for (auto options : { LayerSaveOptions::memory(), LayerSaveOptions::text() })
    {
        ThreeLayers source;
        auto sub = std::make_unique<StubLayer> (LayerClassNames::creaseSubLayer, true);
        sub->value = 99;
        sub->setParent (source.stubs[0]);
        source.stubs[0]->addSubLayer (sub.release());
        source.stubs[0]->addSubLayer (new StubLayer ("Unregistered", true));

        SxPropertySet set;
        source.manager.writeToPropertySet (set, options);
        EXPECT_EQ (set.getValue ("SubLayerCount1"), "2");
        EXPECT_EQ (set.getValue ("SubLayerClassName1Sub0"), "CreaseSubLayer");
        EXPECT_TRUE (set.getValue ("SubLayerEffectDictionary1Sub0").contains ("<plist"));

        Stack target ({});
        target.manager.readFromPropertySet (set, &target.callback, options);
        auto* first = target.manager.getLayer (1);
        ASSERT_EQ (first->getNumSubLayers(), 2);
        auto* loaded = static_cast<StubLayer*> (first->getSubLayers()[0]);
        EXPECT_EQ (loaded->value, 99);
        EXPECT_EQ (loaded->getParent(), first);
        EXPECT_EQ (loaded->getManager(), &target.manager);

        // A class no prototype knows is kept, and written back as it was.
        auto* kept = dynamic_cast<UnknownLayer*> (first->getSubLayers()[1]);
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->getParent(), first);
        EXPECT_EQ (countUnknownLayers (target.manager), 1);
        SxPropertySet again;
        target.manager.writeToPropertySet (again, options);
        EXPECT_EQ (again.getValue ("SubLayerClassName1Sub1"), "Unregistered");
        EXPECT_EQ (again.getValue ("SubLayerEffectDictionary1Sub1"), set.getValue ("SubLayerEffectDictionary1Sub1"));

        // Without its dictionary a sub-layer is dropped.
        set.removeValue ("SubLayerEffectDictionary1Sub0");
        set.removeValue ("SubLayerEffectDictionary1Sub1");
        Stack other ({});
        other.manager.readFromPropertySet (set, &other.callback, options);
        EXPECT_EQ (other.manager.getLayer (1)->getNumSubLayers(), 0);
    }
}

//==============================================================================
// Undo between states of the same stack shape.
TEST (LayerStackStorage, UndoWithTheSameShapeReloadsOnlyTheActiveLayer)
{
    ThreeLayers s;
    s.stubs[2]->setVisible (true);
    const auto before = snapshotOf (s.manager); // layer 2 selected and active

    s.stubs[1]->value = 555;
    snapshotOf (s.manager); // the snapshot of that change
    s.manager.renderComposite (s.callback.previewRequest());
    std::vector<SxImageRgbaBytes*> outputs;
    for (auto* l : s.stubs)
    {
        outputs.push_back (l->getOutputImage());
        l->loads = 0;
    }
    s.resetCounts();

    s.manager.readFromPropertySet (before, &s.callback, LayerSaveOptions::memory());

    // The same objects; only the active layer loaded again.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ (s.manager.getLayer (i), s.stubs[(size_t) i - 1]);
    EXPECT_EQ (s.stubs[0]->loads, 0);
    EXPECT_EQ (s.stubs[1]->loads, 1);
    EXPECT_EQ (s.stubs[2]->loads, 0);
    EXPECT_EQ (s.stubs[1]->value, 20);
    EXPECT_EQ (s.callback.renderRequests, 1);

    // Only the reloaded layer and the dependent layers above it render.
    s.manager.renderComposite (s.callback.previewRequest());
    EXPECT_EQ (s.renderCounts(), (std::vector<int> { 0, 1, 0 }));
    EXPECT_EQ (s.stubs[0]->getOutputImage(), outputs[0]);
    EXPECT_EQ (s.stubs[2]->getOutputImage(), outputs[2]);
}

// A change reported while another layer was selected (a visibility toggle in
// the layers panel, say) is undone too: no layer is left in a state the
// snapshot does not describe.
TEST (LayerStackStorage, UndoReloadsEveryLayerThatDiffersFromItsSnapshot)
{
    ThreeLayers s;
    s.manager.selectLayer (s.stubs[0], true);
    const auto first = snapshotOf (s.manager); // active: layer 1

    s.stubs[2]->setVisible (true); // layer 3 changes while layer 1 is selected
    s.stubs[2]->value = 31;
    const auto second = snapshotOf (s.manager);
    ASSERT_EQ (second.getValue ("ActiveUndoLayer"), "1");

    for (auto* l : s.stubs)
        l->loads = 0;

    s.manager.readFromPropertySet (first, &s.callback, LayerSaveOptions::memory());
    EXPECT_EQ (s.manager.getLayer (3), s.stubs[2]); // no rebuild
    EXPECT_FALSE (s.stubs[2]->isVisible());
    EXPECT_EQ (s.stubs[2]->value, 30);
    EXPECT_EQ (s.stubs[2]->loads, 1);
    EXPECT_EQ (s.stubs[1]->loads, 0); // unchanged: keeps its cache

    // And forward again.
    s.manager.readFromPropertySet (second, &s.callback, LayerSaveOptions::memory());
    EXPECT_TRUE (s.stubs[2]->isVisible());
    EXPECT_EQ (s.stubs[2]->value, 31);
    EXPECT_EQ (s.stubs[1]->loads, 0);
}

// Undo and redo to a state of another shape (a layer added, removed or
// moved since, a class or a selection that differs, sub-layers that
// differ) once rebuilt every layer, and every layer rendered again: at 310
// layers a step took 20 s and each rebuild's pictures came on top of the
// old ones'. A layer the state holds unchanged is kept with what it
// rendered; only the layer the step concerns and the ones that differ are
// made anew, and only from the first layer not where it was do layers
// render again. The stack ends as a rebuild from the state leaves it: the
// same stored form, selection and picture.
TEST (LayerStackStorage, UndoToAnotherShapeKeepsTheUnchangedLayersAndEndsAsARebuild)
{
    struct Case
    {
        const char* what;
        // Changes the stack after the state was taken (or the state itself).
        std::function<void (Stack&, SxPropertySet& state)> edit;
        // Which of the five layers, bottom to top, are kept where they were.
        std::vector<bool> kept;
        // The renders of the five layers' objects in the first composite
        // after (-1: the object is gone).
        std::vector<int> renders;
    };
    const Case cases[] = {
        { "a layer added on top", [] (Stack& s, SxPropertySet&) { s.manager.appendLayer (makeTape()); },
          { true, true, true, true, false }, { 0, 0, 0, 0, -1 } },
        { "a layer removed from the middle", [] (Stack& s, SxPropertySet&) { s.manager.deleteLayer (s.stubs[1]); },
          { true, false, true, true, false }, { 0, -1, 0, 1, -1 } },
        { "the lowest layer moved to the top",
          [] (Stack& s, SxPropertySet&) { s.manager.appendLayer (s.manager.removeLayer (s.stubs[0])); },
          { true, true, true, true, false }, { 1, 1, 0, 1, -1 } },
        { "a class that differs", [] (Stack&, SxPropertySet& state) { state.setValue ("ClassName3", "RipShapeLayer"); },
          { true, true, false, true, false }, { 0, 0, -1, 1, -1 } },
        { "sub-layers that differ",
          [] (Stack& s, SxPropertySet&)
          {
              auto sub = std::make_unique<StubLayer> (LayerClassNames::creaseSubLayer, true);
              sub->setParent (s.stubs[2]);
              s.stubs[2]->addSubLayer (sub.release());
          },
          { true, true, false, true, false }, { 0, 0, -1, 1, -1 } },
        { "another layer selected", [] (Stack&, SxPropertySet& state) { state.setValue ("SelectedLayer", "2"); },
          { true, true, true, true, false }, { 0, 0, 0, 0, -1 } },
        { "no layer the step concerns", [] (Stack&, SxPropertySet& state) { state.removeValue ("ActiveUndoLayer"); },
          { true, true, true, true, true }, { 0, 0, 0, 0, 0 } },
    };

    registerStubPrototypes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Stack s (layersOf ("PTPTP"));
        for (size_t i = 0; i < s.stubs.size(); ++i)
            s.stubs[i]->value = 10 * ((int) i + 1);
        s.manager.selectLayer (s.stubs[4], true);
        s.settle();
        auto state = snapshotOf (s.manager);
        std::vector<int> serials;
        std::vector<SxImageRgbaBytes*> outputs;
        for (auto* l : s.stubs)
        {
            serials.push_back (l->serial);
            outputs.push_back (l->getOutputImage());
            l->loads = 0;
        }
        c.edit (s, state);
        snapshotOf (s.manager); // the edit's own undo step

        // The layers that go are gone before their replacements are made.
        StubLayer::lifeEvents().clear();
        s.manager.readFromPropertySet (state, &s.callback, LayerSaveOptions::memory());
        const auto& events = StubLayer::lifeEvents();
        const auto firstMade = std::find_if (events.begin(), events.end(), [] (int e) { return e > 0; });
        EXPECT_TRUE (std::none_of (firstMade, events.end(), [] (int e) { return e < 0; }));

        // What a rebuild of every layer from the state gives.
        Stack rebuilt ({});
        rebuilt.manager.readFromPropertySet (state, &rebuilt.callback, LayerSaveOptions::memory());
        ASSERT_EQ (s.manager.getNumLayers(), rebuilt.manager.getNumLayers());
        const auto after = snapshotOf (s.manager);
        const auto expected = snapshotOf (rebuilt.manager);
        for (int i = 1; i < s.manager.getNumLayers(); ++i)
        {
            const juce::String n (i);
            EXPECT_TRUE (haveSameContent (after.getChildSet ("EffectDictionary" + n), expected.getChildSet ("EffectDictionary" + n)))
                << i;
            EXPECT_EQ (after.getValue ("ClassName" + n), expected.getValue ("ClassName" + n));
            EXPECT_EQ (after.getValue ("SubLayerCount" + n), expected.getValue ("SubLayerCount" + n));
        }
        EXPECT_EQ (s.manager.getSelectedLayerIndex(), rebuilt.manager.getSelectedLayerIndex());
        EXPECT_EQ (s.manager.getSelectedLayers().size(), 1u);
        EXPECT_EQ (s.callback.renderRequests, 1);

        // The layer objects by their serials: where each is now, if anywhere.
        const auto find = [&s] (int serial) -> StubLayer*
        {
            for (int i = 1; i < s.manager.getNumLayers(); ++i)
                if (auto* l = stubAt (s.manager, i); l->serial == serial)
                    return l;
            return nullptr;
        };
        for (size_t i = 0; i < serials.size(); ++i)
        {
            auto* l = find (serials[i]);
            EXPECT_EQ (l != nullptr && s.manager.findLayer (l) == (int) i + 1 && l->loads == 0, c.kept[i]) << "layer " << i + 1;
            EXPECT_EQ (l == nullptr, c.renders[i] < 0) << "layer " << i + 1;
            if (l != nullptr)
                l->renders = 0;
        }

        const auto composed = s.manager.renderComposite (s.callback.previewRequest());
        const auto wanted = rebuilt.manager.renderComposite (rebuilt.callback.previewRequest());
        ASSERT_NE (composed, nullptr);
        ASSERT_NE (wanted, nullptr);
        EXPECT_TRUE (samePicture (*composed, *wanted));
        for (size_t i = 0; i < serials.size(); ++i)
            if (auto* l = find (serials[i]))
            {
                EXPECT_EQ (l->renders, c.renders[i]) << "layer " << i + 1;
                if (c.renders[i] == 0)
                {
                    EXPECT_EQ (l->getOutputImage(), outputs[i]) << "layer " << i + 1;
                }
            }
    }
}

// Redo after undo over a change of shape gives the state the change made,
// with the layers the change left alone kept through both steps.
TEST (LayerStackStorage, RedoAfterUndoOfARemovedLayerKeepsTheOthers)
{
    registerStubPrototypes();
    Stack s (layersOf ("PTPP"));
    s.manager.selectLayer (s.stubs[3], true);
    s.settle();
    // The undo may make the fourth layer anew: its value is compared, not
    // the layer.
    const int fourthValue = s.stubs[3]->value;
    const auto withAll = snapshotOf (s.manager);
    s.manager.deleteLayer (s.stubs[2]);
    s.manager.selectLayer (s.stubs[3], true);
    const auto withoutThird = snapshotOf (s.manager);

    s.manager.readFromPropertySet (withAll, &s.callback, LayerSaveOptions::memory());
    ASSERT_EQ (s.manager.getNumLayers(), 5);
    EXPECT_EQ (s.manager.getLayer (1), s.stubs[0]);
    EXPECT_EQ (s.manager.getLayer (2), s.stubs[1]);
    s.manager.renderComposite (s.callback.previewRequest());

    s.manager.readFromPropertySet (withoutThird, &s.callback, LayerSaveOptions::memory());
    ASSERT_EQ (s.manager.getNumLayers(), 4);
    EXPECT_EQ (s.manager.getLayer (1), s.stubs[0]);
    EXPECT_EQ (s.manager.getLayer (2), s.stubs[1]);
    EXPECT_EQ (stubAt (s.manager, 3)->value, fourthValue);
    EXPECT_EQ (s.manager.getSelectedLayerIndex(), 3);
}

//==============================================================================
TEST (LayerStackStorage, LayerPresetOfSelectedLayers)
{
    registerStubPrototypes();
    Stack s (layersOf ("PTPT"));
    for (int i = 0; i < 4; ++i)
        s.stubs[(size_t) i]->value = i + 1;
    s.manager.selectLayer (s.stubs[1], true);
    s.manager.selectLayer (s.stubs[3], false);

    SxPropertySet preset;
    s.manager.writeLayerPreset (preset);
    EXPECT_EQ (preset.getValue ("LayerCount"), "2");
    EXPECT_FALSE (preset.containsKey ("SelectedLayer"));
    EXPECT_EQ (preset.getValue ("ClassName0"), "TapeEffect");
    EXPECT_EQ (preset.getValue ("ClassName1"), "TapeEffect");
    EXPECT_FALSE (preset.containsKey ("ClassName2"));
    EXPECT_EQ (preset.getValue ("SubLayerCount1"), "0");
    EXPECT_TRUE (preset.getChildSetNames().isEmpty());

    Stack target (layersOf ("P"));
    EXPECT_TRUE (target.manager.addLayersFromPreset (preset, &target.callback));
    ASSERT_EQ (target.manager.getNumLayers(), 4);
    EXPECT_EQ (stubAt (target.manager, 2)->value, 2);
    EXPECT_EQ (stubAt (target.manager, 3)->value, 4);
    EXPECT_EQ (stubAt (target.manager, 3)->getCallback(), &target.callback);
    EXPECT_EQ (target.manager.getSelectedLayers(), (std::vector<Layer*> { target.manager.getLayer (3) }));
    EXPECT_EQ (target.callback.renderRequests, 1);

    // A limit on the number of user layers refuses what would exceed it.
    target.manager.maxLayerCount = 4;
    EXPECT_FALSE (target.manager.addLayersFromPreset (preset, &target.callback));
    EXPECT_EQ (target.manager.getNumLayers(), 4);
    target.manager.maxLayerCount = 5;
    EXPECT_TRUE (target.manager.addLayersFromPreset (preset, &target.callback));
    EXPECT_EQ (target.manager.getNumLayers(), 6);
}

TEST (LayerStackStorage, PresetEntriesWithoutDictionaryOrWithNoLayers)
{
    registerStubPrototypes();
    SxPropertySet preset;
    setPropertyInt (preset, "LayerCount", 2);
    setPropertyString (preset, "ClassName0", "RipObjectLayer");
    setPropertyString (preset, "ClassName1", "NoSuchLayer");

    Stack target (layersOf ("P"));
    target.stubs[0]->setSelected (true);
    EXPECT_TRUE (target.manager.addLayersFromPreset (preset, &target.callback));
    ASSERT_EQ (target.manager.getNumLayers(), 4); // the unknown class kept in its place
    EXPECT_EQ (stubAt (target.manager, 2)->getClassName(), "RipObjectLayer");
    EXPECT_EQ (stubAt (target.manager, 2)->loads, 0); // as constructed
    EXPECT_EQ (target.manager.getLayer (3)->getClassName(), "NoSuchLayer");
    EXPECT_FALSE (target.stubs[0]->isSelected());

    SxPropertySet empty;
    setPropertyInt (empty, "LayerCount", 0);
    target.callback.renderRequests = 0;
    target.manager.selectLayer (nullptr, true);
    EXPECT_TRUE (target.manager.addLayersFromPreset (empty, &target.callback));
    EXPECT_EQ (target.manager.getNumLayers(), 4);
    EXPECT_TRUE (target.manager.getLayer (3)->isSelected());
    EXPECT_EQ (target.callback.renderRequests, 1);
}

// Crafted counts: a reader allocates nothing for entries the set cannot
// hold and returns at once.
TEST (LayerStackStorage, CraftedCountsAreBounded)
{
    registerStubPrototypes();
    SxPropertySet set;
    setPropertyInt (set, "LayerCount", 2147483647);
    setPropertyString (set, "ClassName1", "Ripify");
    setPropertyInt (set, "SubLayerCount1", 2147483647);
    setPropertyString (set, "SubLayerClassName1Sub0", "CreaseSubLayer");

    for (auto options : { LayerSaveOptions::memory(), LayerSaveOptions::text() })
    {
        Stack target ({});
        target.manager.readFromPropertySet (set, &target.callback, options);
        EXPECT_EQ (target.manager.getNumLayers(), 2);
        EXPECT_EQ (target.manager.getLayer (1)->getNumSubLayers(), 0);
    }

    Stack target ({});
    EXPECT_TRUE (target.manager.addLayersFromPreset (set, &target.callback));
    EXPECT_EQ (target.manager.getNumLayers(), 2); // entry 0 has no class; entry 1 is there
}
