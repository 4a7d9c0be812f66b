/*
 * Drives face login from camera to token. startCapture opens the first default camera found in the
 * camera list; the frame timer then reads and shows a frame each interval, and the first frame
 * arms the check timer. Each check sends a copy of the latest frame to a KsCheckFaceThread. A code
 * 0 answer scoring at least 50 stops capture and hands the same data URI to a KsSearchFaceThread,
 * whose token is emitted as sigAutoFaceLogin. Every request is tagged with the run number, so
 * answers from a stopped or restarted capture are dropped; errors end in overlays whose type comes
 * back through slotErrAndTryAgain.
 */
#include "KsFaceLoginPage.h"

#include "KsCheckFaceThread.h"
#include "KsFaceJson.h"
#include "KsFaceLoginUtils.h"
#include "KsFaceMaskLabel.h"
#include "KsSearchFaceThread.h"
#include "TImageRotateWidget.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// A frame is read 100 ms after the previous one was shown: about ten a second.
constexpr int defaultFrameMs = 100;
// A detection about once a second keeps the face service's load per user small.
constexpr int defaultCheckMs = 1000;
// The quality score from which a face is good enough to search.
constexpr int passingScore = 50;
// The face service's answer when it could not be reached.
constexpr int unreachableCode = 3;

// A missing key or a non-number value gives 0, so an answer without a usable score fails the
// passing score of 50.
int answerScore(const QString &answer)
{
    const QJsonObject object = stringToJson(answer);
    int score = object.value(QLatin1String("score")).toInt();
    // "sorce" is what the face service writes; it wins over "score".
    if (object.contains(QLatin1String("sorce")))
        score = object.value(QLatin1String("sorce")).toInt();
    return score;
}

} // namespace

// The workers are made later, on the first check and the first search, and copy their call from
// m_calls at that moment.
KsFaceLoginPage::KsFaceLoginPage(QMap<QString, QVariant> &settings, KsFaceLoginUtils *utils, QWidget *parent)
    : QWidget(parent)
    , KsWidgetBase(settings)
    , m_parent(parent)
    , m_utils(utils)
    , m_frameTimer(new QTimer(this))
    , m_checkTimer(new QTimer(this))
    , m_calls(KsFaceServiceCalls::frontLibrary())
{
    m_frameTimer->setInterval(defaultFrameMs);
    m_checkTimer->setInterval(defaultCheckMs);
    connect(m_frameTimer, &QTimer::timeout, this, &KsFaceLoginPage::slotUpdateCameraImage);
    connect(m_checkTimer, &QTimer::timeout, this, &KsFaceLoginPage::slotCheckFaceImage);
}

// Releases both workers, so a thread still in a face-service call neither signals this destroyed
// page nor is deleted while running.
KsFaceLoginPage::~KsFaceLoginPage()
{
    releaseWorkers();
}

namespace {

// A worker still inside its face-service call cannot be stopped: it is left to finish and then
// deleted on the GUI thread. Its answer no longer reaches the page. isRunning() turns false
// while the thread still emits finished(), so the worker is freed only after wait(): earlier,
// the emission would read a destroyed object.
template <typename Worker> void releaseWorker(Worker *worker, QObject *page)
{
    if (!worker)
        return;
    // Cutting every connection to the page first means a late answer is dropped even when the
    // worker outlives the page.
    QObject::disconnect(worker, nullptr, page, nullptr);
    // Freed at once only when the thread is not running and run() has returned; wait() then just
    // joins the finished thread.
    if (!worker->isRunning() && worker->runReturned()) {
        worker->wait();
        delete worker;
        return;
    }
    // The lambda's context is the worker itself, so it runs queued on the GUI thread after
    // finished(), and deleteLater frees the worker there.
    QObject::connect(
        worker, &QThread::finished, worker,
        [worker] {
            worker->wait();
            worker->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace

// Pointers are cleared, so a later check or search would make fresh workers instead of reusing
// released ones.
void KsFaceLoginPage::releaseWorkers()
{
    releaseWorker(m_checkThread, this);
    releaseWorker(m_searchThread, this);
    m_checkThread = nullptr;
    m_searchThread = nullptr;
}

// Reaches only workers made afterwards, since each worker copies its call when it is created.
void KsFaceLoginPage::setFaceServiceCalls(KsFaceServiceCalls calls)
{
    m_calls = std::move(calls);
}

void KsFaceLoginPage::setIntervals(int frameMs, int checkMs)
{
    m_frameTimer->setInterval(frameMs);
    m_checkTimer->setInterval(checkMs);
}

// Does nothing until every widget it touches exists, that is before initWidget has built the page.
// Any state other than the four named ones, such as faceCapture, shows the live camera with the
// turning ring.
void KsFaceLoginPage::switchFaceState(const QString &state)
{
    if (!m_cameraArea || !m_failedArea || !m_failText || !m_ring || !m_bottomLabel || !m_bottomButton || !m_utils)
        return;
    // The timeout and face-not-found states freeze a blurred copy of the last frame under an error
    // tip, whose type string is what slotErrAndTryAgain later matches.
    if (state == QLatin1String("faceDetectTryAgain")) {
        setBottom("ID_NO_REG_FACE", "ID_REG_FACE_NOW");
        stopRing();
        blurAndShow();
        m_maskLabel->showErrTip(
            QStringLiteral("ID_OPERATOR_TIMEOUT"), QObject::tr("ID_OPERATOR_TIMEOUT"), QObject::tr("ID_FACE_TRYAGAIN"));
    } else if (state == QLatin1String("faceCheckTryAgain")) {
        setBottom("ID_REGFACE_READY", "ID_FACE_TRYAGAIN");
        stopRing();
        blurAndShow();
        m_maskLabel->showErrTip(
            QStringLiteral("ID_OPERATOR_REGFACE"), QObject::tr("ID_OPERATOR_REGFACE"), QObject::tr("ID_REG_FACE_NOW"));
    } else if (state == QLatin1String("faceOccupiedCameraTryAgain")) {
        // Camera problems replace the camera area with the failed area instead of showing an
        // overlay.
        stopRing();
        m_maskLabel->hideTips();
        showFailedArea("ID_CAMERA_OCCUPIED", "ID_CLOSE_OTHER_APP");
    } else if (state == QLatin1String("faceNoCameraTryAgain")) {
        stopRing();
        m_maskLabel->hideTips();
        showFailedArea("ID_CAMERA_NOTEXIST", "ID_CAMERA_INSERT");
    } else {
        setBottom("ID_NO_REG_FACE", "ID_REG_FACE_NOW");
        showFaceRing();
        m_maskLabel->hideTips();
        m_cameraArea->show();
        m_failedArea->hide();
    }
}

void KsFaceLoginPage::setBottom(const char *labelKey, const char *buttonKey)
{
    m_bottomLabel->setText(QObject::tr(labelKey));
    m_bottomButton->setText(QObject::tr(buttonKey));
}

void KsFaceLoginPage::showFailedArea(const char *textKey, const char *tipKey)
{
    m_failImage->setPixmap(QPixmap(QStringLiteral(":/images/faceLogin_camera.png"))
                               .scaled(scaled(64), scaled(64), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_failText->setText(QObject::tr(textKey));
    m_failTip->setText(QObject::tr(tipKey));
    m_cameraArea->hide();
    m_failedArea->show();
}

void KsFaceLoginPage::stopRing()
{
    m_ring->clearPixmap();
    m_ring->stopRotate();
}

// Blurs m_frame itself; a search started afterwards sends the data URI encoded before the blur, so
// the blur never changes what is sent.
void KsFaceLoginPage::blurAndShow()
{
    blurImage(m_frame);
    m_maskLabel->setPixmap(QPixmap::fromImage(m_frame));
}

void KsFaceLoginPage::showFaceRing()
{
    if (!m_ring)
        return;
    const int side = scaled(280);
    m_ring->setPixmap(QPixmap(QStringLiteral(":/images/faceLogin_showFace.png"))
                          .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_ring->startRotate();
    m_ring->show();
}

void KsFaceLoginPage::blurImage(QImage &image)
{
    if (image.isNull())
        return;
    // pixel and setPixel then work on plain 32-bit colours; any other format is first replaced by
    // a converted copy.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Each channel is 10/42 of the four-pixel sum: four reds of 100 give 10 * 400 / 42 = 95, so
    // the blur also darkens slightly.
    const auto channel = [](QRgb a, QRgb b, QRgb c, QRgb d, int (*part)(QRgb)) {
        return qMin(255, 10 * (part(a) + part(b) + part(c) + part(d)) / 42);
    };
    // A border two pixels wide keeps its pixels, and an image less than five pixels wide or high
    // is not changed at all.
    for (int x = 2; x <= width - 3; ++x) {
        for (int y = 2; y <= height - 3; ++y) {
            const QRgb a = image.pixel(x - 2, y - 2);
            const QRgb b = image.pixel(x - 2, y + 2);
            const QRgb c = image.pixel(x + 2, y - 2);
            const QRgb d = image.pixel(x + 2, y + 2);
            image.setPixel(
                x, y, qRgb(channel(a, b, c, d, qRed), channel(a, b, c, d, qGreen), channel(a, b, c, d, qBlue)));
        }
    }
}

void KsFaceLoginPage::startCapture()
{
    // Both timers are made in the constructor, so this reset always happens: fail count and check
    // start are cleared and a new run begins, which makes answers to the previous run stale.
    if (m_frameTimer && m_checkTimer) {
        m_failCount = 0;
        m_checkStarted = false;
        ++m_run;
        switchFaceState(QStringLiteral("faceCapture"));
    }
    // Default camera names are tried in their own order. The first one matching a listed camera's
    // friendlyName decides: its hardwareId is opened, and the search ends there whether or not the
    // open succeeds.
    const QStringList names = m_utils ? m_utils->getDefaultCameraNames() : QStringList();
    const QJsonArray cameras
        = m_utils ? stringToJson(m_utils->getCameraListJson()).value(QLatin1String("cameras")).toArray() : QJsonArray();
    for (const QString &name : names) {
        for (const QJsonValue &value : cameras) {
            const QJsonObject camera = value.toObject();
            if (camera.value(QLatin1String("friendlyName")).toString() != name)
                continue;
            // An open result of 0 counts as success and starts frame reading; any other result is
            // shown as a camera occupied by another program.
            if (m_utils->openFaceCamera(camera.value(QLatin1String("hardwareId")).toString()) == 0)
                m_frameTimer->start();
            else
                switchFaceState(QStringLiteral("faceOccupiedCameraTryAgain"));
            return;
        }
    }
    // Reached when no default name matches a listed camera, including when there are no names at
    // all.
    switchFaceState(QStringLiteral("faceNoCameraTryAgain"));
}

// Also begins a new run, so a check or search still in flight is ignored when it answers. It
// clears m_searching, which a caller that goes on to search must set again afterwards.
void KsFaceLoginPage::stopCapture()
{
    m_frameTimer->stop();
    m_checkTimer->stop();
    m_failCount = 0;
    m_checkStarted = false;
    ++m_run;
    if (m_utils && m_utils->isCameraOpened())
        m_utils->closeCamera();
    if (m_ring) {
        m_ring->clearPixmap();
        m_ring->stopRotate();
    }
    m_searching = false;
}

void KsFaceLoginPage::slotUpdateCameraImage()
{
    if (!m_maskLabel)
        return;
    // Stopping first and restarting at the end makes the interval count from after the frame is
    // shown, so slow reads never queue up.
    m_frameTimer->stop();
    // A hidden page reads nothing: the camera stays open, but no frame is fetched for nobody.
    if (!isVisible())
        return;
    m_frame = m_utils ? m_utils->readFaceImage() : QImage();
    m_maskLabel->setPixmap(m_frame.isNull() ? QPixmap() : QPixmap::fromImage(m_frame));
    // The check timer is armed once per run, on its first frame, so the first check comes one
    // check interval after the picture appears.
    if (!m_checkStarted) {
        m_checkStarted = true;
        m_checkTimer->start();
    }
    m_frameTimer->start();
}

void KsFaceLoginPage::slotCheckFaceImage()
{
    // Stopped while this check is out; within the same run only retryCheck rearms it.
    m_checkTimer->stop();
    // No frame to send: a failed check without troubling the face service.
    if (m_frame.isNull()) {
        retryCheck();
        return;
    }
    // The worker is made once and reused, keeping the detect call that m_calls held at that
    // moment.
    if (!m_checkThread) {
        m_checkThread = new KsCheckFaceThread(m_calls.detect);
        connect(m_checkThread, &KsCheckFaceThread::sigCheckFaceReady, this, &KsFaceLoginPage::slotCheckFaceReady);
    }
    // setImage may be called only between runs, so the previous run is waited for first.
    m_checkThread->wait();
    // A deep copy, so frames read later into m_frame share no data with the worker.
    m_checkThread->setImage(m_frame.copy());
    // Tags the request with the current run for the staleness test in slotCheckFaceReady.
    m_checkRun = m_run;
    m_checkThread->start(QThread::InheritPriority);
}

void KsFaceLoginPage::slotCheckFaceReady(int code, QString answer)
{
    // Only the check worker's signal is accepted; a direct call has no sender and is ignored.
    if (!m_maskLabel || !qobject_cast<KsCheckFaceThread *>(sender()))
        return;
    if (m_checkRun != m_run)
        return;
    // Code 3 means the face service was unreachable and ends capture with the network error
    // overlay.
    if (code == unreachableCode) {
        slotHttpNetError(false, QString());
        return;
    }
    // Any other non-zero code, or a score under 50, counts as one failed check.
    if (code != 0 || answerScore(answer) < passingScore) {
        retryCheck();
        return;
    }
    // stopCapture clears m_searching, so the flag is set only after it; stopping also begins the
    // run that the search is tagged with.
    stopCapture();
    m_searching = true;
    blurAndShow();
    m_maskLabel->showTip(QStringLiteral("ID_FACE_CHECKING"), QObject::tr("ID_FACE_CHECKING"));
    startSearch();
}

void KsFaceLoginPage::startSearch()
{
    if (!m_searchThread) {
        m_searchThread = new KsSearchFaceThread(m_calls.search);
        connect(m_searchThread, &KsSearchFaceThread::sigSearchFaceReady, this, &KsFaceLoginPage::slotSearchFaceReady);
    }
    m_searchThread->wait();
    // The search sends the same data URI that the passing check sent, not a newer frame.
    m_searchThread->setImageData(m_checkThread->imageData());
    // Tagged after stopCapture bumped the run, so only a later stop or restart makes this answer
    // stale.
    m_searchRun = m_run;
    m_searchThread->start(QThread::InheritPriority);
}

void KsFaceLoginPage::retryCheck()
{
    ++m_failCount;
    // With a limit of 5, failures one to five rearm the check and the sixth stops capture with the
    // timeout overlay. A hidden page does not rearm, and checking then stays off until the next
    // startCapture, because the frame slot arms the check timer only once per run.
    if (m_failCount > m_failLimit) {
        stopCapture();
        switchFaceState(QStringLiteral("faceDetectTryAgain"));
    } else if (isVisible()) {
        m_checkTimer->start();
    }
}

void KsFaceLoginPage::slotSearchFaceReady(int code, QString answer)
{
    // A search of a run that was stopped or restarted meanwhile must not log anybody in.
    if (m_searchRun != m_run || !m_searching)
        return;
    // Any failure ends the search, so the bottom and switch buttons work again.
    if (code != 0) {
        m_searching = false;
        if (code == unreachableCode)
            slotHttpNetError(false, QString());
        else
            switchFaceState(QStringLiteral("faceCheckTryAgain"));
        return;
    }
    // The token is read from Token, else from Tocken; a missing or non-string value counts as
    // empty.
    const QJsonObject object = stringToJson(answer);
    QString token = object.value(QLatin1String("Token")).toString();
    if (token.isEmpty())
        token = object.value(QLatin1String("Tocken")).toString();
    if (token.isEmpty()) {
        // Nothing to log in with: the page would otherwise stay frozen with dead links.
        m_searching = false;
        switchFaceState(QStringLiteral("faceCheckTryAgain"));
        return;
    }
    // m_searching stays true after the token is emitted, so the bottom and switch buttons stay
    // blocked.
    emit sigAutoFaceLogin(token);
}

void KsFaceLoginPage::slotClickedBottomOperator(bool)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !m_maskLabel)
        return;
    // The action is chosen by the button's current caption, which setBottom sets per state from
    // the same translated keys.
    if (button->text() == QObject::tr("ID_FACE_TRYAGAIN")) {
        m_maskLabel->hideErrPage();
        startCapture();
    } else if (button->text() == QObject::tr("ID_REG_FACE_NOW") && !m_searching) {
        m_maskLabel->hideErrPage();
        stopCapture();
        emit sigGotoRegFacePage();
    }
}

// Refused during a search. Otherwise stopping capture ends the run before the page asks for the
// login page.
void KsFaceLoginPage::slotClickedBottomSwitchOperator(bool)
{
    if (m_searching)
        return;
    stopCapture();
    emit sigGoToLoginPage();
}

void KsFaceLoginPage::slotClickedTryAgainButton()
{
    startCapture();
}

// Both arguments are ignored; the window is asked to close with false.
void KsFaceLoginPage::slotGoToCommonLogin(QString, QJsonObject)
{
    emit sigCloseWindow(false);
}

// The types are the ones passed to showErrTip: the timeout and network errors restart capture, the
// face-not-found error leaves for registration, and any other type is ignored.
void KsFaceLoginPage::slotErrAndTryAgain(QString type)
{
    if (type == QLatin1String("ID_OPERATOR_TIMEOUT") || type == QLatin1String("ID_FACELOGIN_NETERROR")) {
        m_maskLabel->hideErrPage();
        startCapture();
    } else if (type == QLatin1String("ID_OPERATOR_REGFACE")) {
        m_maskLabel->hideErrPage();
        stopCapture();
        emit sigGotoRegFacePage();
    }
}

// Both arguments are ignored. The ID_FACELOGIN_NETERROR type makes the overlay's button restart
// capture through slotErrAndTryAgain.
void KsFaceLoginPage::slotHttpNetError(bool, QString)
{
    if (!m_maskLabel || !m_utils)
        return;
    stopCapture();
    blurAndShow();
    m_maskLabel->showErrTip(
        QStringLiteral("ID_FACELOGIN_NETERROR"), QObject::tr("ID_FACELOGIN_NETERROR"), QObject::tr("ID_FACE_TRYAGAIN"));
}
