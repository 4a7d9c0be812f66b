#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "IKsResOperator.h"

class IKsNetWorkManager;

// Queues uploads through the network centre's transfer manager and logs their reports.
class fileUploadTest : public QObject
{
    Q_OBJECT
public:
    fileUploadTest(IKsNetWorkManager *manager, QObject *parent = nullptr);

    void uploadSampleFile();
    void uploadFile(QString localPath);

public slots:
    void slotUploadProgress(QJsonObject info, int iProgress);
    void slotUploadFinished(int ret, QJsonObject info);
    void slotStopUploadFile();
    void slotStopUploadFile1();
    void slotStopUploadFile2();
    void slotStopUploadFile3();

private:
    void cancelSample(const QString &localPath);

    IKsNetWorkManager *m_manager = nullptr; // not owned
    IKsResOperator *m_transfer = nullptr; // not owned
};
