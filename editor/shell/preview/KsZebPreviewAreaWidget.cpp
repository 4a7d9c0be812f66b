/*
 * Plays a frame source in a native child window and drives the control bar around it: play, pause,
 * steps, a position slider, a volume popup and full screen. The player reports through onProgress
 * and onStoped, which pass the position and the end to the GUI thread by queued calls to
 * onCbProgress and onCbStoped. After a seek from the bar or a load, progress reports are dropped
 * until a 150 ms timer sets m_seekSettled; they are also dropped while the slider is held.
 * onCbStoped holds the last frame for a moment, then rewinds and emits sigPlayerReachEnd. Whether
 * the preview is playing is read from which of the play and pause buttons is visible.
 */
#include "KsZebPreviewAreaWidget.h"

#include "IKsAudioRender.h"
#include "IKsClound.h"
#include "IKsFrameSource.h"
#include "IKsVideoRender.h"
#include "KsActionGuard.h"
#include "KsMaterialsImages.h"
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsWidgetHelpers.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Progress reports of the old position may still be on their way this long after a seek.
constexpr int kSeekSettleMs = 150;
// The last frame and the full slider stay visible this long at the end before the rewind.
constexpr int kEndHoldMs = 50;
// Back and forward clicks closer than this are dropped.
constexpr int kStepGuardMs = 200;
// A paused native surface is drawn again this long after Qt painted over it.
constexpr int kRepaintDelayMs = 30;
// The volume the preview shows at start, and hands to the player so that both agree.
constexpr int kStartVolume = 30;

// The last position handed to the GUI thread, shared by every preview (one player plays at a time).
std::atomic<int> g_lastReportedMs { 0 };

// Back and forward have separate guards, so the 200 ms spacing applies to each button on its own.
KsActionGuard &backGuard()
{
    static KsActionGuard guard(kStepGuardMs);
    return guard;
}

KsActionGuard &forwardGuard()
{
    static KsActionGuard guard(kStepGuardMs);
    return guard;
}

// Same rule as the dialog frame's scaled(), but with the application's scale factor: at 1.25, 24
// becomes 30 and 0.5 becomes 1.
int scaled(double base)
{
    return std::max(1, int(base * KsWidgetHelpers::appScaleFactor()));
}

// Formats a position as hh:mm:ss, for example 3723000 ms as 01:02:03; QTime wraps past 24 hours.
QString clockText(int ms)
{
    return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss"));
}

// Queues a usage event, and skips it when no cloud instance exists.
void usage(const char *name)
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QString::fromLatin1(name), QJsonObject());
}

// %1 is both the object name and the stem of the picture files, so av_play loads av_play.png,
// av_play_hover.png and av_play_press.png.
const char kButtonStyle[] = "QPushButton#%1{ background-color: transparent;border-image: "
                            "url(:/img/images/player/%1.png);}QPushButton#%1:hover{ border-image: "
                            "url(:/img/images/player/%1_hover.png);}QPushButton#%1:pressed{ border-image: "
                            "url(:/img/images/player/%1_press.png);}QToolTip{ background:rgba(0,0,0,0); color: "
                            "#fcfcfc;border-image: url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";

// Unlike kButtonStyle it has no object-name selector; %1 only picks the picture stem, av_mute or
// av_sound.
const char kSoundStyle[] = "QPushButton{ background-color: transparent; border-image: "
                           "url(:/img/images/player/%1.png); }QPushButton:hover{ border-image: "
                           "url(:/img/images/player/%1_hover.png);}QPushButton:pressed{ border-image: "
                           "url(:/img/images/player/%1_press.png);}QToolTip{ background:rgba(0,0,0,0); color: "
                           "#fcfcfc;border-image: url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";

} // namespace

KsZebPreviewAreaWidget::KsZebPreviewAreaWidget(QWidget *parent)
    : QWidget(parent)
    , m_home(parent)
{
    qDebug() << "KsZebPreviewAreaWidget::KsZebPreviewAreaWidget";
    initMaterialsImages();
    m_tmDelayRecvSeek = new QTimer(this);
    m_tmDelayRecvSeek->setObjectName(QStringLiteral("m_tmDelayRecvSeek"));
    m_tmDelayRecvSeek->setSingleShot(true);
    m_tmDelayRecvSeek->setInterval(kSeekSettleMs);
    connect(m_tmDelayRecvSeek, &QTimer::timeout, this, [this] {
        m_seekSettled = true;
        qDebug() << "m_tmDelayRecvSeek";
    });
    // The end hold is a timer of the widget, not a nested event loop: a load, a seek or the
    // widget's end during the hold simply stops it.
    m_tmEndHold = new QTimer(this);
    m_tmEndHold->setObjectName(QStringLiteral("m_tmEndHold"));
    m_tmEndHold->setSingleShot(true);
    m_tmEndHold->setInterval(kEndHoldMs);
    connect(m_tmEndHold, &QTimer::timeout, this, &KsZebPreviewAreaWidget::onEndHoldTimeout);

    // initPlayer needs m_render from initUi, because it hands m_render's native window id to the
    // player.
    initUi();
    initPlayer();

    m_volumePopup = new KsSliderWidget(this);
    m_volumePopup->m_slider->setRange(0, 100);
    m_volumePopup->setFixedSize(scaled(18), scaled(83));
    connect(m_volumePopup->m_slider, &KsSlider::sigSValueChange, this, &KsZebPreviewAreaWidget::onAudioValueChange);
    connect(m_volumePopup->m_slider, &KsSlider::sigDeactivate, this, &KsZebPreviewAreaWidget::onAudioSliderDeactivate);
    m_volumePopup->m_slider->setValue(m_volume);
    m_volumePopup->hide();

    // Starts with an empty range and both clocks at 00:00:00.
    setDuration(0);
    setCurrentTime(0);
}

KsZebPreviewAreaWidget::~KsZebPreviewAreaWidget()
{
    qDebug() << "KsZebPreviewAreaWidget::~KsZebPreviewAreaWidget";
    m_tmEndHold->stop();
    if (m_player) {
        // The player is stopped and released before m_source lets go of the frame source.
        m_player->stop();
        m_player->release();
        m_player = nullptr;
    }
    m_source.reset();
}

QPushButton *KsZebPreviewAreaWidget::makeButton(const char *name, const QString &tip, int width, int height)
{
    auto *button = new QPushButton(m_bar);
    const QString objectName = QString::fromLatin1(name);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    button->setFixedSize(scaled(width), scaled(height));
    button->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(objectName));
    return button;
}

void KsZebPreviewAreaWidget::initUi()
{
    setObjectName(QStringLiteral("wdPreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#wdPreview{background-color: #222222;}"));

    m_render = new QWidget(this);
    m_render->setObjectName(QStringLiteral("m_pFsRender"));
    m_render->setAttribute(Qt::WA_StyledBackground);
    m_render->setStyleSheet(QStringLiteral("QWidget#m_pFsRender{ background-color: #171717;}"));
    // The player draws straight into this window.
    m_render->setAttribute(Qt::WA_NativeWindow);

    m_bar = new QWidget(this);
    // Opaque, so that the slider's repaint at every progress report stops here instead of
    // repainting the preview (and with it, while paused, the player's picture).
    m_bar->setObjectName(QStringLiteral("m_wdControlBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("QWidget#m_wdControlBar{background-color: #222222;}"));
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(0, 0, 0, 0);
    m_barLayout->setSpacing(0);

    m_position = new KsSlider(m_bar);
    m_position->setOrientation(Qt::Horizontal);
    m_position->setFixedHeight(scaled(12));
    m_position->setStyleSheet(
        QStringLiteral(
            "QSlider::groove:horizontal{background: transparent; border: none;}QSlider::handle{ background: #eeeeee; "
            "border: none; width: %1px; height:%1px; border-radius:%2px; }QSlider::add-page:horizontal{ background: "
            "#666666; margin:%3px 0 ; border-top-right-radius: %4px; border-bottom-right-radius: "
            "%4px;}QSlider::sub-page:horizontal{ background: #72DDF2; margin:%3px 0 ; border-top-left-radius: %4px; "
            "border-bottom-left-radius: %4px;}")
            .arg(scaled(12))
            .arg(scaled(6))
            .arg(scaled(3))
            .arg(scaled(3)));

    m_back = makeButton("av_back", tr("ID_BACKWARD"), 20, 20);
    m_play = makeButton("av_play", tr("ID_PLAY"), 32, 32);
    m_pause = makeButton("av_pause", tr("ID_PAUSE"), 32, 32);
    m_pause->hide();
    m_forward = makeButton("av_forward", tr("ID_FORWARD"), 20, 20);
    m_sound = makeButton("av_sound", tr("ID_VOLUME"), 32, 32);
    m_sound->setCheckable(true);
    m_fullScreen = makeButton("av_fullscreen", tr("ID_FULL"), 32, 32);
    m_restore = makeButton("av_restorescreen", tr("ID_RESTORE"), 32, 32);
    m_restore->hide();

    connect(m_position, &KsSlider::sigSPressed, this, &KsZebPreviewAreaWidget::onPlayPosPressed);
    connect(m_position, &KsSlider::sigSReleased, this, &KsZebPreviewAreaWidget::onPlayPosReleased);
    connect(m_position, &KsSlider::sigSValueChange, this, &KsZebPreviewAreaWidget::onPlayPosChange);
    connect(m_sound, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onAudioBtnClicked);
    connect(m_fullScreen, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onFullScreenBtnClicked);
    connect(m_restore, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onRestoreScreenBtnClicked);
    connect(m_back, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onPrevBtnClicked);
    connect(m_play, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onPlayBtnClicked);
    connect(m_pause, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onPauseBtnClicked);
    connect(m_forward, &QPushButton::clicked, this, &KsZebPreviewAreaWidget::onNextBtnClicked);

    const QString font = QString::number(scaled(14));
    // setCurrentTime replaces this text at once and appends " / ". Both clocks share the object
    // name m_pTimeLabel and differ only in the colour of their own style sheets.
    m_elapsed = new QLabel(QStringLiteral("00:00:00 /"), m_bar);
    m_elapsed->setObjectName(QStringLiteral("m_pTimeLabel"));
    m_elapsed->setFixedSize(scaled(64), scaled(20));
    m_elapsed->setStyleSheet(QStringLiteral("QLabel#m_pTimeLabel{background-color: transparent;font-size:%1px;"
                                            "color:#d9d9d9;border:none;}")
                                 .arg(font));
    m_total = new QLabel(QStringLiteral("00:00:00"), m_bar);
    m_total->setObjectName(QStringLiteral("m_pTimeLabel"));
    m_total->setFixedSize(scaled(64), scaled(20));
    m_total->setStyleSheet(QStringLiteral("QLabel#m_pTimeLabel{background-color: transparent;font-size:%1px; "
                                          "color:#535353;border:none;}")
                               .arg(font));

    m_barLayout->addWidget(m_back);
    m_barLayout->addSpacing(scaled(8));
    m_barLayout->addWidget(m_play);
    m_barLayout->addWidget(m_pause);
    m_barLayout->addSpacing(scaled(12));
    m_barLayout->addWidget(m_forward);
    m_barLayout->addSpacing(scaled(24));
    m_barLayout->addWidget(m_elapsed);
    m_barLayout->addSpacing(scaled(4));
    m_barLayout->addWidget(m_total);
    m_barLayout->addSpacing(scaled(12));
    // Only the position slider stretches, and it takes the width left over.
    m_barLayout->addWidget(m_position, 1);
    m_barLayout->addSpacing(scaled(24));
    m_barLayout->addWidget(m_sound);
    m_barLayout->addSpacing(scaled(12));
    m_barLayout->addWidget(m_fullScreen);
    m_barLayout->addWidget(m_restore);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_render, 1);
    column->addSpacing(scaled(24));
    column->addWidget(m_bar);
    column->addSpacing(scaled(24));

    // Only the visible button's action is active, so Space toggles.
    m_spacePlay = new QAction(m_play);
    m_spacePlay->setShortcut(Qt::Key_Space);
    connect(m_spacePlay, &QAction::triggered, this, &KsZebPreviewAreaWidget::onPlayBtnClicked);
    m_play->addAction(m_spacePlay);
    m_spacePause = new QAction(m_pause);
    m_spacePause->setShortcut(Qt::Key_Space);
    connect(m_spacePause, &QAction::triggered, this, &KsZebPreviewAreaWidget::onPauseBtnClicked);
    m_pause->addAction(m_spacePause);
    // Escape is bound to no widget yet. onFullScreenBtnClicked adds it to the restore button and
    // leaving full screen removes it again, so Escape acts only in full screen.
    m_escape = new QAction(this);
    m_escape->setShortcut(Qt::Key_Escape);
    connect(m_escape, &QAction::triggered, this, &KsZebPreviewAreaWidget::onRestoreScreenBtnClicked);
}

void KsZebPreviewAreaWidget::initPlayer()
{
    m_player = IKsFsPlayer::create();
    if (!m_player)
        return;
    // winId() makes sure m_render has a native window, and the player draws into that handle.
    m_player->setRenderWindow(reinterpret_cast<void *>(m_render->winId()));
    // The widget receives the player's progress, end and error reports through onProgress,
    // onStoped and error.
    m_player->setCallBack(this);
    m_player->setRenders(IKsAudioRender::create(), IKsVideoRender::create());
    // What the volume slider shows is what plays.
    m_player->setVolume(kStartVolume);
}

int KsZebPreviewAreaWidget::sourceDurationMs() const
{
    // getDuration() is scaled by 1000/1000000, so 5000000 gives 5000 ms; no source gives 0.
    return m_source ? int(m_source->getDuration() * 1000 / 1000000) : 0;
}

bool KsZebPreviewAreaWidget::isPlaying() const
{
    // The visible button is the play state: the pause button shows while playing.
    return !m_pause->isHidden();
}

bool KsZebPreviewAreaWidget::isFullScreenShown() const
{
    return !m_restore->isHidden();
}

void KsZebPreviewAreaWidget::showPlaying(bool playing)
{
    m_play->setVisible(!playing);
    m_pause->setVisible(playing);
}

void KsZebPreviewAreaWidget::playMediafeed(std::shared_ptr<IKsFrameSource> source, int type, int ms)
{
    qDebug() << "KsZebPreviewAreaWidget::playMediafeed" << type << ms;
    m_tmEndHold->stop();
    showPlaying(false);
    m_sourceType = type;
    // Whole projects and transition movies step by 40 ms and source videos by 2000 ms; other types
    // keep the previous step.
    if (type == WholeProject || type == TransitionMovie)
        m_stepMs = 40;
    else if (type == SourceVideo)
        m_stepMs = 2000;

    // A transition movie starts playing at once and ignores ms. A new source is rewound first; the
    // same source just starts again.
    if (type == TransitionMovie) {
        if (source != m_source) {
            m_seekSettled = false;
            m_source = source;
            // The pump handles this seek after start() and the play request below: a paused
            // seek would stop the movie that is meant to play at once.
            m_player->seek(0, true);
            m_player->setFrameSource(source);
            setDuration(sourceDurationMs());
            startDelayRecvSeek();
        }
        m_player->start();
        onPlayBtnClicked();
        return;
    }
    // With no source, the player is emptied and repainted and the range drops to zero.
    if (!source) {
        m_player->setFrameSource(nullptr);
        m_player->repaint();
        setDuration(0);
    } else {
        // Only a different source is rewound, loaded and started; the same source keeps its
        // position until the ms seek below.
        if (source != m_source) {
            m_seekSettled = false;
            m_player->seek(0, false);
            m_player->setFrameSource(source);
            m_player->start();
            startDelayRecvSeek();
        }
        m_source = source;
        setDuration(sourceDurationMs());
    }
    setCurrentTime(0);
    // This also clears m_source in the no-source branch.
    m_source = source;
    // An ms of -1, as reset() passes, means no seek; any ms of 0 or more is shown and sought to.
    if (ms >= 0) {
        setCurrentTime(ms);
        m_player->seek(ms, false);
        startDelayRecvSeek();
    }
}

void KsZebPreviewAreaWidget::startDelayRecvSeek()
{
    // Reports are now dropped until the timer fires after 150 ms; starting the timer again pushes
    // that moment back.
    m_seekSettled = false;
    m_tmDelayRecvSeek->start();
    qDebug() << "KsZebPreviewAreaWidget::startDelayRecvSeek";
}

void KsZebPreviewAreaWidget::setDuration(int ms)
{
    m_durationMs = ms;
    m_position->setRange(0, ms);
    m_total->setText(clockText(ms));
    // Changing the range also puts the position back to 0.
    setCurrentTime(0);
}

void KsZebPreviewAreaWidget::setCurrentTime(int ms)
{
    m_elapsed->setText(clockText(ms) + QStringLiteral(" / "));
    m_position->setValue(ms);
}

void KsZebPreviewAreaWidget::seekCurFrameSource(int ms, bool play)
{
    qDebug() << "KsZebPreviewAreaWidget::seekCurFrameSource" << ms << play;
    m_tmEndHold->stop();
    showPlaying(false);
    if (!m_source)
        return;
    setDuration(sourceDurationMs());
    // Negative values and 0 map to 0, so -40 gives 0.
    const int position = ms < 1 ? 0 : ms;
    setCurrentTime(position);
    m_player->seek(position, false);
    startDelayRecvSeek();
    // The seek itself is made with its play flag false; playing resumes afterwards only when
    // asked.
    if (play) {
        m_player->setPause(false);
        showPlaying(true);
    }
}

void KsZebPreviewAreaWidget::pause(bool flag)
{
    qDebug() << "KsZebPreviewAreaWidget::pause" << flag;
    // Does nothing unless a source is loaded and the pause button is showing.
    if (!m_source || !isPlaying())
        return;
    m_player->setPause(flag);
    showPlaying(false);
}

void KsZebPreviewAreaWidget::repaintRender()
{
    qDebug() << "KsZebPreviewAreaWidget::repaintRender";
    // Only the whole project's picture is redrawn; source and transition previews are left as they
    // are.
    if (m_sourceType == WholeProject)
        m_player->repaint();
}

void KsZebPreviewAreaWidget::reset()
{
    qDebug() << "KsZebPreviewAreaWidget::reset";
    // Empties the player through the no-source branch; NoSource leaves the step size unchanged.
    playMediafeed(nullptr, NoSource, -1);
    m_source.reset();
}

void KsZebPreviewAreaWidget::onPlayBtnClicked()
{
    qDebug() << "KsZebPreviewAreaWidget::onPlayBtnClicked";
    // A source of zero duration is not played, and the buttons stay as they are.
    if (!m_source || m_source->getDuration() == 0)
        return;
    showPlaying(true);
    m_player->setPause(false);
    if (m_sourceType == WholeProject)
        emit sigToPlay();
}

void KsZebPreviewAreaWidget::onPauseBtnClicked()
{
    qDebug() << "KsZebPreviewAreaWidget::onPauseBtnClicked";
    if (!m_source)
        return;
    showPlaying(false);
    m_player->setPause(true);
}

void KsZebPreviewAreaWidget::onPrevBtnClicked()
{
    if (!backGuard().accept("KsZebPreviewAreaWidget::onPrevBtnClicked"))
        return;
    step(false);
}

void KsZebPreviewAreaWidget::onNextBtnClicked()
{
    if (!forwardGuard().accept("KsZebPreviewAreaWidget::onNextBtnClicked"))
        return;
    step(true);
}

void KsZebPreviewAreaWidget::step(bool forward)
{
    if (!m_source || m_source->getDuration() == 0)
        return;
    m_tmEndHold->stop();
    // Only a source video that is playing keeps playing after a step; every other step leaves the
    // preview paused.
    const bool playing = m_sourceType == SourceVideo && isPlaying();
    int target;
    if (forward) {
        // The target is clamped to the duration: at 59000 of 60000 ms with a 2000 ms step it is
        // 60000. Backwards, 1500 - 2000 = -500 becomes 0.
        target = std::min(m_currentMs + m_stepMs, m_durationMs);
    } else {
        target = m_currentMs - m_stepMs;
        if (target < 1)
            target = 0;
    }
    // m_currentMs is not moved here; it follows when the next accepted progress report arrives.
    m_player->seek(target, playing);
    startDelayRecvSeek();
    showPlaying(playing);
    if (m_sourceType == WholeProject)
        emit forward ? sigToPlayForward() : sigToPlayBackward();
}

void KsZebPreviewAreaWidget::onPlayPosPressed()
{
    qDebug() << "KsZebPreviewAreaWidget::onPlayPosPressed";
    // While the handle is held, onProgress drops reports so the slider does not jump under the
    // mouse.
    m_sliderReleased = false;
}

void KsZebPreviewAreaWidget::onPlayPosReleased()
{
    qDebug() << "KsZebPreviewAreaWidget::onPlayPosReleased";
    m_sliderReleased = true;
}

void KsZebPreviewAreaWidget::onPlayPosChange(uint val)
{
    qDebug() << "KsZebPreviewAreaWidget::onPlayPosChange" << val;
    if (!m_source)
        return;
    m_tmEndHold->stop();
    // Started before the seek, so reports of the old position are not shown after the jump.
    startDelayRecvSeek();
    // Keeps the current play state; the slider value is taken as milliseconds, since its range is
    // the duration in ms.
    m_player->seek(int64_t(val), isPlaying());
}

void KsZebPreviewAreaWidget::onAudioBtnClicked()
{
    usage("id_click_preview_sound");
    const QPoint top = m_sound->mapToGlobal(QPoint(m_sound->width() / 2, 0));
    // Centres the popup above the button: with an 18 x 83 popup and the button's top centre at
    // (500, 700), the popup goes to (491, 617).
    m_volumePopup->move(top.x() - m_volumePopup->width() / 2, top.y() - m_volumePopup->height());
    m_volumePopup->show();
}

void KsZebPreviewAreaWidget::setSoundLook(int value)
{
    // Volume 0 shows the mute pictures; any other value shows the sound pictures.
    m_sound->setStyleSheet(
        QString::fromLatin1(kSoundStyle).arg(value == 0 ? QStringLiteral("av_mute") : QStringLiteral("av_sound")));
}

void KsZebPreviewAreaWidget::onAudioValueChange(uint val)
{
    m_volume = int(val);
    m_player->setVolume(m_volume);
    setSoundLook(m_volume);
}

void KsZebPreviewAreaWidget::onAudioSliderDeactivate()
{
    qDebug() << "KsZebPreviewAreaWidget::onAudioSliderDeactivate" << "isVisible: " << m_volumePopup->isVisible();
}

void KsZebPreviewAreaWidget::onFullScreenBtnClicked()
{
    usage("id_click_preview_max");
    // Without a parent the widget becomes its own window and is taken out of the home layout.
    setParent(nullptr);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    m_barLayout->setContentsMargins(scaled(16), 0, scaled(16), 0);
    showFullScreen();
    // From now on Escape reaches onRestoreScreenBtnClicked through the restore button.
    m_restore->addAction(m_escape);
    m_restore->show();
    m_fullScreen->hide();
}

void KsZebPreviewAreaWidget::onRestoreScreenBtnClicked()
{
    if (!isFullScreenShown())
        return;
    m_restore->removeAction(m_escape);
    setParent(m_home);
    // Reparenting hides the widget and leaves it outside any layout, so it is added back to the
    // home layout and shown again.
    if (m_home && m_home->layout())
        m_home->layout()->addWidget(this);
    m_barLayout->setContentsMargins(0, 0, 0, 0);
    show();
    m_restore->hide();
    m_fullScreen->show();
}

void KsZebPreviewAreaWidget::error(int code, const char *message)
{
    // Errors from the player are only logged.
    qDebug() << "KsZebPreviewAreaWidget::error" << code << message;
}

void KsZebPreviewAreaWidget::onStoped()
{
    // Runs onCbStoped later, on the widget's thread, through the event queue.
    QMetaObject::invokeMethod(this, "onCbStoped", Qt::QueuedConnection);
}

void KsZebPreviewAreaWidget::onProgress(int ms)
{
    // Drops a report that equals the last one passed on, and any report while the slider is held
    // or a seek is settling.
    if (ms == g_lastReportedMs.load() || !m_sliderReleased.load() || !m_seekSettled.load())
        return;
    QMetaObject::invokeMethod(this, "onCbProgress", Qt::QueuedConnection, Q_ARG(int, ms));
    g_lastReportedMs = ms;
}

void KsZebPreviewAreaWidget::onCbProgress(int iPlayTime)
{
    // Checked again here, because a report queued before a seek or a load may arrive after the
    // settling has started.
    if (!m_source || !m_seekSettled.load())
        return;
    qDebug() << "KsZebPreviewAreaWidget::onCbProgress" << iPlayTime;
    // The only place m_currentMs is updated; step() starts from it.
    m_currentMs = iPlayTime;
    setCurrentTime(iPlayTime);
    if (m_sourceType == WholeProject)
        emit sigPlayerProgress(iPlayTime);
}

void KsZebPreviewAreaWidget::onCbStoped()
{
    // An end that arrives while paused is ignored.
    if (!isPlaying())
        return;
    showPlaying(false);
    // Shows the slider full, for example at 60000 of a 60000 ms range, for the 50 ms hold.
    m_position->setValue(m_position->maximum());
    m_tmEndHold->start();
}

void KsZebPreviewAreaWidget::onEndHoldTimeout()
{
    // Rewinds to the start with the play flag false; no settling timer is started for this seek.
    m_player->seek(0, false);
    emit sigPlayerReachEnd();
}

bool KsZebPreviewAreaWidget::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked) {
        qDebug() << "KsZebPreviewAreaWidget::event" << "WindowBlocked setUpdatesEnabled false.";
        // While a modal window blocks this one, Qt updates of the render widget are switched off,
        // so they cannot paint over the player's picture.
        m_render->setUpdatesEnabled(false);
    } else if (event->type() == QEvent::WindowUnblocked) {
        qDebug() << "KsZebPreviewAreaWidget::event" << "WindowUnblocked setUpdatesEnabled true.";
        m_render->setUpdatesEnabled(true);
    }
    return QWidget::event(event);
}

void KsZebPreviewAreaWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The timer is tied to this widget, so a repaint still pending when the widget is deleted is
    // dropped.
    if (m_player && m_player->isPaused())
        QTimer::singleShot(kRepaintDelayMs, this, [this] { m_player->repaint(); });
}
