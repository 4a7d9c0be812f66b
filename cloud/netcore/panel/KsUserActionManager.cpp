/*
 * Queues usage events and sends them in fixed-size batches through the HTTP manager's post. Every
 * change that can make a batch due calls sendBatches: a new event, a new batch size, or releasing
 * a hold. It drains whole batches only, so a remainder smaller than the batch size waits for later
 * events.
 */
#include "KsUserActionManager.h"

#include "IKsCloudbase.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

#include <algorithm>

KsUserActionManager::KsUserActionManager(IKsCloudbase *http, QObject *parent)
    : QObject(parent)
    , m_http(http)
{ }

void KsUserActionManager::init(QString appKey, QString appName, QString version)
{
    m_appKey = appKey;
    m_appName = appName;
    m_version = version;
}

void KsUserActionManager::setUploadSize(int size)
{
    // Clamped to 1 because with 0 the send loop's condition would stay true while nothing is ever
    // taken from the queue.
    m_uploadSize = std::max(1, size);
    sendBatches();
}

void KsUserActionManager::addUserAction(QString action, QJsonObject info)
{
    if (!m_http) {
        qDebug() << "KsUserActionManager::addUserAction" << action << "dropped: no HTTP manager";
        return;
    }
    m_queue.push_back(QJsonObject {
        { "action", action },
        { "info", info },
        { "time", QString::number(QDateTime::currentMSecsSinceEpoch()) },
    });
    // The oldest events go first. With 1000 already queued, a new event pushes the count to 1001,
    // and one pop brings it back to 1000.
    while (int(m_queue.size()) > kMaxQueued)
        m_queue.pop_front();
    sendBatches();
}

void KsUserActionManager::holdBatches(bool hold)
{
    m_held = hold;
    sendBatches();
}

void KsUserActionManager::sendBatches()
{
    // Example: with a batch size of 3 and 7 events queued, two posts of 3 events each are made and
    // 1 event stays queued.
    while (m_http && !m_held && int(m_queue.size()) >= m_uploadSize) {
        QJsonArray actions;
        for (int i = 0; i < m_uploadSize; ++i) {
            actions.append(m_queue.front());
            m_queue.pop_front();
        }
        const QMap<QString, QString> params {
            { "appKey", m_appKey },
            { "appName", m_appName },
            { "version", m_version },
            { "actions", QString::fromUtf8(QJsonDocument(actions).toJson(QJsonDocument::Compact)) },
        };
        m_http->post(params, QStringLiteral("api/useraction/batch"), QString(), InterfaceActionStatistic);
    }
}
