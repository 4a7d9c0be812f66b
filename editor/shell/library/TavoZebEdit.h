#pragma once

#include "ITavoZebEdit.h"

#include <QObject>
#include <QPointer>

class KsZebEditMainWindow;

// The editor as the recorder sees it: owns the main window and hands the recorder's requests to
// the action factory.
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

signals:
    void sgnlClosed();

private:
    QPointer<KsZebEditMainWindow> m_mainWindow;
};
