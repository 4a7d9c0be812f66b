/*
 * Keeps the listing and the selection as plain lists and derives string lists from them on demand.
 * File names are cached until the next setItems, and index texts are rebuilt on every call.
 */
#include "KsFileItemStore.h"

#include <QStringListModel>

KsFileItemStore::KsFileItemStore()
    : m_completerModel(std::make_unique<QStringListModel>())
{
}

KsFileItemStore::~KsFileItemStore() = default;

void KsFileItemStore::setItems(const QList<FileItem> &items)
{
    // The selection and the caches are dropped along with the old listing, since selected indexes
    // and cached names refer to it.
    m_listing = items;
    m_fileNames.clear();
    m_selection.clear();
    m_indexTexts.clear();
}

QList<FileItem> KsFileItemStore::items() const
{
    return m_listing;
}

QStringList KsFileItemStore::fileNames()
{
    // Rebuilt only while the cache is empty, so a listing without files is rescanned on each call.
    if (m_fileNames.isEmpty()) {
        for (const FileItem &item : m_listing) {
            if (item.isFile)
                m_fileNames.append(item.name);
        }
    }
    return m_fileNames;
}

QStringList KsFileItemStore::selectedIndexes()
{
    m_indexTexts.clear();
    m_indexTexts.reserve(m_selection.size());
    for (const FileSelection &selection : m_selection)
        m_indexTexts.append(QString::number(selection.index));
    return m_indexTexts;
}

QList<FileSelection> KsFileItemStore::selections() const
{
    return m_selection;
}

void KsFileItemStore::addSelection(const FileSelection &selection)
{
    // There is no duplicate check here, and removeSelection takes out only the first entry with a
    // given index.
    m_selection.append(selection);
}

void KsFileItemStore::removeSelection(int index)
{
    for (int i = 0; i < m_selection.size(); ++i) {
        if (m_selection.at(i).index == index) {
            m_selection.removeAt(i);
            return;
        }
    }
}

void KsFileItemStore::clearSelection()
{
    m_selection.clear();
    m_indexTexts.clear();
}

QSet<int> KsFileItemStore::selectedIndexSet() const
{
    QSet<int> set;
    // Duplicate indexes collapse into a single set entry.
    set.reserve(m_selection.size());
    for (const FileSelection &selection : m_selection)
        set.insert(selection.index);
    return set;
}

QStringListModel *KsFileItemStore::completerModel() const
{
    return m_completerModel.get();
}
