#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The editor library exports the interface; callers see the same symbols.
#ifndef TAVOZEBEDIT_EXPORT
#define TAVOZEBEDIT_EXPORT __attribute__((visibility("default")))
#endif

// The editor as the recorder sees it: one object per process, reached through getInstance().
// All operations run on the GUI thread.
class TAVOZEBEDIT_EXPORT ITavoZebEdit
{
public:
    ITavoZebEdit() { }
    ITavoZebEdit(const ITavoZebEdit &) { }
    virtual ~ITavoZebEdit() { }
    ITavoZebEdit &operator=(const ITavoZebEdit &) { return *this; }

    // The process's one editor, created on the first call (thread-safe); null only when
    // creating it failed.
    static ITavoZebEdit *getInstance();

    // Makes parent the editor's QObject parent: the parent deletes the editor with itself.
    virtual void init(QObject *parent) = 0;
    // Ends the editor's media environment; may be called again after the event loop.
    virtual void unInit() = 0;
    // The QObject part, carrying the signal sgnlClosed().
    virtual QObject *getObject() = 0;
    // True when a project left behind by a crash was found and is being restored.
    virtual bool checkCrashed() = 0;
    // The editor's main window, created without parent on the first call.
    virtual QWidget *mainWindow() = 0;
    // Deletes the main window; the next mainWindow() builds a new one.
    virtual void releaseMainWindow() = 0;
    virtual void addSourceFiles(const QStringList &files) = 0;
    // Unsaved project and running uploads checked (asking the user); true when the
    // application may quit.
    virtual bool checkExit() = 0;
    virtual bool isOpeningProject() = 0;
    virtual void openProject(const QString &path) = 0;
};

Q_DECLARE_INTERFACE(ITavoZebEdit, "ITavoZebEdit")
