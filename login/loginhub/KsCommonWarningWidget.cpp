#include "KsCommonWarningWidget.h"

#include "KsLoginWidgetStyle.h"

#include <QLabel>
#include <QVBoxLayout>

#include <atomic>

using namespace KsLoginWidgetStyle;

namespace {

// Long enough to read a short message.
std::atomic<int> countdownMs { 3000 };

const char panelStyle[] = "QWidget{background-color:rgba(0,0,0,0.9);border:1px solid #f7f7f7;border-radius:4px;}";

} // namespace

KsCommonWarningWidget::KsCommonWarningWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    m_timer.setInterval(countdownMs.load());
    connect(&m_timer, &QTimer::timeout, this, &KsCommonWarningWidget::handletimer);
    m_timer.start();
}

void KsCommonWarningWidget::setCountdownMs(int milliseconds)
{
    countdownMs = milliseconds;
}

QString KsCommonWarningWidget::getStyleValue(const QString &key)
{
    return m_settings.value(key).toString();
}

void KsCommonWarningWidget::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    const QString type = getStyleValue(QStringLiteral("type"));
    const QString message = getStyleValue(QStringLiteral("message"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    QWidget *success = buildSuccessPanel(message);
    QWidget *text = buildTextPanel(message);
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
}

QWidget *KsCommonWarningWidget::buildSuccessPanel(const QString &message)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("successPanel"));
    panel->setFixedSize(width() - px(10, m_scale), height() - px(10, m_scale));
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
    text->setFixedHeight(px(32, m_scale));
    text->setWordWrap(true);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(5, m_scale));
    layout->addSpacing(px(35, m_scale));
    layout->addWidget(tick);
    layout->addWidget(text);
    layout->addStretch();
    layout->setAlignment(Qt::AlignCenter);
    return panel;
}

QWidget *KsCommonWarningWidget::buildTextPanel(const QString &message)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("textPanel"));
    const int height = this->height() - px(10, m_scale);
    panel->setFixedHeight(height);
    panel->setStyleSheet(QString::fromLatin1(panelStyle));

    auto *text = new QLabel(message, panel);
    text->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                       "YaHei;font-size: %1px;color:#ffffff;border-radius:4px;}")
                            .arg(decimal(14, m_scale)));
    text->setFixedHeight(height);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    layout->setAlignment(Qt::AlignCenter);
    // The label is not laid out yet: its width is still the default one.
    panel->setFixedWidth(px(text->width() + 58 * m_scale, 1.0));
    return panel;
}

void KsCommonWarningWidget::handletimer()
{
    m_timer.stop();
    emit sglWarningClose(getStyleValue(QStringLiteral("type")));
    close();
}
