/*
 * Runs face registration by phone. genFaceRegCode makes a fresh token, has KsFaceLoginUtils write
 * a QR code of the upload URL, and starts the poll timer. Each tick stops the timer and emits
 * sigPollingFaceRegResulut with the token and API host; the answer comes back through
 * slotFaceRegResultReturn. That slot either ends on success, leading to face login after
 * m_successMs, restarts the timer, or expires the code on the 25th answer. After expiry, a left
 * press on the overlay, caught by the event filter, makes a new code. initWidget must run first,
 * because genFaceRegCode does nothing without the code label.
 */
#include "KsFaceRegPage.h"

#include "KsFaceLoginUtils.h"
#include "KsFaceVersionHost.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

// The phone needs a few seconds to upload; polling faster only loads the cloud.
constexpr int defaultPollMs = 5000;
// Long enough to read the success tip before face login comes back.
constexpr int defaultSuccessMs = 3000;
// 25 answers (about two minutes) without success and the code expires.
constexpr int pollLimit = 25;
// Opacity of the code label once the code has expired; genFaceRegCode sets it back to 1.0.
constexpr double expiredOpacity = 0.2;

// Joined to the folder in genFaceRegCode. Every new code therefore replaces the same file, because
// makeQRCodeFile removes the path before writing.
const char *const codeFileName = "codeRegCode.png";
const char *const lawSite = "https://www.tavo-cloud.example/";

} // namespace

// m_qrPath starts as a resource image, which showCode displays until a real code has been made.
KsFaceRegPage::KsFaceRegPage(QMap<QString, QVariant> &settings, KsFaceLoginUtils *utils, QWidget *parent)
    : QWidget(parent)
    , KsWidgetBase(settings)
    , m_parent(parent)
    , m_utils(utils)
    , m_qrPath(QStringLiteral(":/images/faceLogin_camera.png"))
    , m_pollTimer(new QTimer(this))
    , m_successMs(defaultSuccessMs)
{
    m_pollTimer->setInterval(defaultPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &KsFaceRegPage::slotUpdateRegResult);
}

void KsFaceRegPage::setIntervals(int pollMs, int successMs)
{
    // QTimer restarts a running timer when its interval changes, so a new poll interval takes
    // effect at once.
    m_pollTimer->setInterval(pollMs);
    m_successMs = successMs;
}

bool KsFaceRegPage::isPolling() const
{
    // Also false while an answer is awaited, because each tick stops the timer.
    return m_pollTimer->isActive();
}

bool KsFaceRegPage::hasParts() const
{
    // True only after initWidget has built the overlay, timeout label and opacity effect; the
    // result slot and the event filter do nothing until then.
    return m_pollTimer && m_overlay && m_timeoutLabel && m_opacity;
}

QString KsFaceRegPage::privateCodeFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavo/facehub");
    QDir().mkpath(folder);
    // Owner read, write and execute only; execute is what lets the owner enter the folder. The
    // returned path has no trailing slash.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

void KsFaceRegPage::genFaceRegCode()
{
    if (!m_codeLabel || !m_pollTimer)
        return;
    // Zeroing the count lets answers through again and switches off the overlay's click handling
    // in eventFilter.
    m_pollCount = 0;
    if (m_overlay)
        m_overlay->hide();
    if (m_opacity)
        m_opacity->setOpacity(1.0);
    const QString webHost = getVersionHost(QStringLiteral("cloudAiWebHost"));
    QString folder = qApp->property("userInfoDir").toString();
    // Without a folder of the host's the code would land at "/", unwritable: use our own.
    if (folder.isEmpty())
        folder = privateCodeFolder();
    folder += QLatin1Char('/');
    // The UUID's text without its braces becomes the one-time token; it goes both into the code's
    // URL and into every poll.
    m_token = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    // The host is joined directly to "upload?token=", with no separator added.
    const QString url = webHost + QStringLiteral("upload?token=") + m_token;
    // Without a utils object the path is empty, and showCode then clears the label.
    m_qrPath = m_utils ? m_utils->makeQRCodeFile(url, QLatin1String(codeFileName), folder) : QString();
    showCode();
    m_apiHost = getVersionHost(QStringLiteral("cloudAiApiHost"));
    if (!m_pollTimer->isActive())
        m_pollTimer->start();
}

void KsFaceRegPage::showCode()
{
    QString file = m_qrPath;
    if (file.startsWith(QLatin1String("file:///")))
        file.remove(0, int(qstrlen("file:///")));
    const int side = scaled(180);
    const QPixmap code(file);
    m_codeLabel->setPixmap(
        code.isNull() ? QPixmap() : code.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void KsFaceRegPage::slotUpdateRegResult()
{
    // Stopping first keeps a second request from being sent while one is outstanding;
    // slotFaceRegResultReturn restarts the timer.
    m_pollTimer->stop();
    emit sigPollingFaceRegResulut(m_token, m_apiHost);
}

void KsFaceRegPage::slotFaceRegResultReturn(int code, int result, QString message)
{
    // Answers that arrive while the page is hidden, after 25 answers, or before initWidget are
    // dropped, and the timer is not restarted.
    if (!isVisible() || m_pollCount >= pollLimit || !hasParts())
        return;
    bool pollOn = true;
    if (code == 0 && result == 2) {
        // The user's own language, not the server's wording.
        emit sigGoToNoGeneralTips(QObject::tr("ID_FACE_REG_SUCCESS"), QStringLiteral("ID_FACE_REG_SUCCESS"));
        m_pollTimer->stop();
        // Bound to the page: a page closed meanwhile sends nothing.
        QTimer::singleShot(m_successMs, this, &KsFaceRegPage::sigGoToFaceLogin);
        pollOn = false;
    } else if (code == 0 && result == 3) {
        emit sigGoToNoGeneralTips(message, QStringLiteral("ID_REG_REG_ERR"));
    }
    const int before = m_pollCount++;
    if (!pollOn)
        return;
    if (before >= pollLimit - 1)
        expireCode();
    else if (!m_pollTimer->isActive())
        m_pollTimer->start();
}

void KsFaceRegPage::expireCode()
{
    m_pollTimer->stop();
    m_timeoutLabel->setText(QObject::tr("ID_REG_FACE_TIMEOUT"));
    m_overlay->show();
    m_overlay->raise();
    m_opacity->setOpacity(expiredOpacity);
}

bool KsFaceRegPage::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only once m_pollCount has reached 25, that is after expiry; before that every event
    // passes on unfiltered.
    if (!hasParts() || m_pollCount <= pollLimit - 1)
        return false;
    if (watched != m_overlay)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A left press on the expired overlay makes a new code and consumes the press.
        genFaceRegCode();
        return true;
    }
    return false;
}

void KsFaceRegPage::slotGoToFaceLoginPage()
{
    // Stops the timer so that no further poll is sent after leaving the page.
    m_pollTimer->stop();
    emit sigGoToFaceLogin();
}

void KsFaceRegPage::slotClickedBottomLawOperator(bool)
{
    QDesktopServices::openUrl(QUrl(QLatin1String(lawSite)));
}
