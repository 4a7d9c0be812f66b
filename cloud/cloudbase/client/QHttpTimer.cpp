/*
 * Keeps the request's params and api; starting and stopping the timer is left to its owner.
 */
#include "QHttpTimer.h"

QHttpTimer::QHttpTimer(const QStringMap &params, const QString &api, QObject *parent)
    : QTimer(parent)
    , m_params(params)
    , m_api(api)
{ }
