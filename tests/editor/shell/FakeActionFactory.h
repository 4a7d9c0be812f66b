#pragma once

#include "IKsActionFactory.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#include <QList>
#include <QPair>

// The action factory as the settings dialogs see it: records the auto-save arming.
class FakeActionFactory : public IKsActionFactory
{
public:
    // One entry per setAutoSaveInfo call, in call order, with repeats kept; nothing in the class
    // clears it.
    QList<QPair<bool, int>> autoSaveCalls;

    // Returns 0 without using the parent.
    int init(QObject *parent) override { return 0; }
    QObject *getObject() override { return nullptr; }
    void newProject() override { }
    std::shared_ptr<IKsNleProject> getProject() override { return {}; }
    void setParentWidget(QWidget *widget) override { }
    QWidget *getParentWidget() override { return nullptr; }
    void setAutoSaveInfo(bool on, int seconds) override { autoSaveCalls.append({ on, seconds }); }
    // Reports a stopped timer whatever setAutoSaveInfo recorded, so code that reads the timer back
    // sees it off.
    void getAutoSaveInfo(bool &on, int &seconds) override
    {
        on = false;
        seconds = 0;
    }
    void clearAutoSaveFile(bool stopTimer) override { }
    bool checkCrashed() override { return false; }
    bool checkSaved() override { return false; }
    QStringList getHistoryFiles() override { return {}; }
    void clearHistoryFiles() override { }
    void addHistoryFiles(const QString &path) override { }
    void addUploadId(QString index) override { }
    bool hasUploadId(const QString &index) override { return false; }
    bool canExportVideo() override { return false; }
    void addSourceInfo(const SourceLoadInfo &info) override { }
    void removeMediafeed(const std::shared_ptr<IKsMediafeed> &media) override { }
    QVector<SourceLoadInfo> getSourceInfos() override { return {}; }
    void toReleaseAllSource() override { }
    void setCopyCutData(const CopyCutData &data) override { }
    // Getters that return a reference hand out a function-local static default, shared by every
    // instance and alive for the whole process; a reference to a temporary would dangle.
    const CopyCutData &getCopyCutData() override
    {
        static CopyCutData value;
        return value;
    }
    bool isOpeningProject() override { return false; }
    void setOpeningProject(bool opening) override { }
    QAction *getActionVideoSeg() override { return nullptr; }
    QAction *getActionUndo() override { return nullptr; }
    QAction *getActionRedo() override { return nullptr; }
    QAction *getActionCopy() override { return nullptr; }
    QAction *getActionCut() override { return nullptr; }
    QAction *getActionDel() override { return nullptr; }
    QAction *getActionPaste() override { return nullptr; }
    QAction *getActionProjectNew(bool askToSave) override { return nullptr; }
    QAction *getActionProjectOpen(QString path) override { return nullptr; }
    QAction *getActionProjectSave() override { return nullptr; }
    QAction *getActionProjectSaveAs() override { return nullptr; }
    QAction *getActionSourceAdd(QStringList files, bool showDialog) override { return nullptr; }
    QAction *getActionVideoExport(const EncodeFormats &formats) override { return nullptr; }
    QAction *getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time) override { return nullptr; }
    QAction *getActionVideoPos(int64_t timesrc, int64_t timetgt) override { return nullptr; }
    QAction *getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type) override
    {
        return nullptr;
    }
    QAction *getActionTitleChanged(QString text, QColor colour, QRect rect, int fontSize, QString fontName) override
    {
        return nullptr;
    }
    void setProjectStatus(const ProjectStatus &status) override { }
    // Same pattern: one default ProjectStatus, shared and never changed by the setter.
    const ProjectStatus &getProjectStatus() override
    {
        static ProjectStatus value;
        return value;
    }
    void setSourcePathMap(const QMap<QString, QString> &map) override { }
    // Same pattern: one empty map, which setSourcePathMap never fills.
    const QMap<QString, QString> &getSourcePathMap() override
    {
        static QMap<QString, QString> value;
        return value;
    }
    // An empty pointer for every type.
    std::shared_ptr<IKsFrameSource> getEffectMovieSource(int type) override { return {}; }
};
