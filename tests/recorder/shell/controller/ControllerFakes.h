#pragma once

#include "IKsControllerCommander.h"
#include "IKsFileListPlayer.h"
#include "IKsMainWidgetCommander.h"
#include "ITavoZebEdit.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

// The main window's view: one microphone and the speaker, no camera.
class FakeMainWidgetCommander : public IKsMainWidgetCommander
{
    Q_OBJECT
public:
    using IKsMainWidgetCommander::IKsMainWidgetCommander;
    QMap<int, QMap<QString, QString>> getAudioDeviceList() override;
    QString getDefaultMicrophone() const override { return QStringLiteral("mic-a"); }
    void setAudioDevices(const QStringList &) override { }
    QVector<KsCameraEntry> getCameraFullNameList() override { return {}; }
    bool selectCamera(const KsCameraEntry &) override { return true; }
    bool startPreviewCamera() override { return true; }
    bool stopPreviewCamera() override { return true; }
    void showLogin(QWidget *) override { }
    bool logout() override { return true; }
};

// The recording coordinator: records every call, answers what the test sets.
class FakeControllerCommander : public IKsControllerCommander
{
    Q_OBJECT
public:
    // The arguments of one startToRecord call, in parameter order, as appended to starts.
    struct Start
    {
        QStringList microphones;
        QRect rect;
        int type;
        QString folder;
        QString name;
    };

    explicit FakeControllerCommander(QObject *parent);

    // Results of the next camera preview starts, oldest first; true once they run out.
    QList<bool> previewResults;
    QSize cameraSize { 1280, 720 };

    QList<Start> starts;
    QList<bool> stops;
    QList<bool> pauses;
    int clips = 0;
    int previewStarts = 0;
    int previewStops = 0;
    int settingsUpdates = 0;
    bool recording = false;
    // Calls in order, by name.
    QStringList calls;
    // Runs inside stopToRecord before the file is told finished, as the engine's reports do.
    std::function<void()> whileStopping;

    bool startToRecord(const QStringList &microphoneIds, const QRect &captureRect, const int &recordType,
        const QString &folderName, const QString &recordName) override;
    void stopToRecord(const bool &discard) override;
    void pauseRecord(const bool &pause) override;
    bool isRecording() const override { return recording; }
    qint64 getRecordTime() const override { return 0; }
    int clipImage() override;
    bool startPreviewCamera() override;
    bool stopPreviewCamera() override;
    QSize getCameraSize() const override { return cameraSize; }
    // Free bytes of the recordings folder the next start finds; negative: unknown (room).
    qint64 freeBytes = -1;
    qint64 neededBytes = 64LL * 1024 * 1024;
    // Fills both out-parameters first, then reports room when the free space is unknown or
    // strictly greater than needed. With 64 MiB needed, 10 MiB gives false, 64 MiB gives false and
    // 65 MiB gives true.
    bool hasRoomToRecord(qint64 *free, qint64 *needed) const override
    {
        *free = freeBytes;
        *needed = neededBytes;
        return freeBytes < 0 || freeBytes > neededBytes;
    }
    void repaintCamera() override { }
    void updateSettings() override;
    IKsModuleFileManager *getFileManager() const override { return fileManager; }
    // None unless a test gives one.
    IKsModuleFileManager *fileManager = nullptr;
    IKsMainWidgetCommander *mainWidgetCommander() override { return &m_mainView; }

private:
    // Held by value, so the pointer that mainWidgetCommander returns lives exactly as long as this
    // commander.
    FakeMainWidgetCommander m_mainView;
};

// The editor's main window with the slot the recorder calls by name.
class FakeEditWindow : public QWidget
{
    Q_OBJECT
public:
    int restores = 0;
public slots:
    // Counts each call and shows the window normal, so a restore shows in both restores and
    // visibility.
    void restoreWindow()
    {
        ++restores;
        showNormal();
    }
};

// Flags that a test sets decide the crash, exit and opening answers; counters and lists record
// what the controller asked of the editor.
class FakeEditor : public QObject, public ITavoZebEdit
{
    Q_OBJECT
    Q_INTERFACES(ITavoZebEdit)
public:
    FakeEditor();
    ~FakeEditor() override;

    bool crashed = false;
    bool opening = false;
    bool exitAllowed = true;
    int inits = 0;
    int unInits = 0;
    int crashChecks = 0;
    QStringList sources;
    QStringList projects;

    void init(QObject *) override { ++inits; }
    void unInit() override { ++unInits; }
    QObject *getObject() override { return this; }
    // Counts every check, so a test can tell how many times the controller asked, then answers
    // with crashed.
    bool checkCrashed() override
    {
        ++crashChecks;
        return crashed;
    }
    QWidget *mainWindow() override { return m_window; }
    void releaseMainWindow() override { }
    void addSourceFiles(const QStringList &files) override { sources += files; }
    bool checkExit() override { return exitAllowed; }
    bool isOpeningProject() override { return opening; }
    void openProject(const QString &path) override { projects << path; }

    FakeEditWindow *window() const { return m_window; }

signals:
    // Emitted by tests to stand for the editor closing.
    void sgnlClosed();

private:
    // Created in the constructor and deleted in the destructor, so it is never null while the
    // editor lives.
    FakeEditWindow *m_window;
};

// The media list's player window: shows, hides (sigHidden) and reports a duration.
class FakePlayerWindow : public QWidget
{
    Q_OBJECT
signals:
    void sigRenamed(QString index, QString newName);
    void sigHidden();
};

// Answers are fixed: a duration of 7 seconds, shown as 00:00:07, which tests read back from the
// id_record event.
class FakePlayer : public IKsFileListPlayer
{
public:
    QWidget *playerWindow() override { return &m_window; }
    void setIKsModuleFileManager(IKsModuleFileManager *) override { }
    void setFileListWidget(KsFileListWidget *) override { }
    KsFileOptWidget *getFileOptWidget() override { return nullptr; }
    void playFile(const QString &, const QString &) override { }
    void stop() override { }
    void restoreNormalWindow() override { }
    QString fileIndex() const override { return QString(); }
    QString filePath() const override { return QString(); }
    QString durationText() const override { return QStringLiteral("00:00:07"); }
    uint durationSec() const override { return 7; }
    void setUploadProgress(int) override { }

    // Public so tests can hide the window and emit sigHidden on it themselves, since nothing here
    // emits that signal on hide.
    FakePlayerWindow m_window;
};
