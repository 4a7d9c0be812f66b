#pragma once

#include "KsCloudSign.h"

#include <QTimer>

// The time-out timer of one request; it keeps what the caller asked for (unsigned parameters and
// api path), so that every outcome can be reported with them.
class QHttpTimer : public QTimer
{
    Q_OBJECT
public:
    QHttpTimer(const QStringMap &params, const QString &api, QObject *parent);

    QStringMap params() const { return m_params; }
    QString api() const { return m_api; }

private:
    const QStringMap m_params;
    const QString m_api;
};
