/*
 * Declares the concrete factory behind IKsActionFactory: one QObject that implements every
 * interface call and emits the project name, edit and source-release signals. Its private slots
 * receive notifications from the selection, the network, the command manager and the autosave
 * timer. Actions live in m_actions, keyed by class name and made by the action template, so each
 * kind has one instance that the parameterised getters load before it is triggered.
 */
#pragma once

#include "IKsActionFactory.h"
#include "IKsSelection.h"

#include <QMap>
#include <QObject>

// Forward declarations; the full types are needed only in the source files.
class KsEffectMovieLoader;
class QTimer;

// The editor's one editing state: the project, the actions made on first request, and the
// records several actions share. Lives from the first getInstance to the end of the process.
class KsActionFactory : public QObject, public IKsActionFactory
{
    Q_OBJECT
public:
    KsActionFactory();
    ~KsActionFactory() override;

    int init(QObject *parent) override;
    // Gives string-based connect calls the QObject side of the interface.
    QObject *getObject() override { return this; }
    void newProject() override;
    std::shared_ptr<IKsNleProject> getProject() override { return m_project; }
    void setParentWidget(QWidget *widget) override { m_parentWidget = widget; }
    QWidget *getParentWidget() override { return m_parentWidget; }
    void setAutoSaveInfo(bool on, int seconds) override;
    void getAutoSaveInfo(bool &on, int &seconds) override;
    void clearAutoSaveFile(bool stopTimer) override;
    bool checkCrashed() override;
    bool checkSaved(bool startNewProject = true) override;
    QStringList getHistoryFiles() override;
    void clearHistoryFiles() override;
    void addHistoryFiles(const QString &path) override;
    void addUploadId(QString index) override;
    bool hasUploadId(const QString &index) override;
    bool canExportVideo() override;
    void addSourceInfo(const SourceLoadInfo &info) override;
    void removeMediafeed(const std::shared_ptr<IKsMediafeed> &media) override;
    // Returns a copy of the list, not a reference.
    QVector<SourceLoadInfo> getSourceInfos() override { return m_sources; }
    void toReleaseAllSource() override;
    void setCopyCutData(const CopyCutData &data) override;
    // A reference into the factory. Its contents change on the next setCopyCutData, newProject or
    // toReleaseAllSource.
    const CopyCutData &getCopyCutData() override { return m_copyCut; }
    // Set while a project file loads; autosave ticks are skipped during that time.
    bool isOpeningProject() override { return m_opening; }
    void setOpeningProject(bool opening) override { m_opening = opening; }
    QAction *getActionVideoSeg() override;
    QAction *getActionUndo() override;
    QAction *getActionRedo() override;
    QAction *getActionCopy() override;
    QAction *getActionCut() override;
    QAction *getActionDel() override;
    QAction *getActionPaste() override;
    QAction *getActionProjectNew(bool askToSave) override;
    QAction *getActionProjectOpen(QString path) override;
    QAction *getActionProjectSave() override;
    QAction *getActionProjectSaveAs() override;
    QAction *getActionSourceAdd(QStringList files, bool showDialog) override;
    QAction *getActionVideoExport(const EncodeFormats &formats) override;
    QAction *getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time) override;
    QAction *getActionVideoPos(int64_t timesrc, int64_t timetgt) override;
    QAction *getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type) override;
    QAction *getActionTitleChanged(QString text, QColor colour, QRect rect, int fontSize, QString fontName) override;
    void setProjectStatus(const ProjectStatus &status) override;
    const ProjectStatus &getProjectStatus() override { return m_status; }
    void setSourcePathMap(const QMap<QString, QString> &map) override { m_pathMap = map; }
    const QMap<QString, QString> &getSourcePathMap() override { return m_pathMap; }
    std::shared_ptr<IKsFrameSource> getEffectMovieSource(int type) override;

signals:
    void sgnlProjectEditChanged(bool edit);
    void sgnlProjectNameChanged(QString name);
    void sgnlToReleaseAllSource();

private slots:
    void onCrashedAutoSave();
    void onNetStatusChanged(bool on);
    void onSelObjChanged(IKsSelection::SelObjectType objType);
    void onSelectionChanged(std::shared_ptr<IKsSerializeItem> item, IKsSelection::SelObjectType objType,
        IKsSelection::SelUIType uiType);
    void onUndoEnableStateChanged(bool enable);
    void onRedoEnableStateChanged(bool enable);

private:
    // The registered action of that class, made with the factory as parent on first request.
    template <class Action>
    Action *action(const char *className);
    void setUpMediaCache();
    void connectSources();
    QString getCrashedAutoSaveFilePath();
    QString getHistoryFilePath();

    // Registry keyed by class name. Each value is a QObject child of the factory, so Qt deletes
    // them together with it.
    QMap<QString, QAction *> m_actions;
    // Created in the constructor. newProject clears its contents but keeps the same object.
    std::shared_ptr<IKsNleProject> m_project;
    // Loaded sources in the order they were added; removeMediafeed finds an entry by its media
    // pointer.
    QVector<SourceLoadInfo> m_sources;
    // The last copy or cut; its mark decides whether paste is enabled.
    CopyCutData m_copyCut;
    ProjectStatus m_status;
    // Made by the first setAutoSaveInfo and null until then, which the autosave getters and
    // clearAutoSaveFile check.
    QTimer *m_autoSaveTimer = nullptr;
    QWidget *m_parentWidget = nullptr;
    // Keyed by the same path that each m_sources entry stores, so removeMediafeed can drop the
    // matching entry.
    QMap<QString, QString> m_pathMap;
    QStringList m_uploadIds;
    bool m_opening = false;
    // Reset when the application object is destroyed, after which getEffectMovieSource returns
    // null.
    std::shared_ptr<KsEffectMovieLoader> m_loader;
};

// In the header: the getters are split across the factory's source files by concern.
template <class Action>
Action *KsActionFactory::action(const char *className)
{
    const QString key = QString::fromLatin1(className);
    auto found = m_actions.constFind(key);
    if (found != m_actions.constEnd())
        return static_cast<Action *>(found.value());
    auto *made = new Action(this); // owned by the factory as its QObject child
    m_actions.insert(key, made);
    return made;
}
