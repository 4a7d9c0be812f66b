/*
 * Builds and times the toast. The constructor starts a countdown at the interval set by
 * setCountdownMs. initWidget reads the settings map, builds both a tick panel and a plain-text
 * panel, keeps one of them visible according to the "type" setting, and sizes the toast from the
 * visible one. Both panels measure wrapped text with wrappedHeight at widths taken from the
 * toast's current size, so the toast must be sized before initWidget runs. When the timer fires,
 * handletimer emits the type, and the widget closes and deletes itself.
 */
#include "KsCommonWarningWidget.h"

#include "KsLoginWidgetStyle.h"

#include <QLabel>
#include <QVBoxLayout>

#include <atomic>

using namespace KsLoginWidgetStyle;

namespace {

// Long enough to read a short message.
std::atomic<int> countdownMs { 3000 };

// Both panels use this sheet. Its QWidget selector also matches each panel's child labels, which
// is why every label's own sheet resets the border and background.
const char panelStyle[] = "QWidget{background-color:rgba(0,0,0,0.9);border:1px solid #f7f7f7;border-radius:4px;}";

} // namespace

KsCommonWarningWidget::KsCommonWarningWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    // The interval is read here only once, so setCountdownMs affects only toasts constructed after
    // the call. The countdown runs from construction, not from initWidget or show.
    m_timer.setInterval(countdownMs.load());
    connect(&m_timer, &QTimer::timeout, this, &KsCommonWarningWidget::handletimer);
    m_timer.start();
}

void KsCommonWarningWidget::setCountdownMs(int milliseconds)
{
    // Stored atomically. Toasts already constructed keep the interval they read in their
    // constructor.
    countdownMs = milliseconds;
}

QString KsCommonWarningWidget::getStyleValue(const QString &key)
{
    // A missing key gives an invalid QVariant, which converts to an empty string. initWidget
    // treats an empty type as the plain-text case and an empty message as no text.
    return m_settings.value(key).toString();
}

void KsCommonWarningWidget::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    const QString type = getStyleValue(QStringLiteral("type"));
    const QString message = getStyleValue(QStringLiteral("message"));
    // With WA_DeleteOnClose, the close() in handletimer also destroys the toast, so no pointer to
    // it stays usable after sglWarningClose.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    QWidget *success = buildSuccessPanel(message);
    QWidget *text = buildTextPanel(message);
    // Only these three types show the tick. For example, "reg" gives the success panel, while
    // "login" or an empty type gives the text panel.
    const bool tick = type == QLatin1String("reg") || type == QLatin1String("findpassword")
        || type == QLatin1String("ID_FACE_REG_SUCCESS");
    success->setVisible(tick);
    text->setVisible(!tick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(success);
    layout->addWidget(text);
    layout->addStretch();
    setWindowOpacity(0.9);
    // The size its creator fixed is the least: a longer message makes the toast grow with it.
    const QWidget *shown = tick ? success : text;
    // Suppose px(10, m_scale) is 10 and the toast is 300 by 120. A 290-by-110 success panel leaves
    // the toast at 300 by 120, while a 150-tall panel makes it 300 by 160.
    setFixedSize(qMax(width(), shown->width() + px(10, m_scale)), qMax(height(), shown->height() + px(10, m_scale)));
}

int KsCommonWarningWidget::wrappedHeight(QLabel *label, int width)
{
    // The style sheet's font applies once the label is polished.
    label->ensurePolished();
    // Lays the text out at the given width with unbounded height and word wrap, so the result
    // grows with the number of wrapped lines whatever the label's own size is.
    return label->fontMetrics()
        .boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWordWrap, label->text())
        .height();
}

QWidget *KsCommonWarningWidget::buildSuccessPanel(const QString &message)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("successPanel"));
    // Read before initWidget may resize the toast, so the panel is 10 scaled units narrower than
    // the size the creator fixed.
    const int panelWidth = width() - px(10, m_scale);
    panel->setStyleSheet(QString::fromLatin1(panelStyle));

    const int side = px(34, m_scale);
    auto *tick = new QLabel(panel);
    tick->setPixmap(QPixmap(imagePath(QStringLiteral("whiteOk.png")))
                        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    tick->setFixedHeight(side);
    tick->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    tick->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                       "YaHei;font-size: %1px;color:#333333;}")
                            .arg(decimal(14, m_scale)));

    auto *text = new QLabel(message, panel);
    text->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                       "YaHei;font-size: %1px;color:#ffffff;}")
                            .arg(decimal(14, m_scale)));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Two lines fit the design's height; more lines make the panel taller.
    const int textHeight = qMax(px(32, m_scale), wrappedHeight(text, panelWidth));
    text->setFixedSize(panelWidth, textHeight);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(5, m_scale));
    layout->addSpacing(px(35, m_scale));
    layout->addWidget(tick);
    layout->addWidget(text);
    layout->addStretch();
    layout->setAlignment(Qt::AlignCenter);
    // The sum of the layout's parts: top spacing, tick, spacing, text and a bottom margin. Where
    // px(n) is n and the text is 32 high, that is 35 + 34 + 5 + 32 + 10 = 116.
    const int contentHeight = px(35, m_scale) + side + px(5, m_scale) + textHeight + px(10, m_scale);
    // The panel fills the toast's height less the margin unless its content needs more.
    panel->setFixedSize(panelWidth, qMax(height() - px(10, m_scale), contentHeight));
    return panel;
}

QWidget *KsCommonWarningWidget::buildTextPanel(const QString &message)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("textPanel"));
    panel->setStyleSheet(QString::fromLatin1(panelStyle));

    auto *text = new QLabel(message, panel);
    text->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                       "YaHei;font-size: %1px;color:#ffffff;border-radius:4px;}")
                            .arg(decimal(14, m_scale)));
    text->setWordWrap(true);
    // The label's width before layout (100) is the least; a longer message widens it up to a
    // readable line, then wraps onto more lines.
    text->ensurePolished();
    const int lineWidth = text->fontMetrics().horizontalAdvance(message);
    // Suppose the label is 100 wide and px(360, m_scale) is 360. A message 60 wide gets 100; one
    // 250 wide gets 250 on a single line; one 500 wide gets 360 and wraps.
    const int textWidth = qBound(text->width(), lineWidth, qMax(text->width(), px(360, m_scale)));
    // this->height() is needed because the local name shadows height(). The height is at least the
    // toast's less the margin, and more when the wrapped lines need it.
    const int height = qMax(this->height() - px(10, m_scale), wrappedHeight(text, textWidth));
    text->setFixedSize(textWidth, height);
    panel->setFixedHeight(height);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    layout->setAlignment(Qt::AlignCenter);
    // The panel width is the text width plus 58 scaled units, passed through px at scale 1.0.
    panel->setFixedWidth(px(textWidth + 58 * m_scale, 1.0));
    return panel;
}

void KsCommonWarningWidget::handletimer()
{
    // Stopped first so the repeating timer cannot fire again before the deferred deletion happens.
    m_timer.stop();
    // Emitted before close() so receivers get the type this toast was built with while the sender
    // still exists.
    emit sglWarningClose(getStyleValue(QStringLiteral("type")));
    close();
}
