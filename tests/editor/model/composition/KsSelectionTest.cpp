/*
 * Checks KsSelection's setters and signals: each setter emits one of three signals, and a handler
 * that reads the selection back from inside it already sees the new values. clear and
 * setCurTimeSilently change the state without emitting anything, and getInstance returns one
 * object across threads.
 */
#include "KsCompEffect.h"
#include "KsSelection.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <future>

namespace {

// What a receiver sees when it reads the selection back from inside its handler.
struct Seen
{
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType obj = IKsSelection::SelObject_None;
    IKsSelection::SelUIType ui = IKsSelection::SelUI_None;
    uint64_t time = 0;
    int calls = 0;
};

// All three signals call this, so calls counts the signals received in total.
void readBack(KsSelection &selection, Seen &seen)
{
    selection.getSelection(&seen.item, &seen.obj, &seen.ui);
    seen.time = selection.getCurTime();
    ++seen.calls;
}

} // namespace

TEST(editor_composition_KsSelection, storesBeforeItEmits)
{
    KsSelection selection;
    auto item = std::shared_ptr<IKsSerializeItem>(std::make_shared<KsCompEffect>());
    Seen seen;
    // All three handlers share one Seen, so each setter below must raise calls by exactly one,
    // which means one signal and not several.
    QObject::connect(&selection, &KsSelection::sgnlSelectionChanged, [&] { readBack(selection, seen); });
    QObject::connect(&selection, &KsSelection::sgnlSelObjChanged, [&] { readBack(selection, seen); });
    QObject::connect(&selection, &KsSelection::sgnlCurTimeChanged, [&] { readBack(selection, seen); });

    selection.setSelection(item, IKsSelection::SelObject_Clip, IKsSelection::SelUI_Preview);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.item, item);
    EXPECT_EQ(seen.obj, IKsSelection::SelObject_Clip);
    EXPECT_EQ(seen.ui, IKsSelection::SelUI_Preview);

    // The object changes, the user-interface part stays.
    selection.setSelObject(nullptr, IKsSelection::SelObject_Effect);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.item, nullptr);
    EXPECT_EQ(seen.obj, IKsSelection::SelObject_Effect);
    EXPECT_EQ(seen.ui, IKsSelection::SelUI_Preview);

    selection.setCurTime(1234567);
    EXPECT_EQ(seen.calls, 3);
    EXPECT_EQ(seen.time, 1234567u);

    // An unchanged value is announced again.
    selection.setCurTime(1234567);
    EXPECT_EQ(seen.calls, 4);
}

TEST(editor_composition_KsSelection, clearAndSilentTimeEmitNothing)
{
    KsSelection selection;
    selection.setSelection(std::shared_ptr<IKsSerializeItem>(std::make_shared<KsCompEffect>()), IKsSelection::SelObject_Clip,
                           IKsSelection::SelUI_Timeline);
    selection.setCurTime(99);
    // The spies start after the setup, so they count only what clear and setCurTimeSilently emit.
    QSignalSpy selectionSpy(&selection, &KsSelection::sgnlSelectionChanged);
    QSignalSpy objSpy(&selection, &KsSelection::sgnlSelObjChanged);
    QSignalSpy timeSpy(&selection, &KsSelection::sgnlCurTimeChanged);

    selection.clear();
    std::shared_ptr<IKsSerializeItem> item = std::shared_ptr<IKsSerializeItem>(std::make_shared<KsCompEffect>());
    // Non-empty values go in, so the checks show that getSelection overwrites them with the
    // cleared state.
    IKsSelection::SelObjectType obj = IKsSelection::SelObject_Clip;
    IKsSelection::SelUIType ui = IKsSelection::SelUI_Edit;
    selection.getSelection(&item, &obj, &ui);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(obj, IKsSelection::SelObject_None);
    EXPECT_EQ(ui, IKsSelection::SelUI_None);
    EXPECT_EQ(selection.getCurTime(), 0u);

    selection.setCurTimeSilently(5000000);
    EXPECT_EQ(selection.getCurTime(), 5000000u);
    EXPECT_EQ(selectionSpy.count() + objSpy.count() + timeSpy.count(), 0);
}

TEST(editor_composition_KsSelection, oneInstanceForEveryThread)
{
    // Two threads call getInstance at once; both of them and the main thread must get the same
    // pointer.
    auto a = std::async(std::launch::async, [] { return IKsSelection::getInstance(); });
    auto b = std::async(std::launch::async, [] { return IKsSelection::getInstance(); });
    IKsSelection *first = a.get();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, b.get());
    EXPECT_EQ(first, IKsSelection::getInstance());
}
