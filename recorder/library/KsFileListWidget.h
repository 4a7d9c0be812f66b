#pragma once

#include "IKsClound.h"
#include "KsMovableDlg.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class IKsFileListPlayer;
class IKsModuleFileManager;
class IKsUploadShareDialog;
class KsFileOptWidget;
class KsListItemWidget;
class KsListWidget;

// The recorder's media library: recorded videos and snapshots in two tabs, with play, edit,
// upload, locate, rename and delete. It owns the player window and serves its buttons too.
class KsFileListWidget : public KsMovableDlg, public IKsClound::ICallBack
{
    Q_OBJECT

public:
    // Makers of the player window and of the upload-and-share dialog; set once at start-up,
    // before the list is created. Without a player the list only lists; without an upload
    // dialog no lesson name can be asked, so no upload starts.
    using PlayerFactory = std::function<std::unique_ptr<IKsFileListPlayer>()>;
    using UploadDialogFactory = std::function<std::unique_ptr<IKsUploadShareDialog>(QWidget *parent, double scale)>;
    static void setPlayerFactory(PlayerFactory factory);
    static void setUploadDialogFactory(UploadDialogFactory factory);

    // A pending upload, by upload index.
    struct UploadRecord
    {
        int kind = 0; // 1 a video, 0 a picture
        QString localPath;
        QString zebName;
        int durationSec = 0;
        QString url;
    };

    explicit KsFileListWidget(QWidget *parent = nullptr);
    ~KsFileListWidget() override;

    void setIKsModuleFileManager(IKsModuleFileManager *manager);
    void playFile();
    void showPlayer();
    QString getPlayerDuration() const;
    void updateUploadProgressChanged(const QString &index, int value);

    IKsFileListPlayer *player() const { return m_pAVPlayWidget.get(); }
    KsListWidget *videoList() const { return m_lwVideo; }
    KsListWidget *pictureList() const { return m_lwPicture; }
    KsFileOptWidget *fileOptWidget() const { return m_wdFileOpt; }
    QPushButton *playButton() const { return m_pbPlay; }
    QStackedWidget *stackedList() const { return m_swList; }

    // The lesson's name as the students see it: the typed title whole, only a trailing ".mp4"
    // (a file name typed as the title) left out.
    static QString lessonName(const QString &typed);
    // The lesson record's "guid": MD5 of the file's first MiB followed by the time, as a
    // little-endian signed 64-bit count of seconds since 1970.
    static QString lessonGuid(const QString &localPath, qint64 epochSeconds);

    // IKsClound::ICallBack: logged only, but for loginWindowState, which follows the login
    // window an upload opened.
    void error(qint32 code, qint32 detail) override;
    void onStoped() override;
    void netStatusChanged(bool online) override;
    void loginWindowState(bool visible) override;
    void userStatusChanged(bool loggedIn, QString userName, QString avatarPath) override;

signals:
    void hasHidden();
    void sgnlOpenEditWithSource(QStringList lsFiles);

public slots:
    void onPlayClicked();
    void onEditClicked();
    void onUploadClicked();
    void onLocateClicked();
    void onDeleteClicked();
    void onRenameClicked();
    void onFileAdded(QString id, QString filePath, int duration);
    void cancelUpload(QString index);
    // The controller opens the list on its video tab through these.
    void on_m_pbVideo_clicked();
    void on_m_pbPicture_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_m_pbReturn_clicked();
    void on_m_swList_currentChanged(int index);
    void on_m_lwVideo_itemDoubleClicked(QListWidgetItem *item);
    void on_m_lwVideo_itemSelectionChanged();
    void on_m_lwPicture_itemDoubleClicked(QListWidgetItem *item);
    void on_m_lwPicture_itemSelectionChanged();
    void onSelAllClicked();
    void onRenamed(QString index, QString newName);
    void onAVPlayerHidden();

    // The player window's own buttons act on the player's file.
    void onPlayerEditClicked();
    void onPlayerUploadClicked();
    void onPlayerLocateClicked();
    void onPlayerDeleteClicked();

    void onUploadStart(QString index, bool succeed, IKsClound::FileInfo info);
    void onUploadProgress(QString index, int val);
    void onUploadFinished(QString index, bool succeed);
    void onError(QString index, int errType);
    void slotUserLoginResult(bool bLogin, QString userName, QString avatar);
    void slotLoginStateChanged(bool loggedIn);
    void slotBucketResult(QJsonObject result);
    void slotCreateWeikeResult(QJsonObject result);
    void slotStartUpload(QString &strZebname);

private:
    static PlayerFactory &playerFactory();
    static UploadDialogFactory &uploadDialogFactory();

    enum class Source { List, Player };

    void initUI();
    void buildTitleBar(QWidget *container, double s);
    void placeNullTipAbovePicture(double s);
    // The list background picture's size in pixels, and the room between it and the empty tip.
    static constexpr int kNullTipPicture = 96;
    static constexpr int kNullTipGap = 40;
    void buildBottomBar(QWidget *container, double s);
    void wireUI();
    void retranslateUi();
    void initStyleSheet();
    void initAVPlay();
    void readData();

    KsListWidget *shownList() const;
    bool playerVisible() const;
    void sendUsage(const QString &event, const QJsonObject &info = QJsonObject()) const;
    void updateButtonsForSelection(KsListWidget *list);
    bool selectedRowUploading() const;
    void refreshShownTab();
    void showMissingFile();
    void removeMissingRow(KsListWidget *list, const QString &index);
    void setTabLook(bool pictureTab);

    void editFrom(Source source);
    void locateFrom(Source source);
    void deleteFrom(Source source);
    void uploadFrom(Source source);
    void doUploadForLogin();
    void continueAfterLogin(bool loggedIn);
    bool uploadFolderKnown() const;
    void uploadFromList();
    void uploadFromPlayer();
    void handUpload(const QString &zebName);
    QObject *uploadReceiver() const;
    QString askZebName();
    void onUploadProgressChanged(const QString &index, int value);
    void createWeikeRecord(const QString &index);
    void forwardToPlayer(const QString &index, int value, const QObject *receiver);

    IKsModuleFileManager *m_pFileManager = nullptr;
    std::unique_ptr<IKsFileListPlayer> m_pAVPlayWidget;

    QPushButton *m_pbReturn = nullptr;
    QPushButton *m_pbReturn2 = nullptr;
    QLabel *m_lbTitle = nullptr;
    QPushButton *m_pbVideo = nullptr;
    QPushButton *m_pbPicture = nullptr;
    KsListWidget *m_lwVideo = nullptr;
    KsListWidget *m_lwPicture = nullptr;
    QPushButton *m_pbPlay = nullptr;
    QStackedWidget *m_swList = nullptr;
    QLabel *m_lbNullTip = nullptr;
    KsFileOptWidget *m_wdFileOpt = nullptr;

    // Guarded: a row can leave its list (pushed out, file missing) while it uploads.
    QMap<QString, QPointer<QObject>> m_mapUploadReceivers;
    bool m_bBackToList = false;
    std::unique_ptr<IKsUploadShareDialog> m_pZebUploadWidget;
    int m_nLoginForUpload = 0;
    // The login window opened for the pending upload is shown / a login came while it was.
    bool m_bLoginWindowShown = false;
    bool m_bLoginSeen = false;
    int m_nUploadAfterBucket = 0;
    QMap<QString, UploadRecord> m_mapUploadRecords;
    // The file the upload dialog was last opened for: a new start in that dialog (after a
    // failure) sends it again with the name typed then.
    struct UploadTarget
    {
        Source source = Source::List;
        QString index;
        int kind = 0;
        QString localPath;
        int durationSec = 0;
    };
    UploadTarget m_uploadTarget;
    bool m_bAskingName = false;
    QString m_strUploadPath;
    QString m_strZebName;
    bool m_pictureTab = false;
    Source m_uploadSource = Source::List;
};
