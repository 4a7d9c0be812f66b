#pragma once

#include "IKsUploadShareDialog.h"
#include "KsBaseDialog.h"

#include <QPixmap>
#include <QString>

#include <memory>

class QFrame;
class QJsonObject;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWidget;

// The upload-and-share dialog: asks the lesson name, makes sure the cloud has given an
// upload folder before the upload is handed on, follows that upload's outcome, and shows
// the lesson's preview link as a QR code (also copied to the clipboard).
class KsZebUploadWidget : public KsBaseDialog, public IKsUploadShareDialog
{
    Q_OBJECT

public:
    // Where the dialog is in one upload.
    enum class Stage {
        Editing, // name page, start button idle
        WaitingBucket, // start pressed, the upload folder is being asked for
        Uploading, // handed on; waiting for the transfer's end
        Uploaded, // the transfer ended well; the lesson record may come
        Shared, // share page shown
    };

    KsZebUploadWidget(QWidget *parent, double scale);
    ~KsZebUploadWidget() override;

    // The maker the media list takes (KsFileListWidget::setUploadDialogFactory).
    static std::unique_ptr<IKsUploadShareDialog> createForFileList(QWidget *parent, double scale);

    // IKsUploadShareDialog
    QDialog *dialog() override { return this; }
    void resetAndShow() override;
    void showShareLink(const QString &previewUrl) override;

    void setQRCode(const QPixmap &picture, const QString &url);
    void setNameError(bool error);
    QString zebName() const;

    // How long the upload folder may take to arrive before the start is dropped. The panel
    // reports nothing when the request fails, and the user meanwhile sees only "uploading...":
    // 15 s is ample for one small GET and still short enough to be told and try again.
    void setBucketTimeoutMs(int ms);
    static constexpr int kDefaultBucketTimeoutMs = 15000;

    Stage stage() const { return m_stage; }
    QString uploadIndex() const { return m_uploadIndex; }
    QString shareLink() const { return m_shareLink; }
    QLineEdit *nameEdit() const { return m_lineName; }
    QLabel *errorLabel() const { return m_lblError; }
    QPushButton *startButton() const { return m_btnStart; }
    QPushButton *copyButton() const { return m_btnCopy; }
    QLabel *qrLabel() const { return m_lblQRCode; }
    QLabel *lessonLabel() const { return m_lblZebName; }
    QWidget *namePage() const { return m_namePage; }
    QWidget *sharePage() const { return m_sharePage; }

signals:
    void sglStartUpload(QString &strZebname);
    void sglCopyLink();

public slots:
    void sltEndUpload();

private slots:
    void sltClose();
    void sltStartUpload(bool checked = false);
    void sltCopyLink();
    void sltTextEdited(const QString &text);

    void onBucketResult(const QJsonObject &result);
    void onBucketTimeout();
    void onUploadStart(QString index, bool succeed);
    void onUploadFinished(QString index, bool succeed);
    void onUploadError(QString index, int type);

private:
    void buildTitleBar(QVBoxLayout *layout);
    void buildNamePage(QVBoxLayout *layout);
    void buildSharePage(QVBoxLayout *layout);
    void connectPanel();
    void handOn();
    bool isThisUpload(const QString &index);
    void backToName(const QString &errorKey);

    double m_scale = 1.0;
    QString m_strZebName;
    QLabel *m_lblQRCode = nullptr;
    QLabel *m_lblZebName = nullptr;
    QLineEdit *m_lineName = nullptr;
    QLabel *m_lblError = nullptr;
    QPushButton *m_btnStart = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_namePage = nullptr;
    QWidget *m_sharePage = nullptr;
    QPushButton *m_btnCopy = nullptr;

    Stage m_stage = Stage::Editing;
    QString m_uploadIndex;
    QString m_shareLink;
    QTimer *m_bucketTimer = nullptr;
};
