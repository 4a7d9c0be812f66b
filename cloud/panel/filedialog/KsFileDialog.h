#pragma once

#include "CloudEntry.h"
#include "FileItem.h"
#include "KsBaseDialog.h"
#include "LocationRecord.h"

#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

class IKsCloudDriveManager;
class IKsClound;
class KsFileDialogFilter;
class KsFileDialogPass;
class KsFileDialogPath;
class KsFileDialogTitle;
class KsFileDialogView;
class QMovie;

// The open and save dialog of the cloud panel: local places, drives and the user's cloud drive
// in one window. Built anew for every call; the implementation is split by concern:
// KsFileDialog.cpp (frame, running, OK and Cancel), KsFileDialogPlaces.cpp (places, filters,
// local listings), KsFileDialogCloud.cpp (cloud drive), KsFileDialogNavigation.cpp (moving,
// selecting, the four OK cases).
class KsFileDialog : public KsBaseDialog
{
    Q_OBJECT
public:
    explicit KsFileDialog(QWidget *parent);
    ~KsFileDialog() override;

    void setNetManagers(IKsCloudDriveManager *cloudDrive, IKsClound *panel);
    void setDefaultFileName(const QString &name);
    void setFileNameEditable(bool editable);
    void setMultiSelect();
    void setPlacesEnabled(bool localEnabled, bool cloudEnabled);
    void resetLocation();
    QStringList execOpen(
        QWidget *parent, int fileType, const QString &caption, const QString &dir, const QString &filter);
    QString execSave(QWidget *parent, int fileType, const QString &caption, const QString &dir, const QString &filter);

    // The cloud drive's place id, "ID_OPEN_CLOUD".
    static const QString kCloud;

    // The display scale for a primary screen whose available width is width.
    static double computeScale(int width);
    // The type filter text the filter row gets for a file type and the caller's filter.
    static QString filterText(int fileType, const QString &filter);
    // "C://a//b" gives "C:/a/b".
    static QString collapseSlashes(const QString &path);

    double scale() const { return m_scale; }
    QString currentPlace() const { return m_currentPlace; }
    QString currentPath() const { return m_currentPath; }
    QString currentNetId() const { return m_currentNetId; }
    QList<LocationRecord> history() const { return m_history; }
    QStringList netTrail() const { return m_netTrail; }
    QStringList namePatterns() const { return m_patterns; }
    QMap<QString, QString> placeNames() const { return m_placeNames; }
    QList<CloudEntry> cloudEntries() const { return m_cloudEntries; }
    bool isBusy() const { return m_busy; }
    bool isCheckPending() const { return m_checkPending; }
    KsFileDialogTitle *titleBar() const { return m_title; }
    KsFileDialogPass *driveBar() const { return m_pass; }
    KsFileDialogPath *pathBar() const { return m_pathBar; }
    KsFileDialogView *view() const { return m_view; }
    KsFileDialogFilter *filterRow() const { return m_filter; }

    // The folder on disk a place stands for ("wpan/" for the cloud drive).
    QString placeRoot(const QString &placeId) const;
    // A path under the desktop, documents or pictures folder as (place id, relative path);
    // two empty texts for any other path.
    static QPair<QString, QString> splitSpecialPath(const QString &path);
    QString ensureSuffix(const QString &name) const;
    // True when no file can be created in the folder of path.
    static bool isFolderReadOnly(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void sltChangeFilter(QString strFilter);
    void sltOk();
    void sltClose();
    void sltChangePass(QString strPassId, QString strNetId);
    void sltBackHistory();
    void sltPathChangePath(QString strPassId, QString strPath, QString strNetId);
    void slotDisplayModeChanged(bool bMode);
    void slotSelAllStatusChanged(bool bSelAll);
    void sltChangePath(QString strPassId, QString strPath, QString strNetId);
    void slotOpenFile(QString strPass, QString strFilePath, QString strFileName, QString strNetId);
    void sltSelectedFile(
        QString strPass, QString strFilePath, QString strFileName, QString strNetId, QString strFileNum);
    void sltSelectDir(QString strPassId, QString strPath, QString strNetId);
    void sltLogin();
    void slotCancelSelAll();
    void slotMultiUnselectAll();
    void slotItemListSelectedAll(bool bSelAll);
    void slotItemThumbSelectedAll(bool bSelAll);
    void sltLoginStateChanged(bool loggedIn);
    void slotHttpConnectError();
    void slotGetFileAndFolderInfo(QJsonObject jsonObject, QMap<QString, QString> parm);

private:
    struct Drive
    {
        QString root;
        QString id;
    };

    // Frame.
    void buildLayout();
    QWidget *addContainer(QWidget *content, const char *name, QWidget *part);
    void connectParts();
    void run(
        QWidget *parent, int mode, int fileType, const QString &caption, const QString &dir, const QString &filter);
    bool checkFileName();
    void showError(const QString &text);
    bool confirmReplace();
    void refuse(const QString &text);
    void keepDisplayMode();

    // Places and local listings.
    void initPlaces();
    void prepare(int fileType, const QString &caption, const QString &dir, const QString &filter);
    void startAt(const QString &dir);
    void startAtLast(const QString &lastPath);
    // The drive place whose root is the longest one holding the absolute path.
    Drive driveOf(const QString &absolutePath) const;
    QString localFolder() const;
    void showLocalFolder();
    void showItems(const QList<FileItem> &items);

    // Cloud drive.
    void showCloudFolder();
    void parseCloudListing(const QJsonObject &listing);
    bool admitsExtension(const QString &ext) const;
    QIcon cloudIcon(bool isFile, const QString &name) const;
    void removeCloudTemp();
    bool checkUser();
    QString cloudFolderOf(const QString &id) const;
    QString cloudPathOfName(const QString &name) const;
    QString cloudFileUrl(const QString &id) const;
    void readUserId();

    // Navigation and OK.
    void refreshView();
    void clearName();
    void moveTo(const QString &passId, const QString &path, const QString &netId);
    void acceptOpenLocal();
    void acceptOpenCloud();
    void acceptSaveLocal();
    void acceptSaveCloud();
    void checkCloudFolder(const QJsonObject &answer);
    QString listedFileByBaseName(const QString &name);

    KsFileDialogTitle *m_title = nullptr;
    KsFileDialogPass *m_pass = nullptr;
    KsFileDialogPath *m_pathBar = nullptr;
    KsFileDialogView *m_view = nullptr;
    KsFileDialogFilter *m_filter = nullptr;

    IKsCloudDriveManager *m_cloudDrive = nullptr;
    IKsClound *m_panel = nullptr;
    bool m_networkReady = false;
    QString m_userId;

    int m_mode = 0;
    int m_fileType = 11;
    bool m_multiSelect = false;
    bool m_fileNameGiven = false;
    bool m_folderChosen = false;
    bool m_busy = false;
    bool m_checkPending = false;
    QString m_pendingName;
    QString m_pendingCloudPath;
    QString m_pendingFolderId;

    QString m_currentPlace;
    QString m_currentPath;
    QString m_currentNetId;
    QList<LocationRecord> m_history;
    QStringList m_netTrail;

    QString m_selectedPlace;
    QString m_selectedPath; // also the save result
    QString m_selectedFileName;
    QString m_selectedNetId;
    QStringList m_resultPaths;

    QStringList m_patterns;
    QList<CloudEntry> m_cloudEntries;
    QMap<QString, QString> m_placeNames;
    // Type icons of cloud entries by MIME type name ("/" for folders).
    mutable QHash<QString, QIcon> m_cloudIcons;
    QList<Drive> m_drives;
    QMovie *m_loading = nullptr;
    double m_scale = 1.0;
};
