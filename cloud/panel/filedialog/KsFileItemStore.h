#pragma once

#include "FileItem.h"
#include "FileSelection.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

class QStringListModel;

// What the list and thumbnail views of the file dialog share: the listing, the multi-selection
// and the file names for the completer. The view switcher owns it; the views only borrow it.
class KsFileItemStore
{
public:
    KsFileItemStore();
    ~KsFileItemStore();
    KsFileItemStore(const KsFileItemStore &) = delete;
    KsFileItemStore &operator=(const KsFileItemStore &) = delete;

    void setItems(const QList<FileItem> &items);
    QList<FileItem> items() const;
    QStringList fileNames();
    QStringList selectedIndexes();
    QList<FileSelection> selections() const;
    void addSelection(const FileSelection &selection);
    void removeSelection(int index);
    void clearSelection();

    // The selection's indexes as a set, for marking many rows without a scan per row.
    QSet<int> selectedIndexSet() const;
    QStringListModel *completerModel() const;

private:
    QList<FileSelection> m_selection;
    QList<FileItem> m_listing;
    QStringList m_indexTexts;
    QStringList m_fileNames;
    std::unique_ptr<QStringListModel> m_completerModel;
};
