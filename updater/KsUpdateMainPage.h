#pragma once

#include "UpdateServiceLink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class IKsNetWorkManager;
class IKsSpanlinkManager;
class KsStopDownloadWidget;
class KsUpdateData;
class QCloseEvent;
class QFrame;
class QLabel;
class QMouseEvent;
class QMovie;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The updater's one window: decides with the cloud or the local update service whether a newer
// version exists and drives the service through download and installation, one page per step.
// Silent runs (autoupdate false) go through the same states without showing anything.
class KsUpdateMainPage : public QWidget
{
    Q_OBJECT
public:
    // How long a wait for an answer may last before it counts as failed.
    struct WaitBounds
    {
        int directCheckMs = 35000; // the cloud's version answer
        int serviceCheckMs = 60000; // the service's "ID_Check_Finish"
        int transferMs = 600000; // a download or install without an event of the current request
    };

    explicit KsUpdateMainPage(double scale, QWidget *parent = nullptr);
    ~KsUpdateMainPage() override;

    void setNetWorkManager(IKsNetWorkManager *networkManager);
    void setParam(const QJsonObject &command);
    void showUI();

    // Seams: the service line each new window opens, and the bounds of the waits.
    static void setServiceLinkFactory(UpdateServiceLinkFactory factory);
    static void setWaitBounds(const WaitBounds &bounds);

    KsUpdateData *updateData() const { return m_pUpdateData; }
    bool isClosing() const { return m_bClosing; }
    KsStopDownloadWidget *stopDialog() const;
    void buildReferenceList(const QJsonArray &references);

    void initStyle();
    void initUI();
    void setTitlePicture(bool picture);
    void setCloseEnabled(bool enabled);
    void setSearchNetFromWide(bool wide);
    void setProgressValue(int value);
    void showProgress(int value);
    void showSearchVerFrame();
    void showFindNewFrame();
    void showDowndingFrame(bool main);
    // A package that failed its check (its digest, or no way to verify it) says so instead of
    // "download failed".
    void showDownloadFailedFrame(bool checkFailed = false);
    void showInstallingFrame(bool main);
    void showInstallFailedFrame();
    void showInstallSucessFrame();
    void showNewestFrame(bool upToDate);
    void showWindow(bool raise);

signals:
    void sglCheckSoftwareVer(QJsonObject infos);

public slots:
    void slotClickedMin(bool flag = false);
    void slotClickedCloseBtn(bool flag = false);
    void slotClickedDownloadNow(bool flag = false);
    void slotClickedStopDownload();
    void slotClickedStopCancel();
    void slotReceiveIPCMsg(QString sReceiveMsg);
    void slotVersionCheckResult(QJsonObject jsonObj);
    void slotHttpAuthenticateError();
    void slotHttpError();
    void slotResultNetWorkCheck(bool bStatus, QString sContent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Wait { None, DirectCheck, ServiceCheck, Transfer };

    int px(double designPixels) const { return int(designPixels * m_dScale); }
    double fs(double designPixels) const { return designPixels * m_dScale; }

    // Pages (KsUpdateMainPageUi.cpp).
    QFrame *newPage();
    QLabel *newIcon(const QString &picture, int size, bool transparent);
    QLabel *newHeadline(const QString &key, int height);
    QToolButton *newButton(const QString &key, bool primary, int width = 88);
    QToolButton *newClosingButton(const QString &key, bool primary, int width = 88);
    QVBoxLayout *standardLayout(QFrame *page);
    void addCentred(QVBoxLayout *layout, QWidget *widget);
    void addButtonRow(QVBoxLayout *layout, QList<QToolButton *> buttons, int spacing);
    void addNoticePage(const QString &picture, int iconSize, const QString &key, int spacingAround,
        QList<QToolButton *> buttons, int buttonSpacing);
    void buildTitleBar(QVBoxLayout *windowLayout);
    void buildDownloadingPage();
    QWidget *buildErrorRow();
    void buildSearchingPage();
    void buildInstallingPage();
    void buildFindNewPage();
    void buildNewestPage();
    void applyTitleButtonStyles();
    void applyTitleStyles();
    void setPage(int index);
    void setColourTitlePage(int index);
    void setDownloadPageMargins(int bottom);

    // Protocol (KsUpdateMainPageProtocol.cpp).
    void sendMsgToServer(int code);
    void sendToServer(const QJsonObject &message);
    void checkVersionToServer();
    void downloadToServer();
    void downloadReferenceToServer();
    void stopDownloadToServer();
    void stopDownloadReferenceToServer();
    void checkVersionFromWide();
    void checkVersionFromInternet();
    void receiveVersionFromServer(const QJsonObject &event);
    void downloadProgressFromServer(const QJsonObject &event);
    void downloadFinishFromServer(const QJsonObject &event);
    void installFinishFromServer(const QJsonObject &event);
    void decideInstall(const QString &serverVersion);
    void sendAppCentreCommand();
    void downloadApp();
    void downloadFinished(bool ok, bool checkFailed = false);
    void closeWindow();
    void armWait(Wait wait);
    void onWaitExpired();
    void showNoticePage(int index);
    void deleteStopDialog();

    // Looks.
    double m_dScale;
    QString m_colorType = "1";
    QString m_titleColor = "#1890FF";
    QString m_btnColor = "#1890FF";
    QString m_btnHoverColor = "#2F9BFF";
    QString m_btnPressedColor = "#2089E9";
    QString m_backPicture = ":/versionUpdate/images/ID_BACK_GREEN.png";
    QString m_primaryStyle;
    QString m_secondaryStyle;
    QString m_progressStyle;
    QString m_progressFailedStyle;
    QString m_headlineStyle;
    QString m_tipStyle;
    QString m_minLightStyle;
    QString m_closeLightStyle;
    QString m_minDarkStyle;
    QString m_closeDarkStyle;
    QString m_closeDisabledStyle;

    // Window state.
    bool m_bTitlePicture = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
    int m_nShowPos = 0;
    bool m_bNeedUI = false;
    bool m_bClosing = false;
    bool m_uiBuilt = false;

    // Protocol state.
    bool m_bDownloading = false;
    bool m_bMainApp = false;
    bool m_bInstalling = false;
    QString m_sCurAppName;
    bool m_bNetCheckPending = false;
    Wait m_wait = Wait::None;
    // The service's version answer ran past its bound: the error page shows, but an answer that
    // still comes is handled (the service has no time limit of its own to keep to).
    bool m_serviceCheckLate = false;
    std::unique_ptr<UpdateServiceLink> m_pIPC;
    KsUpdateData *m_pUpdateData = nullptr;
    IKsNetWorkManager *m_networkManager = nullptr;
    IKsSpanlinkManager *m_spanlink = nullptr;
    QTimer *m_waitTimer = nullptr;

    // Widgets.
    QFrame *m_titleBand = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QStackedWidget *m_stack = nullptr;
    QFrame *m_downloadPage = nullptr;
    QLabel *m_downloadText = nullptr;
    QLabel *m_percentLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_searchTip = nullptr;
    QMovie *m_searchMovie = nullptr;
    QMovie *m_installMovie = nullptr;
    QLabel *m_installingLabel = nullptr;
    QLabel *m_newVersionLabel = nullptr;
    QLabel *m_currentVersionLabel = nullptr;
    QLabel *m_newestTip = nullptr;
    QPointer<KsStopDownloadWidget> m_stopDialog;
};
