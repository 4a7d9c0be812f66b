/*
 * Builds the recording control bar and keeps its state in a private object: the button strip, the
 * time label, two timers and the list of recorded segments. startTiming opens the first segment
 * from the injected clock; the pause toggle closes and opens segments, and recordedMs sums them,
 * so paused time is not counted. The time timer refreshes the label and ends timing at the limit.
 * When auto-hide is on, the idle timer applies the configured idle mode, and any press, click or
 * pause change brings the bar back and restarts the wait. Button clicks become signals for the
 * controller.
 */
#include "KsZebVideoCtrlWidget.h"

#include "DesktopInputShape.h"
#include "DesktopOnTop.h"
#include "FloatingWidget.h"
#include "IKsClound.h"
#include "KsOverlaysResources.h"
#include "KsRectPushButton.h"
#include "KsTavoSettingsData.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Two readings of the recording clock; the last segment stays open while recording runs.
struct KsRecordSegment
{
    // Clock reading in ms when recording started or resumed.
    qint64 start = 0;
    // Clock reading when paused; it stays 0 while the segment is open, because recordedMs then
    // reads the clock instead.
    qint64 end = 0;
};

// Queues a user-action report with an empty payload; without a cloud instance the report is
// dropped.
void sendUsage(const QString &action)
{
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(action, QJsonObject());
}

// The idle behaviour from settings: 0 turns the bar see-through, 1 shrinks it into the ball, 2
// hides it, and any other value does nothing (see applyIdleMode).
int opActionType()
{
    return KsTavoSettingsData::instance()->opActionType;
}

} // namespace

class KsZebVideoCtrlWidgetPrivate
{
public:
    KsZebVideoCtrlWidgetPrivate(KsZebVideoCtrlWidget *widget, double s)
        : q_ptr(widget)
        , scale(s)
        , available(QGuiApplication::primaryScreen()->availableGeometry())
    { }
    // The ball is constructed without this widget as parent, so it is deleted here together with
    // the private object.
    ~KsZebVideoCtrlWidgetPrivate() { delete ball; }

    void build();
    void restyle(bool seeThroughLook);
    void styleButton(QPushButton *button, const QString &key, bool seeThroughLook);
    void refreshTime();
    // Truncates, so 59 999 ms counts as 59 s.
    int elapsedSeconds() const { return int(recordedMs() / 1000); }
    qint64 recordedMs() const;
    // Without a clock every reading is 0, so the recorded time stays 0.
    qint64 clockNow() const { return clock ? clock() : 0; }
    void stopIdleTimer();
    void keepVisible();
    void endTiming();
    void applyIdleMode();
    void showBall();
    // The panel mode in force: hiding and shrinking turn into see-through while the bar has
    // to stay in sight.
    int idleMode() const;

    KsZebVideoCtrlWidget *q_ptr;
    double scale;
    QRect available;
    QWidget *m_pGbgWidget = nullptr;
    QWidget *m_pBackWidget1 = nullptr;
    // 0 or less means no limit; startTiming replaces it with the value from settings.
    int limitSeconds = 60;
    // True while the idle see-through look is applied; onShowOpWin uses it to tell whether the bar
    // must be restored, and refreshTime picks the label colour from it.
    bool seeThrough = false;
    QPushButton *stop = nullptr;
    QPushButton *pause = nullptr;
    KsRectPushButton *clip = nullptr;
    QLabel *m_pTimeLabel = nullptr;
    QLabel *m_pSep1 = nullptr;
    QLabel *m_pSep11 = nullptr;
    FloatingWidget *ball = nullptr;
    QTimer *idleTimer = nullptr;
    QTimer *timeTimer = nullptr;
    // Empty until setRecordClock; clockNow then returns 0.
    KsZebVideoCtrlWidget::RecordClock clock;
    QList<KsRecordSegment> segments;
    // Set only by showOnCurrentMode; while it is true, keepVisible restarts the idle wait after
    // each interaction.
    bool autoHide = false;
    // Recomputed by every refreshTime and reported by isWarning.
    bool warning = false;
    bool mustStayShown = false;

    Q_DECLARE_PUBLIC(KsZebVideoCtrlWidget)
};

// Nests m_pBackWidget1 inside m_pGbgWidget, which carries the background image; the strip in
// m_pBackWidget1 holds the three buttons, two separator lines and the time label. All sizes are
// multiplied by scale and truncated.
void KsZebVideoCtrlWidgetPrivate::build()
{
    Q_Q(KsZebVideoCtrlWidget);
    const auto px = [this](double v) { return int(v * scale); };

    auto *outer = new QVBoxLayout(q);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pGbgWidget = new QWidget(q);
    m_pGbgWidget->setObjectName(QStringLiteral("m_pGbgWidget"));
    outer->addWidget(m_pGbgWidget);

    auto *gbgLayout = new QVBoxLayout(m_pGbgWidget);
    gbgLayout->setContentsMargins(px(13), px(6), px(13), px(18));
    m_pBackWidget1 = new QWidget(m_pGbgWidget);
    m_pBackWidget1->setObjectName(QStringLiteral("m_pBackWidget1"));
    m_pBackWidget1->setStyleSheet(
        QStringLiteral("QWidget#m_pBackWidget1{ background-color: transparent; border-radius: %1px;} ").arg(4 * scale));
    gbgLayout->addWidget(m_pBackWidget1);

    stop = new QPushButton(m_pBackWidget1);
    stop->setObjectName(QStringLiteral("stop"));
    pause = new QPushButton(m_pBackWidget1);
    pause->setObjectName(QStringLiteral("pause"));
    pause->setCheckable(true);
    clip = new KsRectPushButton(m_pBackWidget1);
    clip->setObjectName(QStringLiteral("clip"));
    // Only stop and pause get a fixed 32 x 32 size; clip keeps whatever size its own class gives
    // it.
    for (QPushButton *button : { stop, pause })
        button->setFixedSize(px(32), px(32));
    m_pSep1 = new QLabel(m_pBackWidget1);
    m_pSep1->setObjectName(QStringLiteral("m_pSep1"));
    m_pSep11 = new QLabel(m_pBackWidget1);
    m_pSep11->setObjectName(QStringLiteral("m_pSep11"));
    for (QLabel *sep : { m_pSep1, m_pSep11 })
        sep->setFixedSize(int(scale), px(20));
    m_pTimeLabel = new QLabel(m_pBackWidget1);
    m_pTimeLabel->setObjectName(QStringLiteral("m_pTimeLabel"));
    m_pTimeLabel->setFixedSize(px(80), px(26));
    m_pTimeLabel->setAlignment(Qt::AlignCenter);
    m_pTimeLabel->setAttribute(Qt::WA_MouseTracking);

    auto *strip = new QHBoxLayout(m_pBackWidget1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    // addStretch takes a stretch factor, not a pixel width, so these values share the free space
    // in proportion rather than setting fixed gaps.
    strip->addStretch(px(13));
    strip->addWidget(stop);
    strip->addStretch(px(10));
    strip->addWidget(pause);
    strip->addStretch(px(10));
    strip->addWidget(clip);
    strip->addStretch(px(16));
    strip->addWidget(m_pSep1);
    strip->addWidget(m_pSep11);
    strip->addStretch(px(21));
    strip->addWidget(m_pTimeLabel);
    strip->addStretch(px(20));
}

void KsZebVideoCtrlWidgetPrivate::styleButton(QPushButton *button, const QString &key, bool seeThroughLook)
{
    if (seeThroughLook) {
        button->setStyleSheet(QStringLiteral("QPushButton#%1{ background-color: transparent; border-image: "
                                             "url(:/img/images/record/ctrl_%2_transparent.png);}")
                                  .arg(button->objectName(), key));
        return;
    }
    button->setStyleSheet(
        QStringLiteral("QPushButton#%1{ background-color: transparent; border-image: "
                       "url(:/img/images/record/ctrl_%2_link.png);font-size:%3px; font-family:Microsoft YaHei; "
                       "color:#ffffff; }QPushButton#%1:pressed{ border-image: "
                       "url(:/img/images/record/ctrl_%2_active.png);border:%4px;}")
            .arg(button->objectName(), key)
            .arg(15 * scale)
            .arg(2 * scale));
}

// Reapplies the look of every part for one mode; the pause key follows the checked state, so a
// paused bar keeps its resume image. refreshTime at the end reads the seeThrough field, not this
// argument, so callers set the field first.
void KsZebVideoCtrlWidgetPrivate::restyle(bool seeThroughLook)
{
    m_pGbgWidget->setStyleSheet(seeThroughLook
            ? QStringLiteral("QWidget#m_pGbgWidget {border-image: url(:/img/images/record/ctrl_bg_transparent.png);}")
            : QStringLiteral("QWidget#m_pGbgWidget {border-image: url(:/img/images/record/ctrl_bg.png);}"));
    styleButton(stop, QStringLiteral("stop"), seeThroughLook);
    styleButton(pause, pause->isChecked() ? QStringLiteral("resume") : QStringLiteral("pause"), seeThroughLook);
    clip->setTransparent(seeThroughLook);
    clip->update();
    if (seeThroughLook) {
        m_pSep1->setStyleSheet(QStringLiteral("QLabel#m_pSep1{background-color: #52ffffff; }"));
        m_pSep11->setStyleSheet(QStringLiteral("QLabel#m_pSep11{background-color: #3dffffff; }"));
    } else {
        m_pSep1->setStyleSheet(QStringLiteral("QLabel#m_pSep1{background-color: #000000; }"));
        m_pSep11->setStyleSheet(QStringLiteral("QLabel#m_pSep11{background-color: #303030; }"));
    }
    refreshTime();
}

// Sums the closed segments, then adds the last one: its closed length while pause is checked,
// otherwise its length up to now. Example: segments {1000, 4000} and {6000, 0}, not paused, clock
// at 9000 gives 3000 + 3000 = 6000 ms.
qint64 KsZebVideoCtrlWidgetPrivate::recordedMs() const
{
    if (segments.isEmpty())
        return 0;
    qint64 total = 0;
    for (int i = 0; i < segments.size() - 1; ++i)
        total += segments.at(i).end - segments.at(i).start;
    const KsRecordSegment &last = segments.last();
    total += pause->isChecked() ? last.end - last.start : clockNow() - last.start;
    return total;
}

void KsZebVideoCtrlWidgetPrivate::refreshTime()
{
    const int seconds = elapsedSeconds();
    // 24 h and more has no clock form: the text is empty then.
    const QTime time(seconds / 3600, seconds % 3600 / 60, seconds % 60);
    m_pTimeLabel->setText(time.toString(QStringLiteral("hh:mm:ss")));
    m_pTimeLabel->repaint();
    // With a limit of 60: at 29 s the gap is 31 and there is no warning; at 30 s the gap is 30 and
    // the warning starts. A limit of 0 or less never warns.
    warning = limitSeconds > 0 && limitSeconds - seconds <= KsZebVideoCtrlWidget::kWarningSeconds;
    // The see-through colours are the same hues at 0x66 alpha.
    const QString colour = seeThrough ? (warning ? QStringLiteral("#66ff2a3a") : QStringLiteral("#66ffffff"))
                                      : (warning ? QStringLiteral("#ff2a3a") : QStringLiteral("#f1f1f1"));
    m_pTimeLabel->setStyleSheet(QStringLiteral("QLabel#m_pTimeLabel{font-size:%1px; font-family:Microsoft "
                                               "YaHei;color: %2; background-color: transparent;}")
                                    .arg(int(20 * scale))
                                    .arg(colour));
}

void KsZebVideoCtrlWidgetPrivate::stopIdleTimer()
{
    if (idleTimer->isActive())
        idleTimer->stop();
}

// Runs on every user interaction. The idle timer is stopped while the bar is restored and then
// restarted for a full kIdleTimeoutMs; onShowOpWin(false) leaves the timer alone, so it is started
// only here.
void KsZebVideoCtrlWidgetPrivate::keepVisible()
{
    Q_Q(KsZebVideoCtrlWidget);
    if (autoHide)
        stopIdleTimer();
    q->onShowOpWin(false);
    if (autoHide)
        idleTimer->start(KsZebVideoCtrlWidget::kIdleTimeoutMs);
}

void KsZebVideoCtrlWidgetPrivate::endTiming()
{
    timeTimer->stop();
    // Unchecking runs the pause handler (resume) through the toggled signal.
    pause->setChecked(false);
    // These steps come after the uncheck because the resume handler appends a segment and
    // keepVisible may restart the idle timer.
    stopIdleTimer();
    segments.clear();
    refreshTime();
}

int KsZebVideoCtrlWidgetPrivate::idleMode() const
{
    const int mode = opActionType();
    return mustStayShown && (mode == 1 || mode == 2) ? 0 : mode;
}

// The idle timer is stopped first, so each wait fires only once. Mode 1 hides the bar and shows
// the ball beside the nearer side edge; mode 2 only hides the bar.
void KsZebVideoCtrlWidgetPrivate::applyIdleMode()
{
    Q_Q(KsZebVideoCtrlWidget);
    stopIdleTimer();
    switch (idleMode()) {
    case 0:
        seeThrough = true;
        restyle(true);
        break;
    case 1:
        q->hide();
        showBall();
        break;
    case 2:
        q->hide();
        break;
    default:
        break;
    }
}

void KsZebVideoCtrlWidgetPrivate::showBall()
{
    Q_Q(KsZebVideoCtrlWidget);
    // dl and dr are the gaps from the bar to the left and right edges of the available area.
    // Example: available 0..1919 and bar 100..380 give dl 100 and dr 1539, so the ball goes to x 0
    // at the bar's top.
    const QRect bar = q->geometry();
    const int dl = bar.left() - available.left();
    const int dr = available.right() - bar.right();
    // A tie goes to the right edge.
    const int x = dr > dl ? 0 : available.right() - ball->width();
    ball->move(x, bar.top());
    desktopShowOnTop(ball);
}

KsZebVideoCtrlWidget::KsZebVideoCtrlWidget(const double &scale, QWidget *parent)
    : KsMovableWidget(true, true, parent)
    , d_ptr(new KsZebVideoCtrlWidgetPrivate(this, scale))
{
    Q_D(KsZebVideoCtrlWidget);
    ksInitOverlaysResources();
    setOuterRegion(d->available);
    // 281 x 60 at scale 1.
    setFixedSize(int(281 * scale), int(60 * scale));
    // On top of every other window, like the recording overlays.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
    // Every press on the bar counts as activity.
    connect(this, &KsMovableWidget::sigPressed, this, &KsZebVideoCtrlWidget::slotMousePress);

    d->build();
    d->idleTimer = new QTimer(this);
    d->idleTimer->setObjectName(QStringLiteral("idleTimer"));
    d->timeTimer = new QTimer(this);
    d->timeTimer->setObjectName(QStringLiteral("timeTimer"));
    // restyle and refreshTime use the widgets made by build, so build must come first.
    d->restyle(false);

    d->ball = new FloatingWidget(scale);
    connect(d->ball, &FloatingWidget::sigHide, this, &KsZebVideoCtrlWidget::onFloatingBallHide);
    connect(d->idleTimer, &QTimer::timeout, this, &KsZebVideoCtrlWidget::onNoOperationTimeOut);
    connect(d->timeTimer, &QTimer::timeout, this, &KsZebVideoCtrlWidget::onRecordTimeChanged);
    connect(d->stop, &QPushButton::clicked, this, &KsZebVideoCtrlWidget::onStopBtnClicked);
    // The pause button is connected through toggled, not clicked, so togglePause and endTiming's
    // setChecked also run the handler.
    connect(d->pause, &QPushButton::toggled, this, &KsZebVideoCtrlWidget::onPauseBtnClicked);
    connect(d->clip, &KsRectPushButton::sigBtnClicked, this, &KsZebVideoCtrlWidget::onClipImage);
    d->refreshTime();
}

KsZebVideoCtrlWidget::~KsZebVideoCtrlWidget()
{
    qDebug() << "KsZebVideoCtrlWidget::~KsZebVideoCtrlWidget";
}

void KsZebVideoCtrlWidget::setRecordClock(RecordClock clock)
{
    Q_D(KsZebVideoCtrlWidget);
    d->clock = std::move(clock);
}

qint64 KsZebVideoCtrlWidget::recordedTimeMs() const
{
    Q_D(const KsZebVideoCtrlWidget);
    return d->recordedMs();
}

bool KsZebVideoCtrlWidget::isSeeThrough() const
{
    Q_D(const KsZebVideoCtrlWidget);
    return d->seeThrough;
}

bool KsZebVideoCtrlWidget::isWarning() const
{
    Q_D(const KsZebVideoCtrlWidget);
    return d->warning;
}

QWidget *KsZebVideoCtrlWidget::floatingBall() const
{
    Q_D(const KsZebVideoCtrlWidget);
    return d->ball;
}

// The limit is read anew on each start. Earlier segments are discarded and a single open segment
// starts at the current clock reading.
void KsZebVideoCtrlWidget::startTiming()
{
    Q_D(KsZebVideoCtrlWidget);
    d->limitSeconds = KsTavoSettingsData::instance()->recordLimitSeconds();
    d->segments = { KsRecordSegment { d->clockNow(), 0 } };
    d->timeTimer->start(kTimeRefreshMs);
    d->refreshTime();
}

void KsZebVideoCtrlWidget::stopTiming()
{
    Q_D(KsZebVideoCtrlWidget);
    d->endTiming();
}

// At the limit, timing ends before the stop signal, so the timer delivers no further ticks.
// Example: with a limit of 60, the tick that reads 60 s stops the timer and asks for the stop.
void KsZebVideoCtrlWidget::onRecordTimeChanged()
{
    Q_D(KsZebVideoCtrlWidget);
    const int seconds = d->elapsedSeconds();
    d->refreshTime();
    if (d->limitSeconds > 0 && seconds >= d->limitSeconds) {
        d->endTiming();
        emit sigToStopRecord();
    }
}

// Runs on every change of the pause check state, whether it comes from a click, togglePause or
// endTiming. Pausing closes the open segment at the current clock reading; resuming appends a new
// open segment.
void KsZebVideoCtrlWidget::onPauseBtnClicked(bool paused)
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::onPauseBtnClicked" << paused;
    sendUsage(QStringLiteral("id_click_recording_pause"));
    d->styleButton(d->pause, paused ? QStringLiteral("resume") : QStringLiteral("pause"), d->seeThrough);
    emit sigToPauseRecord(paused);
    d->keepVisible();
    if (paused) {
        // Outside timing there is no open segment to close.
        if (!d->segments.isEmpty())
            d->segments.last().end = d->clockNow();
    } else {
        d->segments.append(KsRecordSegment { d->clockNow(), 0 });
    }
    d->refreshTime();
}

// The stop is signalled first. Timing is then reset and the bar and ball are hidden; the bar is
// set back to its plain look, so the next show does not start see-through.
void KsZebVideoCtrlWidget::onStopBtnClicked()
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::onStopBtnClicked";
    sendUsage(QStringLiteral("id_click_recording_stop"));
    emit sigToStopRecord();
    d->endTiming();
    d->m_pGbgWidget->repaint();
    d->stopIdleTimer();
    d->ball->hide();
    hide();
    d->seeThrough = false;
    d->restyle(false);
}

void KsZebVideoCtrlWidget::onClipImage()
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::onClipImage";
    sendUsage(QStringLiteral("id_click_recording_takephoto"));
    emit sigToClipImage();
    d->keepVisible();
}

void KsZebVideoCtrlWidget::slotMousePress()
{
    Q_D(KsZebVideoCtrlWidget);
    d->keepVisible();
}

void KsZebVideoCtrlWidget::onNoOperationTimeOut()
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::onNoOperationTimeOut";
    d->applyIdleMode();
}

// Without auto-hide the bar is restored at once and no idle wait runs. In hide mode (2) the bar
// hides immediately with no wait. Any other mode starts the idle wait.
void KsZebVideoCtrlWidget::showOnCurrentMode(const bool &autoHide)
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::showOnCurrentMode" << autoHide;
    d->autoHide = autoHide;
    if (!autoHide) {
        d->stopIdleTimer();
        onShowOpWin(true);
    } else if (d->idleMode() == 2) {
        d->applyIdleMode();
    } else {
        d->idleTimer->start(kIdleTimeoutMs);
    }
}

// Works like the stop click but does not signal or touch timing, so the recorded time is kept.
void KsZebVideoCtrlWidget::hideOnCurrentMode()
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::hideOnCurrentMode";
    d->m_pGbgWidget->repaint();
    d->stopIdleTimer();
    d->ball->hide();
    hide();
    d->seeThrough = false;
    d->restyle(false);
}

// Starts or stops the idle wait but leaves the autoHide flag unchanged, so keepVisible still
// follows the value set by showOnCurrentMode.
void KsZebVideoCtrlWidget::setAutoHide(const bool &on)
{
    Q_D(KsZebVideoCtrlWidget);
    if (on)
        d->idleTimer->start(kIdleTimeoutMs);
    else
        d->idleTimer->stop();
}

// Flipping the check state emits toggled, which runs onPauseBtnClicked.
void KsZebVideoCtrlWidget::togglePause()
{
    Q_D(KsZebVideoCtrlWidget);
    d->pause->setChecked(!d->pause->isChecked());
}

// Takes effect at the next idleMode call; a bar that is already hidden or shrunk stays that way
// until it is shown again.
void KsZebVideoCtrlWidget::setMustStayShown(bool on)
{
    Q_D(KsZebVideoCtrlWidget);
    qDebug() << "KsZebVideoCtrlWidget::setMustStayShown" << on;
    d->mustStayShown = on;
}

bool KsZebVideoCtrlWidget::mustStayShown() const
{
    Q_D(const KsZebVideoCtrlWidget);
    return d->mustStayShown;
}

// Returns early unless the bar is out of the way in the form the current mode gives it:
// see-through for mode 0, hidden for mode 2, or shrunk into a visible ball for mode 1. Otherwise
// it hides the ball, shows the bar in its plain look and restarts the idle wait only when usetimer
// and autoHide are both true.
void KsZebVideoCtrlWidget::onShowOpWin(const bool &usetimer)
{
    Q_D(KsZebVideoCtrlWidget);
    const int op = d->idleMode();
    const bool hiddenAway = (op == 0 && d->seeThrough) || (op == 2 && isHidden()) || (op == 1 && d->ball->isVisible());
    if (!hiddenAway)
        return;
    qDebug() << "KsZebVideoCtrlWidget::onShowOpWin" << op << d->seeThrough;
    d->m_pBackWidget1->setStyleSheet(
        QStringLiteral("QWidget#m_pBackWidget1{ background-color: transparent; border-radius: %1px;} ")
            .arg(4 * d->scale));
    d->ball->hide();
    show();
    d->seeThrough = false;
    d->restyle(false);
    if (d->autoHide && usetimer)
        d->idleTimer->start(kIdleTimeoutMs);
}

// Animates the bar from the ball's top-left corner, at the bar's own size, to where the bar sits
// now; the animation deletes itself when it stops.
void KsZebVideoCtrlWidget::onFloatingBallHide()
{
    Q_D(KsZebVideoCtrlWidget);
    show();
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    // The bar grows back out of the ball.
    animation->setDuration(200);
    animation->setStartValue(QRect(d->ball->geometry().topLeft(), size()));
    animation->setEndValue(geometry());
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KsZebVideoCtrlWidget::showEvent(QShowEvent *event)
{
    Q_D(KsZebVideoCtrlWidget);
    KsMovableWidget::showEvent(event);
    // Only the painted strip catches the mouse; the see-through margins around it let clicks
    // reach the windows below, as transparent pixels do elsewhere.
    DesktopInputShape::setInputRegion(this, QRegion(d->m_pBackWidget1->geometry().translated(d->m_pGbgWidget->pos())));
    desktopShowOnTop(this);
}

void KsZebVideoCtrlWidget::closeEvent(QCloseEvent *event)
{
    // The bar lives as long as the controller; the system may not close it.
    event->ignore();
}

// Hovering over the bar does not count as activity; only presses, clicks and pause changes restart
// the idle wait.
void KsZebVideoCtrlWidget::enterEvent(QEvent *) { }

void KsZebVideoCtrlWidget::leaveEvent(QEvent *) { }
