#pragma once

#include "KsFileData.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The list of the user's recordings and snapshots; one per process.
class IKsModuleFileManager
{
public:
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        virtual void error(int type, const char *msg) = 0;
        virtual void onStoped() = 0;
    };

    // The one manager, created on first call.
    static IKsModuleFileManager *getInstance();

    virtual ~IKsModuleFileManager() = default;
    virtual void registerCallback(ICallBack *callback) = 0;
    virtual void init() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void destory() = 0;
    // For connecting to sgnlFileAdded, sgnlFileDelete and sgnlFileRename, and to
    // sgnlFileNotListed (QString path) where the manager has it: a saved file the list could not
    // take (it is listed at the next start).
    virtual QObject *getObject() = 0;
    // path is UTF-8; duration in seconds (0 for snapshots).
    virtual void fileSaved(const char *path, double duration) = 0;
    // Newest first.
    virtual QList<KsFileData> getFileDataList() = 0;
    // key = id, value = path; false for an empty map.
    virtual bool delFiles(const QMap<QString, QString> *files) = 0;
    // The resulting path.
    virtual QString renameFile(QString id, QString newName) = 0;
    virtual void getLastSavedFile(QString *id, QString *path) = 0;

    // Recordings that an earlier run left unfinished (a crash, a power cut) or unlisted, found
    // by init: the ones repaired and listed, where the ones that could not be repaired are kept,
    // the files found unlisted that the list could not take this time either (still marked: a
    // later start lists them), and the whole recordings that were only unlisted (the list
    // refused them at their stop) and are listed now. Handed out once, for the one message that
    // tells the user.
    struct Interrupted
    {
        QStringList recovered;
        QStringList keptAside;
        QStringList notListed;
        QStringList listed;
    };
    virtual Interrupted takeInterruptedRecordings() { return {}; }
};

Q_DECLARE_INTERFACE(IKsModuleFileManager, "com.zum.tavozeb.IKsModuleFileManager/1.0")
