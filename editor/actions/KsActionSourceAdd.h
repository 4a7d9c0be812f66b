#pragma once

#include "IKsClound.h"
#include "KsActionGuard.h"
#include "KsActionImpl.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <memory>

class IKsMediafeed;
class MediafeedCallBack;

// Brings media files into the editor: local files are checked and opened as media sources,
// cloud-drive files ("wpan/...") are downloaded first. Every import reports by identifier.
class KsActionSourceAdd : public KsActionImpl
{
    Q_OBJECT
public:
    struct SourceAddInfo
    {
        QString index;
        QString cloudPath;
        QString localPath;
        std::shared_ptr<IKsMediafeed> source;
        std::shared_ptr<MediafeedCallBack> callback;
        bool downloading = false;
        bool loaded = false;
        bool cancelled = false;
        bool marksEdited = true;
    };

    explicit KsActionSourceAdd(QObject *parent);
    ~KsActionSourceAdd() override;

    void setInfo(const QStringList &files, bool showDialog);
    // The next trigger's files are handed over for editing (the recorder's recording): opening
    // them is no edit of the project. Reset by every trigger.
    void setHandOver(bool handOver);
    void clear() override;

signals:
    void highlightExist(QString id);
    void addSource(QString uuid, QString path, bool local);
    void updateProgress(QString uuid, bool local, int val);
    void loadDone(QString uuid, bool local);
    void sourceCreated(QString uuid, std::shared_ptr<IKsMediafeed> source);
    void error(QString uuid, int type);

public slots:
    void onRetry(QString uuid);
    void onCancel(QString uuid);
    void onClearAll();
    void onDownloadStart(QString index, bool succeed, IKsClound::FileInfo info);
    void onDownloadProgress(QString index, int val);
    void onDownloadFinished(QString index, bool succeed);
    void onError(QString index, int errType);

protected slots:
    void onTriggered() override;

private slots:
    void onCallBackError(QString index, int iType, QByteArray msg);
    void onCallBackStoped(QString index, bool bIsOk);
    void onCallBackProgress(QString index, int iProgress, int iMax);

private:
    bool chooseFiles();
    void importLocal(const QString &path, const QString &index, QMap<QString, QString> &paths, bool marksEdited);
    void createMediafeed(SourceAddInfo &record);
    void removeFromPathMap(const QStringList &paths);
    static void releaseRecord(SourceAddInfo &record);

    KsActionGuard m_guard;
    bool m_showDialog = true;
    bool m_handOver = false;
    QStringList m_files;
    QMap<QString, SourceAddInfo> m_imports;
};
