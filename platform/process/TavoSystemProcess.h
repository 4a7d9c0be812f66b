#pragma once

#include "TavoProcess.h"

// The real processes and desktop of this machine.
class TavoSystemProcess : public TavoProcess
{
public:
    bool startDetached(const QString &program, const QStringList &args, const QString &workingDir) override;
    bool openUrl(const QUrl &url) override;
    bool showInFileManager(const QString &filePath) override;
    QList<qint64> findProcesses(const QString &name) override;

    // Reads /proc (or another folder laid out like it, for tests).
    static QList<qint64> findProcessesIn(const QString &procRoot, const QString &name);
};
