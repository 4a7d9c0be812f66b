#pragma once

#include "TavoSystemProcess.h"

#include <QList>
#include <QPair>
#include <QUrl>

// The real desktop layer with its launches recorded instead of run: "show in file manager"
// falls back to its xdg-open call here, since the tests have no session bus.
class FakeProcess : public TavoSystemProcess
{
public:
    QList<QPair<QString, QStringList>> started;
    QList<QUrl> opened;

    bool startDetached(const QString &program, const QStringList &args, const QString &) override
    {
        started << qMakePair(program, args);
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};
