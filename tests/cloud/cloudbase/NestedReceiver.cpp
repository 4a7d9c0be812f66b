/*
 * Connects to finishInfo only. On the first answer, the slot runs a nested event loop that checks
 * the shared recorder every 5 ms and stops once two finishInfo events exist or 5 s pass, then
 * stores the count it saw.
 */
#include "NestedReceiver.h"

#include <QEventLoop>
#include <QTimer>

NestedReceiver::NestedReceiver(QObject *source, SignalRecorder *recorder)
    : m_recorder(recorder)
{
    connect(source, SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), this,
        SLOT(onFinishInfo(QStringMap, QString, QJsonObject, QString)));
}

void NestedReceiver::onFinishInfo(QStringMap, QString, QJsonObject, QString)
{
    // A second answer re-enters this slot from inside the loop and returns here at once.
    if (m_spun)
        return;
    m_spun = true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(5000);
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (m_recorder->count("finishInfo") >= 2)
            loop.quit();
    });
    check.start(5);
    loop.exec();
    seenInsideLoop = m_recorder->count("finishInfo");
}
