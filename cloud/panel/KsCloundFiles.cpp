// KsClound: the file dialogs. The local file dialog stands in until the cloud file dialog
// exists; the cloud drive is not offered yet.
#include "KsClound.h"

#include <QFileDialog>

QString KsClound::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
    const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName)
{
    Q_UNUSED(cloudEnabled)
    Q_UNUSED(fixedName)
    if (!localEnabled)
        return QString();
    const QString start = fileName.isEmpty() ? dir : dir + QLatin1Char('/') + fileName;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QStringList KsClound::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect)
{
    Q_UNUSED(selectedFilter)
    Q_UNUSED(cloudEnabled)
    if (!localEnabled)
        return QStringList();
    if (multiSelect)
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    const QString file = QFileDialog::getOpenFileName(parent, caption, dir, filter);
    return file.isEmpty() ? QStringList() : QStringList { file };
}
