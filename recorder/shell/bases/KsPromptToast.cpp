/*
 * Shows a short, frameless, always-on-top message with an optional icon, sized to its text and
 * scaled by the given factor. It deletes itself after the given number of seconds, or sooner on a
 * mouse release over it. The release is caught by an event filter on the toast and each of its
 * children. The private object keeps the scale and text and turns base sizes into pixels.
 */
#include "KsPromptToast.h"

#include "KsRecorderBasesResources.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

class KsPromptToastPrivate
{
public:
    KsPromptToastPrivate(KsPromptToast *toast, double s, const QString &t)
        : q_ptr(toast)
        , scale(s)
        , text(t)
    { }

    // Truncates toward zero: base 26 at scale 1.25 gives 32.
    int px(double base) const { return int(base * scale); }

    KsPromptToast *q_ptr;
    double scale;
    QString text;
};

KsPromptToast::KsPromptToast(const QString &text, const int &seconds, const int &fontSize, const double &scale,
    const bool &showIcon, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsPromptToastPrivate(this, scale, text))
{
    Q_D(KsPromptToast);
    ksInitRecorderBasesResources();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setAttribute(Qt::WA_StyledBackground);
    // #99000000 is ARGB, a partly transparent black, seen through the translucent window.
    back->setStyleSheet(QString("background-color: #99000000; border-radius:%1px;").arg(4 * scale));
    outer->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(0, 0, 0, 0);

    auto *icon = new QLabel(back);
    icon->setFixedSize(d->px(56), d->px(56));
    icon->setStyleSheet("background-color: transparent; border-image: url(:/img/images/prompticon.png);");
    icon->setVisible(showIcon);

    auto *label = new QLabel(text, back);
    label->setFixedHeight(d->px(26));
    label->setStyleSheet(QString("QLabel{font-size:%1px; font-family:Microsoft YaHei;color:#ffffff; "
                                 "background-color:transparent; }")
                             .arg(fontSize * scale));
    label->setAlignment(Qt::AlignCenter);
    // The style sheet's font decides the width, so it has to be applied before measuring.
    label->ensurePolished();
    // The label is exactly as wide as its text; the window adds 32 scaled pixels of padding to
    // that width.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(text));

    int heightBase = 58;
    if (showIcon) {
        // The scaled stretch factors 40, 18 and 42 share out the free height: at scale 1, 182
        // minus the icon's 56 and the label's 26 leaves 100, apart from layout spacing.
        column->addStretch(d->px(40));
        column->addWidget(icon, 0, Qt::AlignCenter);
        column->addStretch(d->px(18));
        column->addWidget(label, 0, Qt::AlignCenter);
        column->addStretch(d->px(42));
        heightBase = 182;
    } else {
        // Without the icon the height is 16 + 26 + 16 = 58, the default height base.
        column->addStretch(d->px(16));
        column->addWidget(label, 0, Qt::AlignCenter);
        column->addStretch(d->px(16));
    }
    setFixedSize(int(32 * scale + label->width()), int(heightBase * scale));

    // The timer is tied to the toast, so it is dropped if the toast goes earlier.
    QTimer::singleShot(seconds * 1000, this, &QObject::deleteLater);

    icon->installEventFilter(this);
    label->installEventFilter(this);
    back->installEventFilter(this);
    installEventFilter(this);
}

KsPromptToast::~KsPromptToast() = default;

void KsPromptToast::showCentered()
{
    // A toast with a parent keeps its current position; only a top-level toast is centred on the
    // primary screen.
    if (!parentWidget()) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }
    show();
    activateWindow();
}

bool KsPromptToast::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        qDebug() << "KsPromptToast::eventFilter" << watched << event->type();
        // deleteLater waits for the event loop, so the object is still alive when
        // QWidget::eventFilter runs next.
        deleteLater();
    }
    return QWidget::eventFilter(watched, event);
}
