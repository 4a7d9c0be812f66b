/*
 * Logs each stage of the upload test; a successful storage upload leads on to registering a fixed
 * sample document in the cloud drive, and slotCreateFileForCloud logs whatever outcome it is
 * handed.
 */
#include "KsOssFileUpload.h"

#include "IKsCloudDriveManager.h"

#include <QDebug>

namespace {

// The sample document as the storage host keeps it.
const char kSampleName[] = "lesson-sample";
const char kSampleUrl[] = "http://127.0.0.1/storage/lesson-sample.pdf";
const char kSampleSize[] = "284173";
const char kSampleCourseUrl[] = "http://127.0.0.1/storage/lesson-sample.zumx";
const char kSampleOwner[] = "1000204817";
const char kSampleId[] = "6a0f3c52-91d4-4b7e-8e25-d3b9a1c07f44";

} // namespace

KsOssFileUpload::KsOssFileUpload(IKsCloudDriveManager *drive, QObject *parent)
    : QObject(parent)
    , m_drive(drive)
{ }

void KsOssFileUpload::slotUploadOssFileFinished(int res, QJsonObject)
{
    // Zero means success; any other code stops the chain before the cloud drive is touched. The
    // JSON detail is ignored either way.
    if (res != 0) {
        qDebug() << "KsOssFileUpload::slotUploadOssFileFinished"
                 << "upload file to oss error";
        return;
    }
    createFileForCloud();
}

void KsOssFileUpload::createFileForCloud()
{
    // Without a drive the call returns having registered nothing.
    if (!m_drive)
        return;
    // Every argument is fixed sample metadata; nothing from the upload's own result is passed on.
    m_drive->createFile(
        kSampleName, kSampleUrl, kSampleSize, "pdf", kSampleCourseUrl, "1", "5", "002", kSampleOwner, kSampleId);
}

void KsOssFileUpload::slotCreateFileForCloud(bool ok, QMap<QString, QString> info)
{
    if (!ok) {
        qDebug() << "KsOssFileUpload::slotCreateFileForCloud"
                 << "upload file to cloud error";
        return;
    }
    // The info map is logged only on success.
    qDebug() << "KsOssFileUpload::slotCreateFileForCloud" << info;
    qDebug() << "KsOssFileUpload::slotCreateFileForCloud"
             << "upload file to cloud success";
}

void KsOssFileUpload::slotHttpNetError(QString)
{
    qDebug() << "KsOssFileUpload::slotHttpNetError"
             << "http error";
}

void KsOssFileUpload::slotUploadProgress(QJsonObject info, int iProgress)
{
    qDebug() << "KsOssFileUpload::slotUploadProgress"
             << "upload:" << info;
    qDebug() << "KsOssFileUpload::slotUploadProgress"
             << "iProgress:" << iProgress;
}
