/*
 * Builds a fixed-size, frameless confirmation box centred on the primary screen. It has a question
 * icon, a translated notice and two buttons whose style sheets the caller supplies. Clicking OK
 * emits stopDownload; Cancel and slotClickedclose both emit stopCancel. Every size is a design
 * pixel count multiplied by the scale. The box blocks input to the application's other windows and
 * deletes itself when closed.
 */
#include "KsStopDownloadWidget.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

KsStopDownloadWidget::KsStopDownloadWidget(
    const QString &okStyle, const QString &cancelStyle, double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // At scale 1.5 the box is 480 by 225. px truncates, so at scale 1.25, px(150) is 187.
    setFixedSize(px(320), px(150));
    // With no primary screen the empty rectangle centres at the origin, so the box is placed about
    // half its size above and left of it.
    const QRect screen0 = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    move(screen0.center().x() - width() / 2, screen0.center().y() - height() / 2);

    auto *shadowFrame = new QFrame(this);
    // The white frame is inset 4 design pixels on each side, so its drop shadow has room to draw
    // in the translucent margin.
    shadowFrame->setGeometry(px(4), px(4), width() - px(8), height() - px(8));
    shadowFrame->setStyleSheet("QFrame{background-color:#ffffff;border-radius:2px}");
    auto *shadow = new QGraphicsDropShadowEffect(shadowFrame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor("#DADADA"));
    shadow->setBlurRadius(8);
    shadowFrame->setGraphicsEffect(shadow);

    auto *content = new QFrame(this);
    content->setFixedSize(width() - px(8), height() - px(8));
    content->setStyleSheet("QFrame{background-color:#ffffff;border:0px solid #dcdcdc;border-radius:2px}");
    auto *outer = new QVBoxLayout(this);
    // These outer margins match the shadow frame's inset, and content is sized to width and height
    // minus px(8). So content lands exactly over the shadow frame.
    outer->setContentsMargins(px(4), px(4), px(4), px(4));
    outer->setSpacing(0);
    outer->addWidget(content);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, px(36), 0, px(24));
    auto *textRow = new QHBoxLayout;
    textRow->setContentsMargins(px(20), 0, 0, 0);
    textRow->setSpacing(px(8));
    auto *icon = new QLabel;
    icon->setFixedSize(px(20), px(20));
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(":/versionUpdate/images/ID_QUESTION.png"));
    auto *text = new QLabel(QObject::tr("ID_TIPS_NOTE"));
    text->setObjectName("tipsNoteLabel");
    text->setWordWrap(true);
    text->setFixedHeight(px(22));
    // The font size is 14 times scale without truncation, so at scale 1.25 the style sheet asks
    // for 17.5px.
    text->setStyleSheet(QString::fromUtf8("QLabel{border:0px;background-color:#ffffff;font-family :微软雅黑;font-size: "
                                          "%1px;color: #333333;}")
                            .arg(14 * scale));
    textRow->addWidget(icon, 0, Qt::AlignTop);
    textRow->addWidget(text, 1, Qt::AlignTop);
    layout->addLayout(textRow);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(px(76), 0, px(24), 0);
    buttons->setSpacing(px(20));
    auto *ok = new QToolButton;
    auto *cancel = new QToolButton;
    ok->setObjectName("ID_TIPS_OK");
    cancel->setObjectName("ID_TIPS_CANCEL");
    ok->setText(QObject::tr("ID_TIPS_OK"));
    cancel->setText(QObject::tr("ID_TIPS_CANCEL"));
    ok->setStyleSheet(okStyle);
    cancel->setStyleSheet(cancelStyle);
    // Both buttons get the same size, text-only style and pointing cursor. They are added in this
    // order, so OK sits to the left of Cancel.
    for (QToolButton *button : { ok, cancel }) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedSize(px(100), px(32));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(ok, &QToolButton::clicked, this, &KsStopDownloadWidget::slotClickedOK);
    connect(cancel, &QToolButton::clicked, this, &KsStopDownloadWidget::slotClickedCancel);
}

// The clicked flag is ignored. Close and cancel emit the same signal, so a listener cannot tell
// them apart.
void KsStopDownloadWidget::slotClickedclose(bool)
{
    emit stopCancel();
}

void KsStopDownloadWidget::slotClickedCancel(bool)
{
    emit stopCancel();
}

void KsStopDownloadWidget::slotClickedOK(bool)
{
    emit stopDownload();
}
