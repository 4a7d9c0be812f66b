/*
 * Shows a small modal window with a QR code for the mobile app's download page, read from
 * version.ini, under a title strip with a close button. initWidget must run before the window is
 * shown, because it builds every child widget and sets delete-on-close, so each close destroys the
 * window. A drag helper moves the window by any free area, and sigPosChanged moves it by a given
 * offset. When version.ini names no usable web page, the body stays empty.
 */
#include "KsCommonCodePopPage.h"

#include "KsLoginWidgetStyle.h"
#include "KsLoginWindowParts.h"
#include "KsQREncode.h"
#include "KsVersionIni.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;
using namespace KsLoginWindowParts;

namespace {

// The code of the mobile app's download page that version.ini names ("appDownloadPage" of
// "versionInformation"), side x side with sharp modules; null when no web page is named.
QImage appDownloadCode(int side)
{
    // StrictMode parsing plus the scheme and host checks accept only absolute http or https
    // addresses. Anything else, including an empty value, gives a null image, and buildBody then
    // hides both code and caption.
    const QString page = readVersionIniValue(QStringLiteral("appDownloadPage")).trimmed();
    const QUrl url(page, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty())
        return QImage();
    const QImage code = KsQREncode::createQRCode(page, 1, Qt::black, Qt::white);
    if (code.isNull())
        return QImage();
    // Whole pixels per module, then the white margin grows to the side.
    const int module = qMax(1, side / code.width());
    // For example, a side of 180 and a 29-pixel code give 6 pixels per module, a 174-pixel picture
    // and 3 pixels of white on each side.
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // FastTransformation copies pixels without smoothing, so module edges stay sharp for a
    // scanner.
    const QImage scaled = code.scaled(code.size() * module, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&picture);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return picture;
}

} // namespace

// Both signals are wired to the window's own slots, so emitting sigCloseWindow or sigPosChanged
// from outside closes or moves this window.
KsCommonCodePopPage::KsCommonCodePopPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
{
    connect(this, &KsCommonCodePopPage::sigCloseWindow, this, &KsCommonCodePopPage::sltCloseWindow);
    connect(this, &KsCommonCodePopPage::sigPosChanged, this, &KsCommonCodePopPage::sltPosChanged);
}

void KsCommonCodePopPage::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    // With delete-on-close, every close, whether from the button or from sltCloseWindow, destroys
    // the window, so a new one is made for each request.
    setAttribute(Qt::WA_DeleteOnClose);
    setUpModalWindow(this);
    setFixedSize(px(344, m_scale), px(344, m_scale));
    centreOnFirstScreen(this);

    // The frame covers the whole 344-pixel window and carries the grey 2-pixel border. The title
    // (32) and body (308) stack to 340 inside it.
    m_frame = new QFrame(this);
    m_frame->setGeometry(0, 0, px(344, m_scale), px(344, m_scale));
    m_frame->setStyleSheet(QStringLiteral("QFrame{background-color:#f7f7f7;border:2px solid #f2f2f2;}"));
    QWidget *title = buildTitle(m_frame);
    QWidget *body = buildBody(m_frame);
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(body);
}

QWidget *KsCommonCodePopPage::buildTitle(QWidget *parent)
{
    auto *title = new QWidget(parent);
    title->setFixedSize(px(340, m_scale), px(32, m_scale));
    makeWhiteArea(title);
    QPushButton *close = createAlertCloseButton(title, m_scale);
    connect(close, &QPushButton::clicked, this, &KsCommonCodePopPage::slotClickedClose);
    auto *layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(close);
    layout->addSpacing(px(10, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    return title;
}

QWidget *KsCommonCodePopPage::buildBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setFixedSize(px(340, m_scale), px(308, m_scale));
    makeWhiteArea(body);
    const QString style = QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft "
                                         "YaHei;font-size: %1px;color:#666666;}")
                              .arg(decimal(14, m_scale));
    // The picture is made exactly as tall as the label, so the code fills the label's height.
    const int side = px(180, m_scale);
    auto *code = new QLabel(body);
    code->setObjectName(QStringLiteral("appCode"));
    const QImage picture = appDownloadCode(side);
    code->setPixmap(QPixmap::fromImage(picture));
    code->setFixedSize(px(340, m_scale), side);
    code->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    code->setStyleSheet(style);
    auto *text = new QLabel(tr("ID_SCAN_DOWNLOAD_APP"), body);
    text->setFixedWidth(px(340, m_scale));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(style);
    // Without a download page there is nothing to scan: no code and no request to scan it.
    code->setVisible(!picture.isNull());
    text->setVisible(!picture.isNull());

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(10, m_scale));
    // The 50-pixel top gap moves the code and caption down from the title inside the 308-pixel
    // body.
    layout->addSpacing(px(50, m_scale));
    layout->addWidget(code);
    layout->addWidget(text);
    layout->addStretch();
    layout->setAlignment(Qt::AlignCenter);
    return body;
}

void KsCommonCodePopPage::slotClickedClose(bool flag)
{
    Q_UNUSED(flag)
    close();
}

void KsCommonCodePopPage::sltCloseWindow()
{
    close();
}

void KsCommonCodePopPage::sltPosChanged(int dx, int dy)
{
    // Moves by an offset rather than to a position, so the deltas that a moving dialog emits can
    // be forwarded here unchanged.
    move(pos() + QPoint(dx, dy));
}

void KsCommonCodePopPage::mousePressEvent(QMouseEvent *event)
{
    // The drag helper records the press, follows the moves and ends on release. Each handler still
    // calls the base class, so the default handling is kept.
    m_drag.press(this, event);
    QWidget::mousePressEvent(event);
}

void KsCommonCodePopPage::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void KsCommonCodePopPage::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
    QWidget::mouseReleaseEvent(event);
}
