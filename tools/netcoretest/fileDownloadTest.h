/*
 * Slot signatures follow the transfer manager's download signals so they can be connected by
 * signature; the class keeps no state.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// Logs the transfer manager's download reports.
class fileDownloadTest : public QObject
{
    Q_OBJECT
public:
    explicit fileDownloadTest(QObject *parent = nullptr);

public slots:
    void slotDownloadFinished(bool flag, QJsonObject info);
    void slotDownloadStart(bool bSucceed, QJsonObject info);
    void slotDownloadProgress(QJsonObject info, int iProgress, QString dowloadType);
    void slotDownloadQueueEmpty(bool empty);
};
