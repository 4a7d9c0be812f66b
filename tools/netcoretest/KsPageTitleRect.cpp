/*
 * Builds the chart windows' title strip and gives it its mouse behaviour. The constructor prepares
 * both close-button sheets; initByParams must come after the strip's size is set, since the inner
 * panel takes that size, and it builds the label and button through buildTitle. One event filter
 * on the inner panel and the close button turns presses and moves into window drags and close
 * requests, and slotResetByParams later restyles the parts without rebuilding them.
 */
#include "KsPageTitleRect.h"

#include "KsChartParams.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

static void initNetcoreTestPictures()
{
    // The pictures live in a static library: make sure the linker keeps them.
    Q_INIT_RESOURCE(netcoretest);
}

namespace {

// %1, %2 and %3 take the normal, hover and pressed pictures of the button.
const char kCloseSheet[] = "QPushButton#closeBtn{    background-color: transparent;    image: url(%1);}"
                           "QPushButton#closeBtn:hover{    background: transparent;    image: url(%2) ;}"
                           "QPushButton#closeBtn:pressed{    background-color:transparent;    image: url(%3) ;}";

// Alignment values of the title label.
const Qt::Alignment kCentred(0x84);
const Qt::Alignment kLeftBottom(0x41);
const Qt::Alignment kCentredBottom(0xC4);

} // namespace

KsPageTitleRect::KsPageTitleRect(double scaleFactor, QWidget *window)
    : QWidget(window)
    , m_scale(scaleFactor)
    , m_window(window)
{
    initNetcoreTestPictures();
    // The dark-title sheet shows the press picture for hover as well.
    m_darkTitleSheet = QString::fromLatin1(kCloseSheet)
                           .arg(":/images/main_top_close.png", ":/images/main_top_close_press.png",
                               ":/images/main_top_close_press.png");
    m_lightTitleSheet = QString::fromLatin1(kCloseSheet)
                            .arg(":/images/pop_top_close.png", ":/images/pop_top_close_hover.png",
                                ":/images/pop_top_close_press.png");
}

QString KsPageTitleRect::closeButtonSheet(const QString &titleColor) const
{
    // Exact text match: "#333333" picks the light-title pictures; any other colour, "#333" or an
    // empty one included, gets the dark ones.
    return titleColor == "#333333" ? m_lightTitleSheet : m_darkTitleSheet;
}

void KsPageTitleRect::initByParams(QVariantMap params)
{
    m_params = params;
    m_color = KsChartParams::text(params, "color");
    m_hoverColor = KsChartParams::text(params, "hoverColor");
    m_pressColor = KsChartParams::text(params, "pressColor");
    m_disableColor = KsChartParams::text(params, "disableColor");
    const QString background = KsChartParams::text(params, "backgroundColor");

    m_inner = new QWidget(this);
    m_inner->setObjectName("titleInner");
    // Fixed to the strip's current size, so a size set after this call does not reach the panel.
    m_inner->setFixedSize(size());
    m_inner->setStyleSheet(
        QStringLiteral("QWidget{background-color:%1;border:0px solid rgba(0,0,0,0.2);border-radius:0px;}")
            .arg(background));
    m_inner->installEventFilter(this);
    buildTitle();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_inner, 0, Qt::AlignCenter);
}

void KsPageTitleRect::buildTitle()
{
    const bool bold = m_params.value("fontBold").toBool();
    const int closeSize = m_params.value("closeBtnSize").toInt();
    const QString name = KsChartParams::text(m_params, "titleName");
    const QString color = KsChartParams::text(m_params, "titleColor");
    const QString fontSize = KsChartParams::text(m_params, "titleSize");
    const QString align = KsChartParams::text(m_params, "titleAlign");
    const QString leftMargin = KsChartParams::text(m_params, "titleLeftMargin");
    const QString background = KsChartParams::text(m_params, "backgroundColor");

    m_title = new QLabel(name, m_inner);
    m_title->setObjectName("titleLabel");
    m_title->setFixedWidth(width());
    // The default alignment, kept for any "titleAlign" other than "left" and "center|bottom".
    m_title->setAlignment(kCentred);
    // The font size is used as text, e.g. "30" when setData runs at scale 1.5.
    m_title->setStyleSheet(
        (bold ? QStringLiteral("QLabel{border:0px;background-color:%1;font-family:Microsoft YaHei;font-size: %2px; "
                               "font-weight: 600; color:%3;}")
              : QStringLiteral("QLabel{border:0px;background-color:%1;font-family:Microsoft YaHei;font-size: %2px; "
                               "color:%3;}"))
            .arg(background, fontSize, color));
    if (align == "left") {
        m_title->setAlignment(kLeftBottom);
        // Left alignment replaces the whole sheet so it can add the left margin, which is taken as
        // written, in unscaled pixels.
        m_title->setStyleSheet(
            (bold ? QStringLiteral("QLabel{margin-left:%1px;border:0px;background-color:%2;font-family:Microsoft "
                                   "YaHei;font-size: %3px;font-weight: 600;color:%4;}")
                  : QStringLiteral("QLabel{margin-left:%1px;border:0px;background-color:%2;font-family:Microsoft "
                                   "YaHei;font-size: %3px; color:%4;}"))
                .arg(leftMargin, background, fontSize, color));
    } else if (align == "center|bottom") {
        m_title->setAlignment(kCentredBottom);
    }

    m_closeButton = new QPushButton(m_inner);
    // Never a default button and never focused, so keys do not trigger the close.
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setObjectName("closeBtn");
    // Square side truncated toward zero: closeBtnSize 52 at scale 1.3 gives 67.6, so 67 pixels.
    m_closeButton->setFixedSize(KsChartParams::pixels(closeSize * m_scale), KsChartParams::pixels(closeSize * m_scale));
    m_closeButton->setStyleSheet(closeButtonSheet(color));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // The filter, not clicked, produces the close request for a mouse click; see the release case
    // below.
    m_closeButton->installEventFilter(this);
    connect(m_closeButton, &QPushButton::clicked, this, &KsPageTitleRect::slotClickedClose);
    m_closeButton->show();

    auto *layout = new QHBoxLayout(m_inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    layout->addStretch();
    layout->addWidget(m_closeButton);
}

bool KsPageTitleRect::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object, the strip's own included, pass through untouched.
    if (watched != m_inner && watched != m_closeButton)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A right press neither starts a drag nor arms the close button.
        if (mouse->button() == Qt::RightButton)
            break;
        if (watched == m_inner) {
            m_dragging = true;
            // Stored in strip coordinates; a press on the panel at (30, 10) stays (30, 10) while
            // the panel sits at the strip's origin.
            m_pressPos = m_inner->mapTo(this, mouse->pos());
        } else {
            m_closePressed = true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging && m_window)
            m_window->move(static_cast<QMouseEvent *>(event)->globalPos() - m_pressPos);
        break;
    case QEvent::MouseButtonRelease:
        // A release on the panel or the button ends a drag.
        m_dragging = false;
        if (m_closePressed) {
            m_closePressed = false;
            emit sigCloseWindow(true);
            // Consumes the release so the button never sees it and never emits clicked; that keeps
            // one mouse click from asking to close twice.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KsPageTitleRect::slotClickedClose(bool)
{
    // Emits the same request as the mouse path, for clicks made in code through click().
    emit sigCloseWindow(true);
}

void KsPageTitleRect::slotResetByParams(QVariantMap &params)
{
    // Only colours and font size are read; the title's background turns transparent, and its
    // sheet, replaced whole, drops any bold weight or left margin buildTitle gave it.
    const QString background = KsChartParams::text(params, "backgroundColor");
    const QString fontSize = KsChartParams::text(params, "titleSize");
    const QString color = KsChartParams::text(params, "titleColor");
    if (m_inner)
        m_inner->setStyleSheet(
            QStringLiteral("QWidget{background-color:%1;border:0px solid #f7f7f7;border-radius:0px;}").arg(background));
    if (m_title)
        m_title->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                              "YaHei;font-size: %1px;color:%2;}")
                                   .arg(fontSize, color));
    if (m_closeButton)
        m_closeButton->setStyleSheet(closeButtonSheet(color));
}
