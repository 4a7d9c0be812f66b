#pragma once

#include "IKsClound.h"
#include "IKsUserledger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class IKsNetWorkManager;
class KsFileDialog;
class KsNetMonitor;
class KsTimer;
class QTemporaryDir;
class QTranslator;

typedef QMap<QString, QString> QStringMap;

// qt_metacast("IKsClound") answers the interface part (declared here, where the QObject is).
Q_DECLARE_INTERFACE(IKsClound, "IKsClound")

// The process's cloud panel: login state and user, transfers to and from the cloud drive,
// the panel's own requests and usage events, the network state. Everything runs on the GUI
// thread. The implementation is split by concern: KsClound.cpp (set-up, callbacks),
// KsCloundLogin.cpp, KsCloundTransfers.cpp, KsCloundRequests.cpp, KsCloundFiles.cpp.
class KsClound : public QObject, public IKsClound
{
    Q_OBJECT
    Q_INTERFACES(IKsClound)
    // The last network state (online until the first report), for windows that say why a
    // transfer did not start.
    Q_PROPERTY(bool online READ isOnline)
public:
    KsClound();
    ~KsClound() override;

    QObject *getObject() override;
    void addCallBack(ICallBack *callBack) override;
    void init(QObject *owner) override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void addUserActionByQueue(QString action, QJsonObject info) override;
    void submitFeedback(QString feedback, QString contact) override;
    bool checkLoginStatus() override;
    QString getUploadPath() override;
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>> files) override;
    void uploadFiles(QMap<QString, QPair<QString, QString>> files, bool retryable) override;
    void downloadFiles(QMap<QString, QPair<QString, QString>> files) override;
    void cancelUpload(QString index, bool remove) override;
    void reUpload(QString index) override;
    void cancelDownload(QString index, bool remove) override;
    void reDownload(QString index) override;
    bool isUploading(bool ask) override;
    bool isDownloading(bool ask) override;
    void showLogin(QWidget *parent) override;
    bool logout() override;
    QJsonObject getUserInfo() override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName) override;
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        QString *selectedFilter, bool cloudEnabled, bool localEnabled, bool multiSelect) override;
    void getBucketForUpload(int source) override;
    void createWeike(QMap<QString, QString> fields) override;

    // For tests of this library: the monitor (null before init) and the bucket name.
    KsNetMonitor *netMonitor() const { return m_netMonitor; }
    QString bucketName() const { return m_bucketName; }
    bool isOnline() const { return m_online; }
    // The default cloud folder's name (UTF-8 text).
    static QString defaultFolderName();

signals:
    void sgnlDownloadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlDownloadProgress(QString index, int val);
    void sgnlDownloadFinished(QString index, bool bSucceed);
    void sgnlUploadStart(QString index, bool bSucceed, IKsClound::FileInfo info);
    void sgnlUploadProgress(QString index, int val);
    void sgnlUploadFinished(QString index, bool bSucceed);
    void sgnlError(QString index, int type);
    void sgnlUserLoginResult(bool loggedin, QString path, QString name);
    void sgnlLoginStateChanged(bool);
    void sgnlNetStatusChanged(bool);
    void sglUserKickOff();
    void sgnlSubmitResult(bool);
    void sigBucketResult(QJsonObject result);
    void sigCreateWeikeResult(QJsonObject result);

private slots:
    void onHttpRequestFinishWithInfo(QStringMap params, QString api, QJsonObject returnData, QString urlRequest);
    void onHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void onHttpConnectErrorWithInfo(QStringMap params, QString api);
    void onHttpAuthenticateError();
    void onHttpTimeout();
    void onHttpConnectError();
    void onHttpNetError(QString message);
    void onCreatePanFolder(bool ok, QMap<QString, QString> info);
    void onPanFolderInfos(QJsonArray folders);
    void onInfoMain(QJsonObject loginfo);
    void onLoginStateChanged(LoginState s);
    void onLoginWindowState(bool flag);
    void slotLoginStateChanged(LoginState state);
    void onAvatarData(QPixmap &pixmap);
    // Only logs; nothing connects it (a failed avatar still reports the user).
    void onDownloadAvatarHttpError(QNetworkReply::NetworkError er);
    void onCreateFile(bool ok, QMap<QString, QString> info);
    void onGetFileAndFolderInfo(QJsonObject json, QMap<QString, QString> info);
    void onDownloadStart(bool ok, QJsonObject info);
    void onDownloadFinished(bool ok, QJsonObject info);
    void onDownloadProgress(QJsonObject info, int progress, QString text);
    void onDownloadQueueEmpty(bool empty);
    void onUploadFinished(int res, QJsonObject info);
    void onNetWorkStateChanged(bool on);

private:
    struct CallBack
    {
        ICallBack *callBack;
        QPointer<QObject> guard; // set when the callback is a QObject: a dead one is skipped
        bool isObject;
    };
    using Pairs = QMap<QString, QPair<QString, QString>>;
    // A timer may be released from inside its own signal: it goes with deleteLater.
    struct TimerRelease
    {
        void operator()(KsTimer *timer) const;
    };

    // Set-up.
    void connectHttpManager();
    void connectCloudDriveManager();
    void connectLoginManager();
    void connectTransferManager();
    void initUserActionManager();
    void initNetMonitor();
    void initHostProperties();
    void forEachCallBack(const std::function<void(ICallBack *)> &f);

    // File dialogs: a new dialog with the cloud drive and this panel.
    std::unique_ptr<KsFileDialog> makeFileDialog(QWidget *parent);

    // Transfers.
    void uploadFile(QString index, QString localPath, QString remotePath, qint64 size);
    void downloadFile(QString index, QString dest, QString url, qint64 size);
    void updateUploadProgress(QString index, QString localPath);
    void onProgressUpdate(QString index, int value);
    void stopTimer(const QString &index);
    void endFailedUpload(const QString &index);
    void getWpanFileInfo(QString index, QString cloudPath, QString folder);
    void startDownloadFromInfo(const QStringMap &params, const QJsonObject &reply);
    bool askToStop(const QString &tip, bool withCancel);
    void showTip(const QString &tip);
    void cancelAllPending(int errorCode);
    void requestFolders();
    void holdUsageEvents(bool hold);

    IKsNetWorkManager *m_networkManager = nullptr;
    QList<CallBack> m_callbacks;
    Pairs m_pendingRenames;
    Pairs m_pendingUploads;
    Pairs m_pendingDownloads;
    QStringList m_oneShot;
    // Uploads handed to the transfer manager whose end has not come yet.
    QSet<QString> m_sentUploads;
    Pairs m_records;
    QMap<QString, qint64> m_downloadSizes;
    std::map<QString, std::unique_ptr<KsTimer, TimerRelease>> m_timers;
    QString m_avatarPath;
    QString m_userName;
    QString m_uid;
    QString m_defaultFolderId;
    bool m_initialised = false;
    QString m_bucketName;
    bool m_online = false;
    bool m_foldersWanted = false; // asked for while offline: sent when the network is back
    KsNetMonitor *m_netMonitor = nullptr;
    QTranslator *m_translator = nullptr;
    bool m_kickOffConnected = false;
    std::unique_ptr<QTemporaryDir> m_avatarFolder;
};
