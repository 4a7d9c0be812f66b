/*
 * Gets the transfer manager from the network manager once, in the constructor, and connects its
 * upload progress and finished signals by signature. uploadFile builds an upload object from a
 * local path and queues it, and the stop slots cancel fixed sample files by path. Each entry point
 * checks the transfer manager before use, except cancelSample, which relies on its callers.
 */
#include "fileUploadTest.h"

#include "IKsNetWorkManager.h"
#include "KsNetcoreTestData.h"

#include <QDebug>
#include <QStringList>

fileUploadTest::fileUploadTest(IKsNetWorkManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
    // The member initializer leaves m_transfer null here, so in effect only a null network manager
    // stops the setup.
    if (!m_manager || m_transfer)
        return;
    m_transfer = m_manager->getTransferManager();
    if (!m_transfer)
        return;
    QObject *source = m_transfer->getObject();
    connect(source, SIGNAL(signalUploadProgress(QJsonObject, int)), this, SLOT(slotUploadProgress(QJsonObject, int)));
    connect(source, SIGNAL(signalUploadFinished(int, QJsonObject)), this, SLOT(slotUploadFinished(int, QJsonObject)));
}

void fileUploadTest::uploadSampleFile()
{
    uploadFile(KsNetcoreTestData::samplePicture());
}

void fileUploadTest::uploadFile(QString localPath)
{
    if (!m_transfer)
        return;
    // The file name is the text after the last slash: "C:/data/a.png" gives "a.png". A path with
    // no slash is used whole, a trailing slash gives an empty name, and backslashes are not split.
    const QString fileName = localPath.split('/', Qt::KeepEmptyParts, Qt::CaseSensitive).last();
    // The file name is appended to the remote folder as it stands, so any separator must already
    // end the folder value.
    const QJsonObject upload {
        { "localPath", localPath },
        { "remotePath", KsNetcoreTestData::remoteFolder() + fileName },
        { "bucketName", KsNetcoreTestData::publicBucket() },
        { "replace", true },
    };
    m_transfer->addUpload(upload);
}

void fileUploadTest::cancelSample(const QString &localPath)
{
    // The name follows the same last-slash rule as uploadFile.
    const QString fileName = localPath.split('/').last();
    // No null check here, because every caller tests m_transfer first.
    m_transfer->cancelUpload(localPath, fileName, KsNetcoreTestData::testBucket());
}

void fileUploadTest::slotStopUploadFile()
{
    if (!m_transfer)
        return;
    // The order is archive, PDF, MP4, first PPT, second PPT; each cancel is a separate call.
    cancelSample(KsNetcoreTestData::sampleArchive());
    slotStopUploadFile1();
    slotStopUploadFile2();
    slotStopUploadFile3();
    cancelSample(KsNetcoreTestData::sampleSecondPpt());
}

void fileUploadTest::slotStopUploadFile1()
{
    if (m_transfer)
        cancelSample(KsNetcoreTestData::samplePdf());
}

void fileUploadTest::slotStopUploadFile2()
{
    if (m_transfer)
        cancelSample(KsNetcoreTestData::sampleMp4());
}

void fileUploadTest::slotStopUploadFile3()
{
    if (m_transfer)
        cancelSample(KsNetcoreTestData::samplePpt());
}

void fileUploadTest::slotUploadProgress(QJsonObject info, int iProgress)
{
    qDebug() << "fileUploadTest::slotUploadProgress"
             << "upload:" << info;
    qDebug() << "fileUploadTest::slotUploadProgress"
             << "iProgress:" << iProgress;
}

void fileUploadTest::slotUploadFinished(int ret, QJsonObject info)
{
    // Reports from any other sender, or from a direct call where sender() is null, are ignored.
    IKsResOperator *from = qobject_cast<IKsResOperator *>(sender());
    if (!from || from != m_transfer)
        return;
    qDebug() << "fileUploadTest::slotUploadFinished"
             << "upload" << (ret == 0) << ", with info:" << info;
    // Only a zero result counts as success.
    if (ret == 0)
        qDebug() << "fileUploadTest::slotUploadFinished"
                 << "===================== begin next upload file========================";
}
