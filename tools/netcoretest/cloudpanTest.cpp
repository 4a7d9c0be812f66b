/*
 * Every slot ignores its arguments and passes its own qualified name to one helper, which logs
 * that name twice in one debug line; no state is kept between calls.
 */
#include "cloudpanTest.h"

#include <QDebug>

cloudpanTest::cloudpanTest(QObject *parent)
    : QObject(parent)
{ }

// Static and reading only its argument, so any slot can call it without touching the instance.
void cloudpanTest::logTwice(const char *name)
{
    qDebug() << name << name;
}

void cloudpanTest::slotHttpAuthenticateError()
{
    logTwice("cloudpanTest::slotHttpAuthenticateError");
}

void cloudpanTest::slotHttpNetError(QString)
{
    logTwice("cloudpanTest::slotHttpNetError");
}

void cloudpanTest::slotHttpConnectError()
{
    logTwice("cloudpanTest::slotHttpConnectError");
}

void cloudpanTest::slothttptimeout()
{
    logTwice("cloudpanTest::slothttptimeout");
}

void cloudpanTest::slotCreateFile(bool, QMap<QString, QString>)
{
    logTwice("cloudpanTest::slotCreateFile");
}

void cloudpanTest::slotCreatePanFolder(bool, QMap<QString, QString>)
{
    logTwice("cloudpanTest::slotCreatePanFolder");
}

void cloudpanTest::slotPanFolderInfos(QJsonArray)
{
    logTwice("cloudpanTest::slotPanFolderInfos");
}

void cloudpanTest::slotGetFileAndFolderInfo(QJsonObject, QMap<QString, QString>)
{
    logTwice("cloudpanTest::slotGetFileAndFolderInfo");
}

// Neither the result code nor the upload object reaches the log, so success and failure print the
// same line.
void cloudpanTest::slotUploadFinished(int, QJsonObject)
{
    logTwice("cloudpanTest::slotUploadFinished");
}

// The progress value is dropped too, so a run of progress reports shows as identical lines.
void cloudpanTest::slotUploadProgress(QJsonObject, int)
{
    logTwice("cloudpanTest::slotUploadProgress");
}
