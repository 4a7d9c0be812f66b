// The action factory's project-file side: the four project actions, autosave, crash recovery,
// the save question and the history of recent projects.
#include "KsActionFactory.h"

#include "KsActionProjectNew.h"
#include "KsActionProjectOpen.h"
#include "KsActionProjectSave.h"
#include "KsActionProjectSaveAs.h"
#include "KsHistoryFile.h"
#include "KsProjectDialogs.h"
#include "KsProjectSave.h"
#include "KsTipDialog.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The path the previous autosave path computation gave; a rename removes the file left there.
QString &lastAutoSavePath()
{
    static QString path;
    return path;
}

// The recovery question's centre button.
constexpr int kRecoverAnswer = 2;

QString text(const char *key)
{
    return QCoreApplication::translate("KsActionFactory", key);
}

// The last autosave file of folder in its case-blind name order; empty when there is none.
QString lastAutoSaveFileIn(const QString &folder)
{
    QString found;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && entry.suffix().endsWith(QLatin1String("autosave")))
            found = entry.filePath();
    }
    return found;
}

} // namespace

QAction *KsActionFactory::getActionProjectNew(bool askToSave)
{
    auto *create = action<KsActionProjectNew>("KsActionProjectNew");
    create->setInfo(askToSave);
    return create;
}

QAction *KsActionFactory::getActionProjectOpen(QString path)
{
    auto *open = action<KsActionProjectOpen>("KsActionProjectOpen");
    open->setInfo(path);
    return open;
}

QAction *KsActionFactory::getActionProjectSave()
{
    return action<KsActionProjectSave>("KsActionProjectSave");
}

QAction *KsActionFactory::getActionProjectSaveAs()
{
    return action<KsActionProjectSaveAs>("KsActionProjectSaveAs");
}

QString KsActionFactory::getCrashedAutoSaveFilePath()
{
    qInfo() << "KsActionFactory::getCrashedAutoSaveFilePath" << m_status.name;
    const QString name = m_status.name.isEmpty() ? ProjectStatus::defaultProjectName() : m_status.name;
    const QString path = QStringLiteral("%1/Data/%2.kswk.autosave").arg(qApp->property("data_path").toString(), name);
    QString &last = lastAutoSavePath();
    if (!last.isEmpty() && last != path) {
        // A renamed project leaves no autosave file under its old name.
        QFile::remove(last);
    }
    last = path;
    return path;
}

void KsActionFactory::onCrashedAutoSave()
{
    qInfo() << "KsActionFactory::onCrashedAutoSave";
    // Half a project is in the model while a file opens; the file of the last tick stays.
    if (m_opening) {
        qInfo() << "KsActionFactory::onCrashedAutoSave"
                << "project opening, skipped.";
        return;
    }
    const QString path = getCrashedAutoSaveFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = false;
    const bool noSources = KsProjectSave().saveToFile(path, &written);
    if (!written)
        qWarning() << "KsActionFactory::onCrashedAutoSave"
                   << "write failed, previous file kept:" << path;
    if (noSources)
        clearAutoSaveFile(false);
}

void KsActionFactory::clearAutoSaveFile(bool stopTimer)
{
    qInfo() << "KsActionFactory::clearAutoSaveFile" << stopTimer;
    if (m_autoSaveTimer && stopTimer)
        m_autoSaveTimer->stop();
    const QString path = getCrashedAutoSaveFilePath();
    qInfo() << "del crashed auto save file." << QFile::remove(path);
}

bool KsActionFactory::checkCrashed()
{
    const QString path = getCrashedAutoSaveFilePath();
    const QString found = lastAutoSaveFileIn(QFileInfo(path).absolutePath());
    qInfo() << "exist: " << !found.isEmpty();
    if (found.isEmpty())
        return false;
    const QString question = text("ID_FILE") + QLatin1Char('"') + QFileInfo(found).baseName() + QLatin1Char('"')
        + text("ID_CRASHED_RECOVER");
    KsTipDialog tip;
    tip.setWindowFlags(tip.windowFlags() | Qt::WindowStaysOnTopHint);
    tip.setInfo(question, text("ID_CANCEL"), text("ID_RECOVER"), false);
    if (tip.exec() == kRecoverAnswer) {
        // The recovered file stays until a tick rewrites it or a
        // rename or a discard removes it, so a second crash loses nothing either.
        getActionProjectOpen(found)->activate(QAction::Trigger);
        return true;
    }
    clearAutoSaveFile(false);
    return false;
}

bool KsActionFactory::checkSaved(bool startNewProject)
{
    qInfo() << "KsActionFactory::checkSaved";
    if (m_status.edited) {
        const int answer = KsProjectDialogs::askToSaveFirst(nullptr);
        if (answer == KsProjectDialogs::Yes) {
            // The project is emptied only once it is safely on disk.
            bool saved = false;
            auto *save = static_cast<KsActionProjectSave *>(getActionProjectSave());
            const QMetaObject::Connection connection
                = connect(save, &KsActionProjectSave::actionResult, this, [&saved](bool ok) { saved = ok; });
            save->activate(QAction::Trigger);
            disconnect(connection);
            if (!saved)
                return false;
        } else if (answer != KsProjectDialogs::No) {
            return false;
        }
    }
    if (startNewProject)
        getActionProjectNew(false)->activate(QAction::Trigger);
    return true;
}

QString KsActionFactory::getHistoryFilePath()
{
    // Beside the recordings; Linux has no hidden attribute to give it.
    return TavoPaths::recordingsDir() + QStringLiteral("/history.json");
}

QStringList KsActionFactory::getHistoryFiles()
{
    return KsHistoryFile(getHistoryFilePath()).paths();
}

void KsActionFactory::clearHistoryFiles()
{
    const bool removed = KsHistoryFile(getHistoryFilePath()).clear();
    qInfo() << "KsActionFactory::clearHistoryFiles" << removed;
}

void KsActionFactory::addHistoryFiles(const QString &path)
{
    qInfo() << "KsActionFactory::addHistoryFiles" << path;
    KsHistoryFile(getHistoryFilePath()).add(path);
}
