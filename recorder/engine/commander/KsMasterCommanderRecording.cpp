#include "KsMasterCommanderPrivate.h"

#include "IKsClound.h"
#include "IKsModuleAudio.h"
#include "IKsModuleCamera.h"
#include "IKsModuleFileManager.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsAudioCallBackImp.h"
#include "KsAudioParams.h"
#include "KsLocalFileParams.h"
#include "KsTavoSettingsData.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRect>

#include <string>
#include <vector>

void KsMasterCommander::KsMasterCommanderPrivate::createPath(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists()) {
        const bool ret = dir.mkpath(folder);
        qDebug() << "KsMasterCommander::KsMasterCommanderPrivate::createPath"
                 << " mkpath ret: " << ret;
    }
}

void KsMasterCommander::KsMasterCommanderPrivate::fillFileParams(KsLocalFileParams &params) const
{
    params.videoCodecId = settings->videoCodecId;
    params.videoBitRate = int64_t(settings->videoBitRateKbps) * 1000;
    params.frameRateNum = settings->frameRateNum;
    params.frameRateDen = settings->frameRateDen;
    params.width = settings->width;
    params.height = settings->height;
    params.gopSize = settings->gopSize;
    params.pixelFormat = settings->pixelFormat;
    params.audioCodecId = settings->audioCodecId;
    params.audioBitRate = settings->audioBitRate;
    params.sampleRate = settings->sampleRate;
    params.channels = settings->channels;
}

void KsMasterCommander::KsMasterCommanderPrivate::startToRecord(const QStringList &microphoneIds,
    const QRect &captureRect, int recordType, const QString &folderName, const QString &name)
{
    // The stop before this start still drains: its encoders, pool and file are not free yet.
    waitForStop("startToRecord");
    // A second start would orphan the running recording's audio capture and writer.
    if (sessionActive) {
        qWarning() << "KsMasterCommander::KsMasterCommanderPrivate::startToRecord"
                   << "a recording still runs; it is finished first";
        stopToRecord(false);
        waitForStop("startToRecord");
    }
    if (previewAudio)
        previewAudio->stop();
    recordName = name;
    clock.reset();

    fileManager->start();

    photo->config(settings->uPath + "/" + recordName, folderName);
    if (cloud)
        cloud->reserved1();
    photo->start();

    recordFolder = settings->uPath + "/" + recordName;
    createPath(recordFolder);
    const QString file = recordFolder + "/" + recordName + ".mp4";

    KsLocalFileParams params;
    fillFileParams(params);
    if (recordType == 2) {
        QSize size;
        video->getCameraSize(&size);
        params.width = size.width();
        params.height = size.height();
    } else {
        QRect rect = captureRect;
        video->setCaptureRect(&rect);
        video->getCaptureRect(&rect);
        params.width = rect.width();
        params.height = rect.height();
    }
    video->setMaxDuration(settings->recordLimitSeconds());

    params.folder = (recordFolder + "/").toUtf8().toStdString();
    params.path = file.toUtf8().toStdString();
    params.segmentSeconds = settings->recordSegmentLength;
    // A discarded recording before this one kept the writer from reporting its file.
    localFile->setFileManager(fileManager);
    const int fileRc = localFile->start(&params);

    pool->setMaxDuration(settings->recordLimitSeconds());
    const int poolRc = pool->start();

    // The endpoints are opened before the clock starts: opening them takes a while on a busy
    // machine, and the sound must start with the picture, not that much later.
    captureAudio.reset(modules.createAudio(0));
    if (captureAudio) {
        captureAudio->registerCallback(captureAudioAdapter);
        captureAudio->setPoolModule(pool.get());
        std::vector<std::string> ids;
        for (const QString &id : microphoneIds)
            ids.push_back(id.toUtf8().toStdString());
        const KsAudioParams audio = audioParams();
        captureInitResult = captureAudio->init(ids, &audio);
    }

    clock.reset();
    if (captureAudio && captureInitResult == 0)
        captureStartResult = captureAudio->start(&clock);
    const int rc = video->startRecord(recordType);
    recording = (rc == 0);
    sessionActive = true;
    paused = false;
    qDebug() << "KsMasterCommander::KsMasterCommanderPrivate::startToRecord" << file << "type" << recordType << "size"
             << params.width << params.height << "file" << fileRc << "pool" << poolRc << "video" << rc << "audio"
             << captureInitResult << captureStartResult;
}

void KsMasterCommander::KsMasterCommanderPrivate::stopToRecord(bool discard)
{
    if (stopping) {
        // Quitting discards: it waits for the stop under way, whose recording is kept. Another
        // stop has nothing to add.
        if (discard)
            waitForStop("stopToRecord");
        else
            qInfo() << "KsMasterCommander::KsMasterCommanderPrivate::stopToRecord"
                    << "refused: the recording is already stopping";
        return;
    }
    if (!sessionActive) {
        qDebug() << "KsMasterCommander::KsMasterCommanderPrivate::stopToRecord"
                 << "no recording runs";
        return;
    }
    recording = false;
    sessionActive = false;
    paused = false;
    discardMap[recordName] = discard;

    // One end time for both tracks: the audio tail is padded up to the clock, and the clock
    // must not run on while the video encoder drains.
    clock.pause(true);
    const qint64 endMs = clock.getTime();
    const bool drainAudio = captureAudio && captureStartResult == 0;
    stopping = true;
    const quint64 stop = ++stopCount;
    qDebug() << "KsMasterCommander::KsMasterCommanderPrivate::stopToRecord" << recordName << "discard" << discard
             << "at" << endMs << "ms";

    // Only quitting discards: the program ends next, and the folder goes before this returns.
    if (!discard) {
        const bool posted = stopWorker.post([this, drainAudio, stop] {
            drainAndClose(false, drainAudio);
            drainedStop.store(stop);
            QMetaObject::invokeMethod(owner, "onStopDrained", Qt::QueuedConnection);
        });
        if (posted)
            return;
    }
    drainAndClose(discard, drainAudio);
    finishStop(stop);
}

void KsMasterCommander::KsMasterCommanderPrivate::drainAndClose(bool discard, bool drainAudio)
{
    // Sources first, then the tails of the encoders into the pool, then the pool into the
    // writer: closing the file earlier would cut off the frames the encoder still holds.
    if (drainAudio)
        captureAudio->drain();
    video->drain();
    pool->drain();
    pool->stop();

    // A discarded recording is never listed: its file is not reported to the file manager.
    if (discard)
        localFile->setFileManager(nullptr);
    // Closes the file. Finished in the background, its report reaches onLocalFileStopped and
    // then sigRecordingFinished later, on the commander's thread.
    fileFinishing = localFile->stop() == 1;
    localFile->setFileManager(fileManager);

    video->stopRecord();
    photo->stop();
}

void KsMasterCommander::KsMasterCommanderPrivate::finishStop(quint64 stop)
{
    if (!stopping || stop != stopCount)
        return;
    stopWorker.stop();
    stopping = false;
    if (cloud)
        cloud->reserved2();
    fileManager->stop();
    releaseCaptureAudio();

    // The level meters run again once the capture has let go of the endpoints.
    if (previewAudio)
        previewAudio->start(nullptr);
    qDebug() << "KsMasterCommander::KsMasterCommanderPrivate::finishStop" << recordName;
    // What the caller asked for after the stop comes before anyone hears that it is over.
    std::vector<std::function<void()>> calls;
    calls.swap(afterStop);
    for (const std::function<void()> &call : calls)
        call();

    int finished = finishedWhileStopping + (fileFinishing ? 0 : 1);
    finishedWhileStopping = 0;
    while (finished-- > 0)
        emit owner->sigRecordingFinished();
}

void KsMasterCommander::KsMasterCommanderPrivate::waitForStop(const char *caller)
{
    if (!stopping)
        return;
    qInfo() << caller << "waits for the stop of" << recordName;
    stopWorker.stop();
    finishStop(stopCount);
}

void KsMasterCommander::KsMasterCommanderPrivate::runAfterStop(const char *caller, std::function<void()> call)
{
    if (!stopping) {
        call();
        return;
    }
    qInfo() << caller << "runs once the recording has stopped";
    afterStop.push_back(std::move(call));
}

bool KsMasterCommander::KsMasterCommanderPrivate::refusedWhileStopping(const char *caller) const
{
    if (stopping)
        qInfo() << caller << "refused: the recording is stopping";
    return stopping;
}

void KsMasterCommander::KsMasterCommanderPrivate::fileFinished()
{
    // The stop's own end comes first: the capture lets go and the previews run again before
    // anyone hears that the file is done.
    if (stopping) {
        ++finishedWhileStopping;
        return;
    }
    emit owner->sigRecordingFinished();
}

void KsMasterCommander::KsMasterCommanderPrivate::discardRecording(const QString &videoPath)
{
    const QFileInfo video(videoPath);
    const QString key = video.baseName();
    if (!discardMap.value(key, false))
        return;
    discardMap.remove(key);

    const QString folder = video.absolutePath();
    const QString root = QDir::cleanPath(QFileInfo(settings->uPath).absoluteFilePath());
    // Only a recording's own folder below the recordings root is ever removed.
    if (!QDir::cleanPath(folder).startsWith(root + "/")) {
        qWarning() << "KsMasterCommander::onLocalFileStopped"
                   << "not below the recordings folder:" << folder;
        return;
    }
    // Snapshots of the recording were listed while it ran; they go with it.
    QMap<QString, QString> listed;
    for (const KsFileData &entry : fileManager->getFileDataList()) {
        if (QFileInfo(entry.path).absolutePath() == folder)
            listed.insert(entry.id, entry.path);
    }
    if (!listed.isEmpty())
        fileManager->delFiles(&listed);
    const bool ok = !QDir(folder).exists() || QDir(folder).removeRecursively();
    qDebug() << "KsMasterCommander::onLocalFileStopped" << folder << " remove dir " << ok;
}
