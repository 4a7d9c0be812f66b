/*
 * Checks KsFileItemStore, which holds the dialog's listing, the names of its files, the
 * multi-selection entries and a completer model. setItems replaces the listing, recomputes the
 * names from entries that are files and drops every selection, while clearSelection touches only
 * the selections.
 */
#include "FileDialogTestSupport.h"
#include "KsFileItemStore.h"

#include <QStringListModel>

#include <gtest/gtest.h>

TEST(ItemStoreTest, SetItemsReplacesListingAndFileNamesAndDropsTheSelection)
{
    KsFileItemStore store;
    // With entry 1 a folder, only the three files give names, in listing order.
    store.setItems(makeListing(4, {1}));
    EXPECT_EQ(store.fileNames(), (QStringList{"file0.mp4", "file2.mp4", "file3.mp4"}));
    store.addSelection(FileSelection{2, true, "file2.mp4", "net2"});

    // Clearing the selection keeps the names; a new listing brings its own.
    store.clearSelection();
    EXPECT_EQ(store.fileNames().size(), 3);
    store.addSelection(FileSelection{0, true, "file0.mp4", "net0"});
    // In the new two-entry listing entry 0 is a folder, so its only name is file1.mp4, and the
    // earlier selection of index 0 is gone.
    store.setItems(makeListing(2, {0}));
    EXPECT_EQ(store.fileNames(), QStringList{"file1.mp4"});
    EXPECT_TRUE(store.selections().isEmpty());
    EXPECT_TRUE(store.selectedIndexes().isEmpty());
    EXPECT_EQ(store.items().size(), 2);
}

TEST(ItemStoreTest, ListingWithoutFilesGivesNoNames)
{
    KsFileItemStore store;
    store.setItems(makeListing(3, {0, 1, 2}));
    EXPECT_TRUE(store.fileNames().isEmpty());
    // A second read gives the same empty result.
    EXPECT_TRUE(store.fileNames().isEmpty());
}

TEST(ItemStoreTest, DuplicatesAreKeptAndRemovedOneAtATimeFirstFirst)
{
    KsFileItemStore store;
    store.setItems(makeListing(10));
    // Index 3 is added twice; both entries are kept, and selectedIndexes lists them as strings in
    // insertion order.
    store.addSelection(FileSelection{3, true, "first", ""});
    store.addSelection(FileSelection{5, false, "other", ""});
    store.addSelection(FileSelection{3, true, "second", ""});
    EXPECT_EQ(store.selectedIndexes(), (QStringList{"3", "5", "3"}));

    // Only the earliest entry with that index goes, so "first" is removed and "second" stays after
    // "other".
    store.removeSelection(3);
    ASSERT_EQ(store.selections().size(), 2);
    EXPECT_EQ(store.selections().at(0).name, "other");
    EXPECT_EQ(store.selections().at(1).name, "second");
    EXPECT_EQ(store.selectedIndexes(), (QStringList{"5", "3"}));

    store.removeSelection(9); // not selected: nothing happens
    EXPECT_EQ(store.selections().size(), 2);
    store.clearSelection();
    EXPECT_TRUE(store.selectedIndexes().isEmpty());
}

TEST(ItemStoreTest, CompleterModelLivesWithTheStore)
{
    KsFileItemStore store;
    // A new store already has a non-null, empty completer model.
    ASSERT_NE(store.completerModel(), nullptr);
    EXPECT_EQ(store.completerModel()->rowCount(), 0);
}
