/*
 * Each slot writes one debug line: the finish and start slots log their flag with the download
 * object, the progress slot logs the percentage and object, and the queue-empty slot logs a fixed
 * line.
 */
#include "fileDownloadTest.h"

#include <QDebug>

fileDownloadTest::fileDownloadTest(QObject *parent)
    : QObject(parent)
{ }

void fileDownloadTest::slotDownloadFinished(bool flag, QJsonObject info)
{
    qDebug() << "fileDownloadTest::slotDownloadFinished"
             << "flag: " << flag << "download Finished:" << info;
}

void fileDownloadTest::slotDownloadStart(bool bSucceed, QJsonObject info)
{
    qDebug() << "fileDownloadTest::slotDownloadStart"
             << "status:" << bSucceed << "download start:" << info;
}

// The download type argument is dropped.
void fileDownloadTest::slotDownloadProgress(QJsonObject info, int iProgress, QString)
{
    qDebug() << "fileDownloadTest::slotDownloadProgress"
             << "download progress: " << iProgress << "info:" << info;
}

// The flag is ignored, so the line reads the same whatever value arrives.
void fileDownloadTest::slotDownloadQueueEmpty(bool)
{
    qDebug() << "fileDownloadTest::slotDownloadQueueEmpty"
             << "download Queue is empty.";
}
