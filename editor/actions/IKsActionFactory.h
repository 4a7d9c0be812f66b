#pragma once

#include "IKsCompEffect.h"

#include <QColor>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class IKsCompClip;
class IKsFrameSource;
class IKsMediafeed;
class IKsNleProject;
class QAction;
class QObject;
class QWidget;
struct EncodeFormats;

// The editing state as every window, panel and action of the editor sees it. Its QObject
// carries sgnlProjectEditChanged(bool), sgnlProjectNameChanged(QString) and
// sgnlToReleaseAllSource().
class IKsActionFactory
{
public:
    // One imported media file.
    struct SourceLoadInfo
    {
        bool found = false;
        bool opened = false;
        QString path;
        std::shared_ptr<IKsMediafeed> source;
    };

    // The copied or cut clip. mark: 0 copy, 1 cut, 2 nothing held.
    struct CopyCutData
    {
        std::shared_ptr<IKsCompClip> clip;
        std::shared_ptr<IKsCompClip> reserved; // never filled
        int mark = 2;
    };

    struct ProjectStatus
    {
        bool edited = false;
        bool firstSave = true; // not yet saved under a name of its own
        QString name = defaultProjectName();
        QString path;

        // The translation of "ID_DEFAULT_PROJECT_NAME".
        static QString defaultProjectName();
    };

    static IKsActionFactory *getInstance();

    virtual ~IKsActionFactory() = default;
    virtual int init(QObject *parent) = 0;
    virtual QObject *getObject() = 0;
    virtual void newProject() = 0;
    virtual std::shared_ptr<IKsNleProject> getProject() = 0;
    virtual void setParentWidget(QWidget *widget) = 0;
    virtual QWidget *getParentWidget() = 0;
    virtual void setAutoSaveInfo(bool on, int seconds) = 0;
    virtual void getAutoSaveInfo(bool &on, int &seconds) = 0;
    virtual void clearAutoSaveFile(bool stopTimer) = 0;
    virtual bool checkCrashed() = 0;
    // Asks to save an edited project; true when the caller may go on. With startNewProject the
    // project is then replaced by a new, empty one; without, it stays for a later question.
    virtual bool checkSaved(bool startNewProject = true) = 0;
    virtual QStringList getHistoryFiles() = 0;
    virtual void clearHistoryFiles() = 0;
    virtual void addHistoryFiles(const QString &path) = 0;
    virtual void addUploadId(QString index) = 0;
    virtual bool hasUploadId(const QString &index) = 0;
    virtual bool canExportVideo() = 0;
    virtual void addSourceInfo(const SourceLoadInfo &info) = 0;
    virtual void removeMediafeed(const std::shared_ptr<IKsMediafeed> &media) = 0;
    virtual QVector<SourceLoadInfo> getSourceInfos() = 0;
    virtual void toReleaseAllSource() = 0;
    virtual void setCopyCutData(const CopyCutData &data) = 0;
    virtual const CopyCutData &getCopyCutData() = 0;
    virtual bool isOpeningProject() = 0;
    virtual void setOpeningProject(bool opening) = 0;
    virtual QAction *getActionVideoSeg() = 0;
    virtual QAction *getActionUndo() = 0;
    virtual QAction *getActionRedo() = 0;
    virtual QAction *getActionCopy() = 0;
    virtual QAction *getActionCut() = 0;
    virtual QAction *getActionDel() = 0;
    virtual QAction *getActionPaste() = 0;
    virtual QAction *getActionProjectNew(bool askToSave) = 0;
    virtual QAction *getActionProjectOpen(QString path) = 0;
    virtual QAction *getActionProjectSave() = 0;
    virtual QAction *getActionProjectSaveAs() = 0;
    virtual QAction *getActionSourceAdd(QStringList files, bool showDialog) = 0;
    virtual QAction *getActionVideoExport(const EncodeFormats &formats) = 0;
    virtual QAction *getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time) = 0;
    virtual QAction *getActionVideoPos(int64_t timesrc, int64_t timetgt) = 0;
    virtual QAction *getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type) = 0;
    virtual QAction *getActionTitleChanged(QString text, QColor colour, QRect rect, int fontSize, QString fontName) = 0;
    virtual void setProjectStatus(const ProjectStatus &status) = 0;
    virtual const ProjectStatus &getProjectStatus() = 0;
    virtual void setSourcePathMap(const QMap<QString, QString> &map) = 0;
    virtual const QMap<QString, QString> &getSourcePathMap() = 0;
    virtual std::shared_ptr<IKsFrameSource> getEffectMovieSource(int type) = 0;
};
