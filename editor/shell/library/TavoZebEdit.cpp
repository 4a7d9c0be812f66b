/*
 * Implements the recorder's editor interface as one lazily created object. It owns the editor's
 * main window and forwards requests to the action factory and the cloud service, such as adding
 * files, opening a project or asking to exit.
 */
#include "TavoZebEdit.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsMediafeed.h"
#include "KsActionSourceAdd.h"
#include "KsEditorResources.h"
#include "KsZebEditMainWindow.h"

#include <QAction>
#include <QDebug>

#include <mutex>

ITavoZebEdit *ITavoZebEdit::getInstance()
{
    // std::call_once makes the creation happen only once, even when the first calls race on
    // several threads.
    static std::once_flag once;
    static TavoZebEdit *editor = nullptr;
    // Owned by the QObject parent that init() gives; until then it lives with the process.
    std::call_once(once, [] { editor = new TavoZebEdit; });
    return editor;
}

TavoZebEdit::TavoZebEdit()
{
    initEditorResources();
}

TavoZebEdit::~TavoZebEdit()
{
    // The main window is created without a parent, so this object deletes it; the QPointer is null
    // if the window was already deleted.
    delete m_mainWindow.data();
}

void TavoZebEdit::init(QObject *parent)
{
    qDebug() << "TavoZebEdit::init" << parent;
    setParent(parent);
}

void TavoZebEdit::unInit()
{
    qDebug() << "TavoZebEdit::unInit";
    uninitMediafeedEnv();
}

QObject *TavoZebEdit::getObject()
{
    return this;
}

bool TavoZebEdit::checkCrashed()
{
    const bool restored = IKsActionFactory::getInstance()->checkCrashed();
    qDebug() << "TavoZebEdit::checkCrashed"
             << "restore: " << restored;
    return restored;
}

QWidget *TavoZebEdit::mainWindow()
{
    if (!m_mainWindow) {
        // The window is created on the first call and reused until releaseMainWindow deletes it;
        // its close signal is forwarded as sgnlClosed.
        m_mainWindow = new KsZebEditMainWindow(nullptr);
        connect(m_mainWindow.data(), &KsZebEditMainWindow::sigCloseWindow, this, &TavoZebEdit::sgnlClosed);
    }
    return m_mainWindow.data();
}

void TavoZebEdit::releaseMainWindow()
{
    delete m_mainWindow.data();
    m_mainWindow.clear();
}

void TavoZebEdit::addSourceFiles(const QStringList &files)
{
    qDebug() << "TavoZebEdit::addSourceFiles" << files;
    QAction *add = IKsActionFactory::getInstance()->getActionSourceAdd(files, false);
    if (!add)
        return;
    // Opening a recording for editing is no edit: closing right after asks nothing.
    if (auto *sourceAdd = qobject_cast<KsActionSourceAdd *>(add))
        sourceAdd->setHandOver(true);
    add->activate(QAction::Trigger);
}

bool TavoZebEdit::checkExit()
{
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    // Both questions come before anything is dropped: a "no" to the upload question must leave
    // the editor with its work.
    if (!factory->checkSaved(false))
        return false;
    if (!IKsClound::getInstance()->isUploading(true))
        return false;
    // The new-project action is triggered and the auto-save file cleared only after both checks
    // have passed.
    if (QAction *fresh = factory->getActionProjectNew(false))
        fresh->activate(QAction::Trigger);
    factory->clearAutoSaveFile(true);
    return true;
}

bool TavoZebEdit::isOpeningProject()
{
    return IKsActionFactory::getInstance()->isOpeningProject();
}

void TavoZebEdit::openProject(const QString &path)
{
    qDebug() << "TavoZebEdit::openProject" << path;
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    if (QAction *open = factory->getActionProjectOpen(path))
        open->activate(QAction::Trigger);
    // The path is added to the history even when the factory returns no open action.
    factory->addHistoryFiles(path);
}
