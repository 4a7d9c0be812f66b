#pragma once

#include "KsMovableWidget.h"

#include <QPointer>
#include <QScopedPointer>
#include <QtGlobal>

#include <functional>

class KsMasterCommander;
class KsZebVideoCtrlWidgetPrivate;

// The floating bar shown while a recording runs: stop, pause/resume, snapshot and the
// recorded time. It measures the time from the recording clock, warns 30 s before the time
// limit and asks for the stop at the limit. Left alone it turns see-through, shrinks into a
// ball at the side edge, or hides, by the setting "opActionType". It decides nothing about
// the recording: the controller acts on its signals.
class KsZebVideoCtrlWidget : public KsMovableWidget
{
    Q_OBJECT

public:
    // Milliseconds of the recording clock.
    using RecordClock = std::function<qint64()>;

    KsZebVideoCtrlWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebVideoCtrlWidget() override;

    // The commander's getRecordTime is the recording clock. A template so that this library
    // needs no link to the engine; the caller has the commander's full type.
    template <typename Commander> void setMasterCommander(Commander *commander)
    {
        QPointer<Commander> guard(commander);
        setRecordClock([guard]() -> qint64 { return guard ? guard->getRecordTime() : 0; });
    }
    void setRecordClock(RecordClock clock);

    void startTiming();
    void stopTiming();
    void showOnCurrentMode(const bool &autoHide);
    void hideOnCurrentMode();
    void setAutoHide(const bool &on);
    void togglePause();
    // The bar is the only way to stop or pause the recording (a hot key is missing): it never
    // hides or shrinks into the ball; left alone it only turns see-through.
    void setMustStayShown(bool on);
    bool mustStayShown() const;

    // The recorded time as the bar counts it (pauses excluded).
    qint64 recordedTimeMs() const;
    bool isSeeThrough() const;
    bool isWarning() const;
    QWidget *floatingBall() const;

    // How long the bar waits for the user before it gets out of the way.
    static constexpr int kIdleTimeoutMs = 5000;
    // How often the time label is refreshed.
    static constexpr int kTimeRefreshMs = 300;
    // Seconds before the limit from which the time shows in the warning colour.
    static constexpr int kWarningSeconds = 30;

signals:
    void sigToStopRecord();
    void sigToPauseRecord(bool paused);
    void sigToClipImage();

public slots:
    void onStopBtnClicked();
    void onPauseBtnClicked(bool paused);
    void onClipImage();
    void onShowOpWin(const bool &usetimer);
    void onNoOperationTimeOut();
    void onRecordTimeChanged();
    void onFloatingBallHide();
    void slotMousePress();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QScopedPointer<KsZebVideoCtrlWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebVideoCtrlWidget)
};
