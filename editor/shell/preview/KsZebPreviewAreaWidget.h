/*
 * Declares the editor's preview widget, which both drives a preview player and receives its
 * callbacks. The public calls load, seek, pause and reset a frame source, and the getters report
 * its type, length, position and volume. The player's callbacks arrive through the three
 * overrides. The private slots onCbStoped and onCbProgress take the same arguments as onStoped and
 * onProgress. Two timers sit alongside the two atomic flags shared with the pump thread.
 */
#pragma once

#include "IKsFsPlayer.h"

#include <QWidget>

#include <atomic>
#include <memory>

// Forward declarations are enough here because these types appear only behind pointers or a
// shared_ptr in this header.
class IKsFrameSource;
class KsSlider;
class KsSliderWidget;
class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

// The editor's preview: a native video surface over the preview player with its control bar.
// The player calls back on its pump thread; the work is handed to the GUI thread.
class KsZebPreviewAreaWidget : public QWidget, public IKsFsPlayer::ICallBack
{
    Q_OBJECT
public:
    // What is loaded: nothing, a source video, a transition movie, the whole project.
    enum SourceType { NoSource = 0, SourceVideo = 1, TransitionMovie = 2, WholeProject = 3 };

    explicit KsZebPreviewAreaWidget(QWidget *parent = nullptr);
    ~KsZebPreviewAreaWidget() override;

    // type is an int, matching m_sourceType and sourceType(), so SourceType values convert to it
    // implicitly; ms is a millisecond position like the other int times here.
    void playMediafeed(std::shared_ptr<IKsFrameSource> source, int type, int ms);
    void seekCurFrameSource(int ms, bool play);
    void pause(bool flag);
    void repaintRender();
    void reset();

    // IKsFsPlayer::ICallBack, on the player's pump thread.
    void error(int code, const char *message) override;
    void onStoped() override;
    void onProgress(int ms) override;

    int sourceType() const { return m_sourceType; }
    int durationMs() const { return m_durationMs; }
    int currentMs() const { return m_currentMs; }
    int volume() const { return m_volume; }
    // Unlike the inline getters, these two are defined out of line.
    bool isPlaying() const;
    bool isFullScreenShown() const;
    QWidget *renderWidget() const { return m_render; }
    IKsFsPlayer *player() const { return m_player; }

signals:
    void sigPlayerProgress(int ms);
    void sigPlayerReachEnd();
    void sigShowPreviewFullScreen();
    void sigToPlay();
    void sigToPlayBackward();
    void sigToPlayForward();

private slots:
    void onPrevBtnClicked();
    void onPlayBtnClicked();
    void onPauseBtnClicked();
    void onNextBtnClicked();
    void onAudioBtnClicked();
    void onFullScreenBtnClicked();
    void onRestoreScreenBtnClicked();
    void onPlayPosPressed();
    void onPlayPosReleased();
    // The slider reports an unsigned value, while positions elsewhere in the class are signed int
    // milliseconds.
    void onPlayPosChange(uint val);
    void onAudioSliderDeactivate();
    void onAudioValueChange(uint val);
    void onCbStoped();
    void onCbProgress(int iPlayTime);
    void onEndHoldTimeout();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initUi();
    QPushButton *makeButton(const char *name, const QString &tip, int width, int height);
    void initPlayer();
    void startDelayRecvSeek();
    void setDuration(int ms);
    void setCurrentTime(int ms);
    void showPlaying(bool playing);
    void step(bool forward);
    void setSoundLook(int value);
    int sourceDurationMs() const;

    // Shared ownership: the source stays alive while this member still refers to it, whoever else
    // drops it.
    std::shared_ptr<IKsFrameSource> m_source;
    IKsFsPlayer *m_player = nullptr;
    QWidget *m_home = nullptr;
    QWidget *m_bar = nullptr;
    QWidget *m_render = nullptr;
    int m_sourceType = NoSource;
    KsSlider *m_position = nullptr;
    KsSliderWidget *m_volumePopup = nullptr;
    QPushButton *m_sound = nullptr;
    QPushButton *m_fullScreen = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_forward = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_total = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QAction *m_spacePlay = nullptr;
    QAction *m_spacePause = nullptr;
    QAction *m_escape = nullptr;
    int m_durationMs = 0;
    // volume() reports 30 until something changes this member.
    int m_volume = 30;
    int m_currentMs = 0;
    // Zero until set; step(bool) is the only declared method whose name matches it.
    int m_stepMs = 0;
    // Read by the pump thread, written by the GUI thread.
    std::atomic<bool> m_sliderReleased { true };
    std::atomic<bool> m_seekSettled { true };
    // Both timers start null and are used only through their slots, startDelayRecvSeek and
    // onEndHoldTimeout.
    QTimer *m_tmDelayRecvSeek = nullptr;
    QTimer *m_tmEndHold = nullptr;
};
