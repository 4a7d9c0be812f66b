/*
 * Declares the player window that the media list drives through IKsFileListPlayer. playFile stops
 * any playback, starts the new file from 0 ms on MediaPlayer and asks FrameExtractor for a still
 * frame. KsPreviewWidget shows that frame whenever the stacked area is on the preview. Player
 * signals then move the slider and time labels and switch the stack between the preview and
 * VideoOutputWidget. A rename waits for playback to stop: finishing the name edit sets
 * m_renamePending and stops the player, and onAVStoped then runs the rename. Upload progress
 * drives the file operation bar's upload button, and delete and rename stay disabled while a
 * transfer runs.
 */
#pragma once

#include "IKsFileListPlayer.h"
#include "KsMovableDlg.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>

class FrameExtractor;
class KsFileListWidget;
class KsFileOptWidget;
class KsLineEdit;
class KsPreviewWidget;
class KsSlider;
class KsSliderWidget;
class MediaPlayer;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class VideoOutputWidget;

// The recorder's player window for recorded files: title bar with the editable file name,
// the video (or the file's still picture while stopped), and a control bar with seeking,
// play/pause, position, volume and the file operation bar. Closing only hides it.
class KsAVPlayWidget : public KsMovableDlg, public IKsFileListPlayer
{
    Q_OBJECT
    Q_PROPERTY(uint DurationSec READ durationSec)

public:
    explicit KsAVPlayWidget(QWidget *parent = nullptr);
    ~KsAVPlayWidget() override;

    // The maker the media list takes (KsFileListWidget::setPlayerFactory).
    static std::unique_ptr<IKsFileListPlayer> createForFileList();

    // IKsFileListPlayer
    QWidget *playerWindow() override { return this; }
    void setIKsModuleFileManager(IKsModuleFileManager *manager) override;
    // Held through a QPointer, so once the list is deleted, forwarding of upload progress simply
    // stops.
    void setFileListWidget(KsFileListWidget *list) override;
    KsFileOptWidget *getFileOptWidget() override { return m_wdFileOpt; }
    // Restarts from 0 ms even when the same file is already playing. The path is kept with native
    // separators and split into base name and suffix for the name editor.
    void playFile(const QString &index, const QString &path) override;
    void stop() override;
    void restoreNormalWindow() override;
    QString fileIndex() const override { return m_fileIndex; }
    QString filePath() const override { return m_filePath; }
    // Prefers the player's own duration over the cached m_duration. timeText drops whole days, so
    // 90000000 ms (25 h) reads 01:00:00.
    QString durationText() const override;
    uint durationSec() const override { return uint(m_duration / 1000); }
    // 0 marks a transfer busy. 100 shows full, then waits about 200 ms in a nested event loop
    // before going idle. Above 100 goes idle at once. Unlike onProgressChanged, nothing is passed
    // on to the list.
    void setUploadProgress(int progress) override;

    void createPreview(const QString &path, qint64 ms);

    int volume() const { return m_volume; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    bool renamePending() const { return m_renamePending; }

    // Parts a test or the benchmark drives.
    MediaPlayer *mediaPlayer() const { return m_player; }
    FrameExtractor *frameExtractor() const { return m_extractor; }
    KsPreviewWidget *previewWidget() const { return m_wdPreview; }
    VideoOutputWidget *renderWidget() const { return m_wdRender; }
    QWidget *currentArea() const;
    KsLineEdit *fileNameEdit() const { return m_leFileName; }
    QLabel *timeLabel() const { return m_lbTime; }
    QLabel *durationLabel() const { return m_lbDuration; }
    KsSlider *positionSlider() const { return m_slPlayPos; }
    KsSliderWidget *volumePopup() const { return m_wdSlider; }
    QPushButton *playPauseButton() const { return m_pbPlayPause; }
    QPushButton *soundButton() const { return m_pbSound; }
    QPushButton *renameButton() const { return m_pbRename; }
    QPushButton *maxButton() const { return m_pbMax; }

    // "hh:mm:ss" of a time in ms (wraps after a day).
    static QString timeText(qint64 ms);

signals:
    // Carries the file name typed in the editor, not a full path. rename reads m_renameAnswer
    // right after emitting, so only an answer the file manager delivers during this emit is
    // adopted; otherwise existence checks on disk decide.
    void sigRenamed(QString index, QString newName);
    void sigHidden();

public slots:
    // Same stages as setUploadProgress, but every value, also above 100, goes on to the list. It
    // uses the index captured at entry, since the nested wait at 100 lets playFile change
    // m_fileIndex.
    void onProgressChanged(int progress);
    // Does nothing while the upload button is idle. Otherwise it tells the list 101 and re-enables
    // delete and rename, leaving the button itself as it is.
    void slotCanleUpload();

private slots:
    void on_m_leFileName_editingFinished();
    void on_m_leFileName_textChanged(const QString &text);
    void on_m_pbRename_clicked();
    void on_m_pbMin_clicked();
    void on_m_pbMax_clicked();
    void on_m_pbClose_clicked();
    void on_m_pbBack_clicked();
    void on_m_pbPlayPause_clicked();
    void on_m_pbForward_clicked();
    void on_m_pbSound_clicked();
    void on_m_slPlayPos_sigSValueChange(quint32 value);
    void on_slSound_sigSValueChange(quint32 value);

    void onAVLoaded();
    // Returns to the preview at 0 ms and clears the render surface. A pending rename runs here,
    // once the player no longer reads the file.
    void onAVStoped();
    void onAVStarted();
    void onAVPause(bool paused);
    void onAVPositionChanged(qint64 pos);
    void onAVError(const QString &message);
    void onAVMuteChanged(bool muted);
    void onAVVolumeChanged(qreal volume);
    void onAVMediaStatusChanged(int status);

    void onFrameExtracted(const QImage &frame);
    void onError(const QString &message);

    void onFileManagerRenamed(QString index, QString text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A click outside an enabled name editor ends its editing and, when the editor has no focus,
    // commits the rename.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void initPlayer();
    void initUI();
    void buildTopBar(QWidget *back);
    void buildBottomBar(QWidget *back);
    void initStyleSheet();
    void retranslateUi();

    void sendUsage(const QString &event) const;
    void showPosition(qint64 pos);
    // Moves the player and the display together, also while stopped. Back and forward clamp first,
    // so 1500 ms minus the 2000 ms step gives 0.
    void seekTo(qint64 pos);
    void setPlayLook(bool playing);
    void setBarsLook(const QString &bottomColour, bool rounded);
    void setMaximisedLook(bool maximised, bool withStates);
    void setNameEditorLook(bool editing);
    void fitNameEditor(const QString &text);
    void rename();
    void setUploadIdle(bool idle);
    void pauseBriefly();

    double m_scale = 1.0;
    IKsModuleFileManager *m_pFileManager = nullptr;
    KsFileOptWidget *m_wdFileOpt = nullptr;
    QPointer<KsFileListWidget> m_pFileListWidget;
    MediaPlayer *m_player = nullptr;
    FrameExtractor *m_extractor = nullptr;
    VideoOutputWidget *m_wdRender = nullptr;

    QWidget *m_wdBack = nullptr;
    QVBoxLayout *m_backLayout = nullptr;
    QWidget *m_wdTop = nullptr;
    QLabel *m_lbTitle = nullptr;
    KsLineEdit *m_leFileName = nullptr;
    QPushButton *m_pbRename = nullptr;
    QPushButton *m_pbMin = nullptr;
    QPushButton *m_pbMax = nullptr;
    QPushButton *m_pbClose = nullptr;
    QStackedLayout *m_stack = nullptr;
    KsPreviewWidget *m_wdPreview = nullptr;
    QWidget *m_wdBtm = nullptr;
    QPushButton *m_pbBack = nullptr;
    QPushButton *m_pbPlayPause = nullptr;
    QPushButton *m_pbForward = nullptr;
    QLabel *m_lbTime = nullptr;
    QLabel *m_lbDuration = nullptr;
    KsSlider *m_slPlayPos = nullptr;
    QPushButton *m_pbSound = nullptr;
    KsSliderWidget *m_wdSlider = nullptr;

    int m_volume = 30;
    // Milliseconds; while stopped, this is where the next start plays from.
    qint64 m_position = 0;
    qint64 m_duration = 0;
    bool m_renamePending = false;
    bool m_maximised = false;
    QString m_fileIndex;
    QString m_filePath;
    // Set while a rename waits for the file manager's answer.
    QString m_renameAnswer;
};
