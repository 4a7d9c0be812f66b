#pragma once

#include "IKsActionFactory.h"
#include "IKsMediafeed.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <atomic>

class QJsonObject;

// Reads a ".kswk" project file into the action factory's project, then opens every media file
// the file names, one at a time in ascending path order, and binds the clips to them. Every
// read ends with exactly one sgnlLoadDone; loadResult() then tells how it ended.
class KsProjectOpen : public QObject, public IKsMediafeed::ICallBack
{
    Q_OBJECT
public:
    enum class LoadResult { Loaded, Failed, Cancelled };

    // Flags of one media path of the file being read.
    struct PathFlags
    {
        bool clip = false; // used by a clip
        bool source = false; // listed in "source"."files"
    };

    // Project files larger than this are refused unread: the editor's own files of a few
    // hundred clips stay far below a mebibyte.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    explicit KsProjectOpen(QObject *parent = nullptr);
    ~KsProjectOpen() override;

    void read(const QString &path);
    // Whether a project file can be read, checked without touching the open project.
    static bool canRead(const QString &path);
    void cancel();
    // How the last read ended; valid from its sgnlLoadDone on.
    LoadResult loadResult() const { return m_result; }

    void error(int code, const char *message) override;
    void onStoped(bool ok) override;
    void onProgress(int done, int total) override;

signals:
    void sgnlProgressUpdate(int percent);
    void sgnlLoadDone(QList<IKsActionFactory::SourceLoadInfo> infos);
    void sgnlThreadStoped(bool bIsOk);

public slots:
    void onThreadStoped(bool bIsOk);

private:
    bool readProject(const QString &path);
    // The file's "project" and "source" nodes; false when it is refused.
    static bool parseFile(const QString &path, QJsonObject &project, QJsonObject &source);
    void collectPaths(const QJsonObject &project, const QJsonObject &source);
    void mediafeedOpen();
    void finishLoaded();
    void finishEmpty(LoadResult result);
    void reset();

    std::atomic<bool> m_cancelled { false };
    int m_total = 0;
    std::atomic<int> m_opened { 0 };
    QMap<QString, PathFlags> m_pathFlags;
    QList<IKsActionFactory::SourceLoadInfo> m_openQueue;
    QMap<QString, IKsActionFactory::SourceLoadInfo> m_openedSources;
    LoadResult m_result = LoadResult::Failed;
};
