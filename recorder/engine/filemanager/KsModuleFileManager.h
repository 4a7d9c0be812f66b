#pragma once

#include "IKsModuleFileManager.h"
#include "KsZebDataTable.h"

#include <QMutex>
#include <QObject>

// The list of the user's recordings and snapshots, kept in "ZebData.db" under the
// recordings folder.
class KsModuleFileManager : public QObject, public IKsModuleFileManager
{
    Q_OBJECT
    Q_INTERFACES(IKsModuleFileManager)
public:
    KsModuleFileManager();
    ~KsModuleFileManager() override;

    void registerCallback(ICallBack *callback) override;
    void init() override;
    void start() override;
    void stop() override;
    void destory() override;
    QObject *getObject() override;
    void fileSaved(const char *path, double duration) override;
    QList<KsFileData> getFileDataList() override;
    bool delFiles(const QMap<QString, QString> *files) override;
    QString renameFile(QString id, QString newName) override;
    void getLastSavedFile(QString *id, QString *path) override;
    Interrupted takeInterruptedRecordings() override;

    QString databasePath() const { return m_table.path(); }

    // Lists again what the recordings folder holds: the MP4 files (with their durations) and
    // JPEG snapshots of every "yyyyMMdd_hhmmsszzz" folder. For a fresh table in place of a
    // damaged one; the number of rows added.
    int rescanRecordings();

signals:
    void sgnlFileAdded(QString id, QString filePath, int duration);
    void sgnlFileDelete(QString index, QString path);
    void sgnlFileRename(QString index, QString path);
    // A saved file whose row could not be written (the list locked, read-only or full): it
    // stays marked and the next start lists it.
    void sgnlFileNotListed(QString filePath);

private:
    QString nextId();
    void recoverDamagedTable();
    void recoverInterruptedRecordings();
    bool insertFile(const QString &path, qint64 duration);
    enum class Listing { Listed, AlreadyListed, NotListed };
    Listing listMarkedFile(const QString &path, qint64 duration);
    // A saved file the list could not take stays marked, so the next start lists it.
    static void keepForNextStart(const QString &path);
    void removeEmptyFolders(const QString &folder) const;
    static bool isBareFileName(const QString &name);

    ICallBack *m_callback = nullptr;
    KsZebDataTable m_table;
    QString m_rootFolder;
    mutable QMutex m_mutex; // guards the fields below: fileSaved also runs on the photo thread
    qint64 m_lastId = 0;
    QString m_lastSavedId;
    QString m_lastSavedPath;
    Interrupted m_interrupted;
};
