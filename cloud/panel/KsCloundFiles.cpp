// KsClound: the open and save dialogs over local folders and the cloud drive.
#include "KsClound.h"

#include "FileDialogResources.h"
#include "IKsCloudDriveManager.h"
#include "IKsNetWorkManager.h"
#include "KsFileDialog.h"
#include "TavoPaths.h"

#include <QDebug>
#include <QDir>

#include <memory>

namespace {

// The dialog's pictures, and the folder it keeps its cloud placeholders in ("tempDir"):
// once per process.
void prepareFileDialogs()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initFileDialogResources();
    const QString temp = TavoPaths::recorderDataDir() + QStringLiteral("/temp");
    if (!QDir().mkpath(temp))
        qWarning() << "KsClound::prepareFileDialogs: cannot create" << temp;
    QDir::setSearchPaths(QStringLiteral("tempDir"), { temp });
}

// The location is kept between calls of one operation as long as the places offered stay the
// same; each operation remembers its own pair.
struct ResetRule
{
    bool called = false;
    bool cloud = false;
    bool local = false;

    bool needsReset(bool cloudEnabled, bool localEnabled)
    {
        const bool reset = !called || cloud != cloudEnabled || local != localEnabled;
        called = true;
        cloud = cloudEnabled;
        local = localEnabled;
        return reset;
    }
};

} // namespace

std::unique_ptr<KsFileDialog> KsClound::makeFileDialog(QWidget *parent)
{
    prepareFileDialogs();
    IKsCloudDriveManager *cloudDrive = m_networkManager ? m_networkManager->getCloudDriveManager() : nullptr;
    auto dialog = std::make_unique<KsFileDialog>(parent);
    dialog->setNcActivateHandling(false);
    dialog->setNetManagers(cloudDrive, this);
    return dialog;
}

QString KsClound::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
    const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName)
{
    static ResetRule rule;
    std::unique_ptr<KsFileDialog> dialog = makeFileDialog(parent);
    dialog->setDefaultFileName(fileName);
    dialog->setPlacesEnabled(localEnabled, cloudEnabled);
    dialog->setFileNameEditable(!fixedName);
    if (rule.needsReset(cloudEnabled, localEnabled))
        dialog->resetLocation();
    return dialog->execSave(parent, 11, caption, dir, filter);
}

QStringList KsClound::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect)
{
    Q_UNUSED(selectedFilter)
    static ResetRule rule;
    std::unique_ptr<KsFileDialog> dialog = makeFileDialog(parent);
    if (multiSelect)
        dialog->setMultiSelect();
    dialog->setPlacesEnabled(localEnabled, cloudEnabled);
    if (rule.needsReset(cloudEnabled, localEnabled))
        dialog->resetLocation();
    return dialog->execOpen(parent, 11, caption, dir, filter);
}
