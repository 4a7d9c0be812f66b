#pragma once

#include "IKsActionFactory.h"

#include <QObject>

class KsActionCopy;
class KsActionCut;
class KsActionDel;
class KsActionPaste;
class KsActionEffectChanged;
class KsActionTitleChanged;
class KsActionVideoAdd;
class KsActionVideoPos;
class KsActionVideoSeg;
class KsActionUndo;
class KsActionRedo;

// The action factory as the editing actions need it, for tests: a project with track 0, the
// project status, the copy/cut record and the eleven editing actions. Answers
// IKsActionFactory::getInstance in the test executable.
class TestActionFactory : public QObject, public IKsActionFactory
{
    Q_OBJECT
public:
    TestActionFactory();
    ~TestActionFactory() override;

    static TestActionFactory &instance();

    // A new empty project with track 0, and every record back to its default.
    void reset();

    int init(QObject *) override { return 0; }
    QObject *getObject() override { return this; }
    void newProject() override { reset(); }
    std::shared_ptr<IKsNleProject> getProject() override { return m_project; }
    void setParentWidget(QWidget *) override { }
    QWidget *getParentWidget() override { return nullptr; }
    void setAutoSaveInfo(bool, int) override { }
    void getAutoSaveInfo(bool &on, int &seconds) override { on = false, seconds = 0; }
    void clearAutoSaveFile(bool) override { }
    bool checkCrashed() override { return false; }
    bool checkSaved() override { return true; }
    QStringList getHistoryFiles() override { return {}; }
    void clearHistoryFiles() override { }
    void addHistoryFiles(const QString &) override { }
    void addUploadId(QString) override { }
    bool hasUploadId(const QString &) override { return false; }
    bool canExportVideo() override { return false; }
    void addSourceInfo(const SourceLoadInfo &) override { }
    void removeMediafeed(const std::shared_ptr<IKsMediafeed> &) override { }
    QVector<SourceLoadInfo> getSourceInfos() override { return {}; }
    void toReleaseAllSource() override { }
    void setCopyCutData(const CopyCutData &data) override { m_copyCut = data; }
    const CopyCutData &getCopyCutData() override { return m_copyCut; }
    bool isOpeningProject() override { return false; }
    void setOpeningProject(bool) override { }
    QAction *getActionVideoSeg() override;
    QAction *getActionUndo() override;
    QAction *getActionRedo() override;
    QAction *getActionCopy() override;
    QAction *getActionCut() override;
    QAction *getActionDel() override;
    QAction *getActionPaste() override;
    QAction *getActionProjectNew(bool) override { return nullptr; }
    QAction *getActionProjectOpen(QString) override { return nullptr; }
    QAction *getActionProjectSave() override { return nullptr; }
    QAction *getActionProjectSaveAs() override { return nullptr; }
    QAction *getActionSourceAdd(QStringList, bool) override { return nullptr; }
    QAction *getActionVideoExport(const EncodeFormats &) override { return nullptr; }
    QAction *getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time) override;
    QAction *getActionVideoPos(int64_t timesrc, int64_t timetgt) override;
    QAction *getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type) override;
    QAction *getActionTitleChanged(QString text, QColor colour, QRect rect, int fontSize, QString fontName) override;
    void setProjectStatus(const ProjectStatus &status) override;
    const ProjectStatus &getProjectStatus() override { return m_status; }
    void setSourcePathMap(const QMap<QString, QString> &map) override { m_paths = map; }
    const QMap<QString, QString> &getSourcePathMap() override { return m_paths; }
    std::shared_ptr<IKsFrameSource> getEffectMovieSource(int) override { return nullptr; }

signals:
    void sgnlProjectEditChanged(bool edit);
    void sgnlProjectNameChanged(QString name);
    void sgnlToReleaseAllSource();

private:
    std::shared_ptr<IKsNleProject> m_project;
    ProjectStatus m_status;
    CopyCutData m_copyCut;
    QMap<QString, QString> m_paths;
    KsActionCopy *m_copy;
    KsActionCut *m_cut;
    KsActionDel *m_del;
    KsActionPaste *m_paste;
    KsActionEffectChanged *m_effect;
    KsActionTitleChanged *m_title;
    KsActionVideoAdd *m_add;
    KsActionVideoPos *m_pos;
    KsActionVideoSeg *m_seg;
    KsActionUndo *m_undo;
    KsActionRedo *m_redo;
};
