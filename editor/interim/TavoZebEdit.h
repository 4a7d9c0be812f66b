#pragma once

#include "ITavoZebEdit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class KsZebEditMainWindow;

// The editor until the real one lands: an empty main window, no crash recovery, nothing to
// save. It keeps the interface and the close relay so that the recorder needs no change later.
class TavoZebEdit : public QObject, public ITavoZebEdit
{
    Q_OBJECT
    Q_INTERFACES(ITavoZebEdit)
public:
    TavoZebEdit();
    ~TavoZebEdit() override;

    void init(QObject *parent) override;
    void unInit() override;
    QObject *getObject() override;
    bool checkCrashed() override;
    QWidget *mainWindow() override;
    void releaseMainWindow() override;
    void addSourceFiles(const QStringList &files) override;
    bool checkExit() override;
    bool isOpeningProject() override;
    void openProject(const QString &path) override;

    // What the recorder handed over so far, oldest first.
    QStringList sourceFiles() const { return m_sourceFiles; }
    QStringList history() const { return m_history; }

signals:
    void sgnlClosed();

private:
    QPointer<KsZebEditMainWindow> m_mainWindow;
    QStringList m_sourceFiles;
    QStringList m_history;
};
