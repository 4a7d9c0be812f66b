#pragma once

#include "EncodeFormats.h"
#include "IKsFsEncoder.h"
#include "KsActionImpl.h"
#include "KsExportFailure.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class KsExportUploader;
class KsProgressDlg;
class QTemporaryDir;

// Turns the open project into an MP4 file: asks where to save (local places or the cloud
// drive), runs the export encoder under a modal progress dialog, reports the end, and hands a
// cloud-drive export to the panel's upload queue. Also the encoder's callback.
class KsActionVideoExport : public KsActionImpl, public IKsFsEncoder::ICallBack
{
    Q_OBJECT
public:
    explicit KsActionVideoExport(QObject *parent);
    ~KsActionVideoExport() override;

    // Settings for the next trigger, kept until the next call.
    void setInfo(const EncodeFormats &formats);
    // What the next (or the running) export writes.
    const EncodeFormats &formats() const { return m_formats; }

    void saveFile(QString path);

    // The local file name a cloud-drive export is written under, inside a private folder.
    static QString cloudExportName(const QString &remotePath);

    // Encoder callbacks, called on the encoder's thread.
    void error(int code, const char *text) override;
    void onStoped() override;
    void onProgress(int permille) override;
    void onFileFailed(int errnum) override;
    void onSourceFailed(int64_t timeUs) override;

signals:
    void sgnlProgress(int permille);

protected slots:
    void onTriggered() override;

private slots:
    void onCancelClicked();
    void onEncodeStop();

private:
    struct EncoderRelease
    {
        void operator()(IKsFsEncoder *encoder) const;
    };

    // Where a cloud-drive export is written; false when no private folder could be made.
    bool prepareCloudOutput(const QString &remotePath);
    bool conflictsWithSource(const QString &path) const;
    void sendTitleEvent();
    bool startEncoder(const QString &path);
    void showProgressDialog();
    // Ends the run: encoder and dialog released, the dialog closed.
    void releaseRun();
    void discardOutput();
    void finishExport();
    // Why the run that just ended failed.
    KsExportFailure runFailure() const;
    QString clipFileAt(int64_t timeUs) const;

    std::unique_ptr<IKsFsEncoder, EncoderRelease> m_encoder;
    EncodeFormats m_formats;
    // Released with deleteLater: its modal loop may still be on the stack.
    QPointer<KsProgressDlg> m_progress;
    bool m_cancelled = false;
    std::unique_ptr<KsExportUploader> m_uploader;
    bool m_needUpload = false;
    QString m_outputPath;
    QString m_remotePath;
    // The private folder of a cloud-drive export; removed with its file unless an upload took it.
    std::unique_ptr<QTemporaryDir> m_cloudDir;
    // Set on the encoder's thread when the run failed, with what is known of why.
    std::atomic<bool> m_failed { false };
    std::atomic<int> m_fileErrno { 0 };
    std::atomic<int64_t> m_sourceFailedUs { -1 };
    // A trigger while the previous export was still ending: run once that one has ended.
    bool m_triggerPending = false;
};
