#include "TavoZebEdit.h"

#include "IKsClound.h"
#include "KsZebEditMainWindow.h"

#include <QDebug>

#include <mutex>

ITavoZebEdit *ITavoZebEdit::getInstance()
{
    static std::once_flag once;
    static TavoZebEdit *editor = nullptr;
    // Owned by the QObject parent that init() gives; until then it lives with the process.
    std::call_once(once, [] { editor = new TavoZebEdit; });
    return editor;
}

TavoZebEdit::TavoZebEdit() = default;

TavoZebEdit::~TavoZebEdit()
{
    delete m_mainWindow.data();
}

void TavoZebEdit::init(QObject *parent)
{
    qDebug() << "TavoZebEdit::init" << parent;
    setParent(parent);
}

void TavoZebEdit::unInit()
{
    // No media environment is held yet, so a second call has nothing left to end.
    qDebug() << "TavoZebEdit::unInit";
}

QObject *TavoZebEdit::getObject()
{
    return this;
}

bool TavoZebEdit::checkCrashed()
{
    // Nothing is autosaved yet, so there is never a crashed project to restore.
    const bool restored = false;
    qDebug() << "TavoZebEdit::checkCrashed"
             << "restore: " << restored;
    return restored;
}

QWidget *TavoZebEdit::mainWindow()
{
    if (!m_mainWindow) {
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
    m_sourceFiles += files;
}

bool TavoZebEdit::checkExit()
{
    // No project to save; uploads still belong to the cloud panel, which asks about them.
    return IKsClound::getInstance()->isUploading(true);
}

bool TavoZebEdit::isOpeningProject()
{
    return false;
}

void TavoZebEdit::openProject(const QString &path)
{
    qDebug() << "TavoZebEdit::openProject" << path;
    m_history.removeAll(path);
    m_history.append(path);
}
