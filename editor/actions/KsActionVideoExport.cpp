/*
 * Exports the open project to an MP4 file and reports how the run ended. onTriggered picks the
 * target and checks it, then saveFile starts the encoder and blocks in a modal progress dialog.
 * The encoder's callbacks run on its own thread and only record progress and failure in atomics.
 * onStoped queues onEncodeStop onto this object's thread, which removes or keeps the output, hands
 * a cloud export to the uploader, closes the dialog and shows the outcome. m_encoder stays set
 * from start until onEncodeStop releases it.
 */
#include "KsActionVideoExport.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsCompClip.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "KsExportUploader.h"
#include "KsProgressDlg.h"
#include "KsTipOnlyDialog.h"
#include "TitleInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

namespace {

// Progress dialog range; onProgress passes per-mille values straight through, so 500 is halfway.
constexpr int kProgressMax = 1000;

// Uses the class name as context, the same one tr() uses inside the class, so these free helpers
// share its translations.
QString translated(const char *key)
{
    return QCoreApplication::translate("KsActionVideoExport", key);
}

void showTip(const char *title, const char *tip)
{
    KsTipOnlyDialog dialog(IKsActionFactory::getInstance()->getParentWidget());
    dialog.setInfo(translated(title), translated(tip));
    dialog.exec();
}

void showFailure(const KsExportFailure &failure = KsExportFailure(KsExportFailure::Unknown, QString()))
{
    KsTipOnlyDialog dialog(IKsActionFactory::getInstance()->getParentWidget());
    dialog.setInfo(translated("ID_EXPORT_VIDEO"), failure.tip());
    dialog.exec();
}

} // namespace

// The remote name comes from outside: anything that could leave the folder or hide a path in
// the name is refused.
QString KsActionVideoExport::cloudExportName(const QString &remotePath)
{
    // Takes the part after the last '/': "/wpan/a/b.mp4" gives "b.mp4". A path ending in '/' gives
    // an empty name and so the fallback, as do ".", "..", a backslash or a control character.
    const QString name = remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
    const bool unsafe = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
    return unsafe ? QStringLiteral("export.mp4") : name;
}

void KsActionVideoExport::EncoderRelease::operator()(IKsFsEncoder *encoder) const
{
    encoder->stop();
    encoder->release();
}

KsActionVideoExport::KsActionVideoExport(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_EXPORT_VIDEO"));
}

// The encoder goes first: releasing it joins the thread that calls back into this object.
KsActionVideoExport::~KsActionVideoExport()
{
    m_encoder.reset();
    delete m_progress.data();
}

void KsActionVideoExport::setInfo(const EncodeFormats &formats)
{
    m_formats = formats;
}

void KsActionVideoExport::onTriggered()
{
    qInfo() << "KsActionVideoExport::onTriggered";
    if (!m_uploader)
        m_uploader = std::make_unique<KsExportUploader>();
    // m_encoder is set from start until onEncodeStop's releaseRun, so a second trigger in that
    // time only sets the pending flag.
    if (m_encoder) {
        // Just after a cancel the last run may still be closing its file: this export follows.
        qInfo() << "KsActionVideoExport: an export is still ending, this one follows";
        m_triggerPending = true;
        return;
    }
    m_needUpload = false;
    m_cancelled = false;

    IKsActionFactory *f = factory();
    const QString path = IKsClound::getInstance()->getSaveFileName(f->getParentWidget(), tr("ID_EXPORT_VIDEO"),
        QStringLiteral("ID_MY_DOCUMENTS"), QStringLiteral("Video Files(*.mp4)"), f->getProjectStatus().name, true, true,
        false);
    if (path.isEmpty()) {
        emit actionDone();
        return;
    }

    // A path starting with /wpan/ is a cloud-drive target: the file is written locally first, and
    // m_remotePath keeps where it goes.
    if (path.contains(QRegularExpression(QStringLiteral("^/wpan/")))) {
        if (!prepareCloudOutput(path)) {
            showFailure();
            return;
        }
        m_remotePath = path;
        m_needUpload = true;
    } else {
        m_outputPath = path;
        if (conflictsWithSource(path)) {
            showFailure();
            return;
        }
        // Any reason other than None stops the export with that reason's own text.
        const KsExportFailure target = KsExportFailure::checkTarget(path);
        if (target.reason() != KsExportFailure::None) {
            showFailure(target);
            return;
        }
    }
    saveFile(m_outputPath);
}

// A private folder (0700) under the temporary folder, and the file created there exclusively:
// nothing another user planted can be followed or overwritten.
bool KsActionVideoExport::prepareCloudOutput(const QString &remotePath)
{
    m_cloudDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavo-export-XXXXXX"));
    if (!m_cloudDir->isValid()) {
        qWarning() << "KsActionVideoExport: no private export folder:" << m_cloudDir->errorString();
        // Resetting removes the folder, since QTemporaryDir removes it on destruction by default.
        m_cloudDir.reset();
        return false;
    }
    m_outputPath = m_cloudDir->filePath(cloudExportName(remotePath));
    // NewOnly fails if a file of that name already exists; the empty file is closed when this
    // scope ends and left for the encoder.
    QFile file(m_outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qWarning() << "KsActionVideoExport: cannot create" << m_outputPath << file.errorString();
        m_cloudDir.reset();
        return false;
    }
    return true;
}

// The target must not be a file the project reads: not an imported source (by its text, or
// the same file under another spelling) and not the file of a clip on the timeline.
bool KsActionVideoExport::conflictsWithSource(const QString &path) const
{
    const QMap<QString, QString> &sources = factory()->getSourcePathMap();
    // The exact text is checked first. Other spellings are compared only when the target exists,
    // since a missing file cannot be an existing source under another name.
    if (sources.contains(path))
        return true;
    const QFileInfo target(path);
    if (!target.exists())
        return false;
    for (auto it = sources.keyBegin(); it != sources.keyEnd(); ++it) {
        if (QFileInfo(*it) == target)
            return true;
    }
    KsClipList clips;
    if (auto track = factory()->getProject()->getTrack(0))
        track->getClips(clips);
    for (const auto &clip : clips) {
        if (clip && QFileInfo(clip->getFileUrl()) == target)
            return true;
    }
    return false;
}

void KsActionVideoExport::saveFile(QString path)
{
    qInfo() << "KsActionVideoExport::saveFile" << path;
    m_outputPath = path;
    // Per-run failure markers, written by the encoder thread; -1 means no source failed.
    m_failed = false;
    m_fileErrno = 0;
    m_sourceFailedUs = -1;
    sendTitleEvent();
    if (!startEncoder(path)) {
        // Nothing was written to the target; a cloud export's private folder goes.
        m_encoder.reset();
        // For a local target only an empty regular file is removed, so a file that was already
        // there with content stays.
        if (!m_cloudDir && QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
            QFile::remove(path);
        m_cloudDir.reset();
        m_needUpload = false;
        showFailure();
        return;
    }
    showProgressDialog();
}

void KsActionVideoExport::sendTitleEvent()
{
    std::shared_ptr<IKsCompTitle> title;
    factory()->getProject()->getTitle(title);
    if (!title)
        return;
    TitleInfo info;
    title->getTitleInfo(&info);
    // Reports the title's text length, size, colour name and position, e.g. "120,40" for x 120 and
    // y 40; with no title there is no event.
    QJsonObject event;
    event.insert(QStringLiteral("font-count"), info.text.size());
    event.insert(QStringLiteral("font-size"), info.fontSize);
    event.insert(QStringLiteral("font-color"), info.fontColor.name());
    event.insert(QStringLiteral("font-pos"), QStringLiteral("%1,%2").arg(info.x).arg(info.y));
    IKsClound::getInstance()->addUserActionByQueue(QStringLiteral("id_export_video"), event);
}

// Every export gets a fresh encoder with the settings last given.
bool KsActionVideoExport::startEncoder(const QString &path)
{
    // Callback and frame source are set once per encoder; formats and path are set on every start.
    // A nonzero start result is logged and counts as a failure.
    if (!m_encoder) {
        m_encoder.reset(IKsFsEncoder::create());
        m_encoder->setCallBack(this);
        m_encoder->setFrameSource(factory()->getProject());
    }
    m_encoder->setFormats(m_formats);
    m_encoder->setOutputPath(path);
    const int started = m_encoder->start();
    if (started != 0)
        qWarning() << "KsActionVideoExport: the encoder did not start" << started;
    return started == 0;
}

void KsActionVideoExport::showProgressDialog()
{
    // A new dialog is made each run, since releaseRun clears the pointer. sgnlProgress is emitted
    // on the encoder thread, so this automatic connection is queued to the dialog's thread.
    if (!m_progress) {
        m_progress = new KsProgressDlg(factory()->getParentWidget());
        connect(this, &KsActionVideoExport::sgnlProgress, m_progress.data(), &KsProgressDlg::updateProgress);
        connect(m_progress.data(), &KsProgressDlg::cancelClicked, this, &KsActionVideoExport::onCancelClicked);
        m_progress->setRange(0, kProgressMax);
    }
    m_progress->setTitle(translated("ID_EXPORTING"));
    // exec blocks in a nested event loop; the queued onEncodeStop is handled by that loop and ends
    // it through releaseRun.
    m_progress->exec();
}

void KsActionVideoExport::onCancelClicked()
{
    qInfo() << "KsActionVideoExport::onCancelClicked";
    // Cancelling only asks the encoder to stop. The run still ends through onStoped and
    // onEncodeStop, where m_cancelled makes the output go without a failure report.
    m_cancelled = true;
    m_needUpload = false;
    if (m_encoder)
        m_encoder->stop();
    sendEvent("id_click_exporting_cancel");
}

void KsActionVideoExport::onEncodeStop()
{
    qInfo() << "KsActionVideoExport::onEncodeStop"
            << "need upload:" << m_needUpload;
    if (!m_encoder)
        return;
    const QFileInfo output(m_outputPath);
    // A run with no error flagged still fails when the output is missing, not a regular file or
    // empty; a cancelled run never counts as failed.
    const bool failed = !m_cancelled && (m_failed || !output.isFile() || output.size() == 0);
    if (failed)
        qWarning() << "KsActionVideoExport: the export failed, its output is removed";
    if (m_cancelled || failed)
        discardOutput();
    else
        finishExport();

    qInfo() << "encoder destory.";
    // The reason is read before releaseRun, and the tips open only after it, once the progress
    // dialog has been closed.
    const KsExportFailure failure = failed ? runFailure() : KsExportFailure();
    releaseRun();
    if (failed)
        showFailure(failure);
    else if (!m_cancelled && !m_needUpload)
        showTip("ID_EXPORT_OK", "ID_EXPORT_OK_TIP");
    if (m_triggerPending) {
        m_triggerPending = false;
        // Replayed from the event loop after this call returns, when m_encoder is already null.
        QTimer::singleShot(0, this, [this] { activate(QAction::Trigger); });
    }
}

KsExportFailure KsActionVideoExport::runFailure() const
{
    // A file error wins over a source failure, and an unknown failure names the output path.
    if (const int errnum = m_fileErrno)
        return KsExportFailure::fromFileErrno(errnum, m_outputPath);
    const int64_t at = m_sourceFailedUs;
    if (at >= 0)
        return { KsExportFailure::SourceUnreadable, clipFileAt(at) };
    return { KsExportFailure::Unknown, m_outputPath };
}

QString KsActionVideoExport::clipFileAt(int64_t timeUs) const
{
    std::shared_ptr<IKsCompTrack> track = factory()->getProject()->getTrack(0);
    const std::shared_ptr<IKsCompClip> clip = track ? track->getClipAt(timeUs) : nullptr;
    return clip ? clip->getFileUrl() : QString();
}

void KsActionVideoExport::finishExport()
{
    sendEvent("id_export_succeed");
    if (!m_needUpload)
        return;
    // The upload id is the time of day: 14:03:07.045 gives "140307045".
    const QString index = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    factory()->addUploadId(index);
    m_uploader->upload(index, m_outputPath, m_remotePath);
    // The upload reads the file later: its folder stays.
    m_cloudDir->setAutoRemove(false);
    // With auto-remove off, the reset drops only the object; the folder and file remain.
    m_cloudDir.reset();
}

void KsActionVideoExport::discardOutput()
{
    // Only the half file goes: never a device or a pipe that stood at the target.
    const bool removed = QFileInfo(m_outputPath).isFile() && QDir().remove(m_outputPath);
    qInfo() << "teminate to delete file." << removed;
    // For a cloud export this also removes the private folder with anything left in it.
    m_cloudDir.reset();
    m_needUpload = false;
}

void KsActionVideoExport::releaseRun()
{
    m_encoder.reset();
    if (m_progress) {
        // done ends the dialog's exec; deleteLater keeps the dialog alive until that loop has
        // unwound.
        m_progress->done(QDialog::Accepted);
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void KsActionVideoExport::error(int code, const char *message)
{
    // The text belongs to the encoder thread: copied here, before anything else reads it.
    const QByteArray copy(message ? message : "");
    qWarning() << "KsActionVideoExport::error" << code << copy;
    m_failed = true;
}

void KsActionVideoExport::onStoped()
{
    qInfo() << "KsActionVideoExport::onStoped";
    // Invoked by name and queued, so onEncodeStop runs on this object's thread rather than the
    // encoder's.
    QMetaObject::invokeMethod(this, "onEncodeStop", Qt::QueuedConnection);
}

void KsActionVideoExport::onFileFailed(int errnum)
{
    // Read on the main thread by runFailure once the run has stopped.
    m_fileErrno = errnum;
}

void KsActionVideoExport::onSourceFailed(int64_t timeUs)
{
    m_sourceFailedUs = timeUs;
}

void KsActionVideoExport::onProgress(int permille)
{
    emit sgnlProgress(permille);
}
