/*
 * Builds a frameless, translucent overlay the size of the screen's available area, with a close
 * button centred above a picture panel. An event filter catches presses on the picture, advances
 * m_step from 1 to 5 and swaps the picture's image style. The press after the fifth picture, or
 * the close button, ends the guide: it is recorded as seen, the visibility property the main
 * window checks is cleared, and the overlay is hidden.
 */
#include "KsZebEditGuideWidget.h"

#include "KsZebEditGuideSetting.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Index i holds the picture for step i + 1, so eventFilter shows kStepPictures[old] when it leaves
// step old.
const char *const kStepPictures[] = { "ID_EDIT_STEP_ONE", "ID_EDIT_STEP_TWO", "ID_EDIT_STEP_THREE", "ID_EDIT_STEP_FOUR",
    "ID_EDIT_STEP_FIVE" };
constexpr int kLastStep = 5;

QHBoxLayout *plainRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}
} // namespace

KsZebEditGuideWidget::KsZebEditGuideWidget(QWidget *parent)
    : QWidget(parent)
    , m_scale(qApp->property("scalefactor").toDouble() > 0 ? qApp->property("scalefactor").toDouble() : 1.0)
{
    setObjectName(QStringLiteral("EDITGUIDEWIDGET"));
    setWindowOpacity(0.8);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Without a primary screen both sizes stay 0 until resetGuide sets the overlay's size.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_screenWidth = screen->availableGeometry().width();
        m_screenHeight = screen->availableGeometry().height();
    }
    setFixedSize(int(m_screenWidth), int(m_screenHeight));
    buildChildren();
}

int KsZebEditGuideWidget::scaled(int n) const
{
    return int(n * m_scale);
}

void KsZebEditGuideWidget::buildChildren()
{
    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("backWidget"));
    m_back->setFixedSize(scaled(1100), scaled(58) + scaled(596));
    m_picture = new QWidget(m_back);
    m_picture->setObjectName(QStringLiteral("EDITGUIDE"));
    m_picture->setFixedSize(scaled(1100), scaled(596));
    m_picture->installEventFilter(this);
    m_close = new QPushButton(m_back);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(scaled(38), scaled(58));
    m_close->setObjectName(QStringLiteral("CLOSEBTN"));
    m_close->setProperty("ID", QStringLiteral("CLOSEBTN"));
    m_close->setStyleSheet(m_buttonStyle.arg(QStringLiteral("CLOSEBTN"), QStringLiteral("ID_EDIT_GUIDE_CLOSE")));

    QHBoxLayout *closeRow = plainRow();
    closeRow->addStretch();
    closeRow->addWidget(m_close);
    QHBoxLayout *pictureRow = plainRow();
    pictureRow->addStretch();
    pictureRow->addWidget(m_picture);
    pictureRow->addStretch();
    auto *backLayout = new QVBoxLayout(m_back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->setSpacing(0);
    backLayout->addStretch();
    backLayout->addLayout(closeRow);
    backLayout->addLayout(pictureRow);
    backLayout->addStretch();
    QHBoxLayout *middleRow = plainRow();
    middleRow->addStretch();
    middleRow->addWidget(m_back);
    middleRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addLayout(middleRow);
    layout->addStretch();
    connect(m_close, &QPushButton::clicked, this, &KsZebEditGuideWidget::slotPushBtnClicked);
}

void KsZebEditGuideWidget::showPicture(const QString &name)
{
    m_picture->setStyleSheet(m_imageStyle.arg(name));
}

void KsZebEditGuideWidget::resetGuide(double width, double height)
{
    m_step = 1;
    setFixedSize(int(width), int(height));
    // r scales the panel to the given area. A width of 1536 on a 1920-wide screen gives r = 0.8,
    // so at scale 1 the picture becomes 880 x 476 (476.8 truncated). An unknown screen width keeps
    // r at 1.
    const double r = m_screenWidth > 0 ? width / m_screenWidth : 1.0;
    m_back->setFixedSize(int(scaled(1100) * r), int(scaled(58) * r + scaled(596) * r));
    m_picture->setFixedSize(int(scaled(1100) * r), int(scaled(596) * r));
    showPicture(QString::fromLatin1(kStepPictures[0]));
    m_close->setFixedSize(int(scaled(38) * r), int(scaled(58) * r));
}

bool KsZebEditGuideWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on the picture count; returning false lets the picture still receive them.
    if (event->type() != QEvent::MouseButtonPress || watched != m_picture)
        return false;
    const int old = m_step;
    // Once endGuide has set m_step to 6, further presses fall outside the range and do nothing.
    if (old < 1 || old > kLastStep)
        return false;
    m_step = old + 1;
    if (old == kLastStep)
        endGuide();
    else
        showPicture(QString::fromLatin1(kStepPictures[old]));
    return false;
}

void KsZebEditGuideWidget::slotPushBtnClicked()
{
    const QObject *from = sender();
    if (from && from->property("ID").toString() == QLatin1String("CLOSEBTN"))
        endGuide();
}

void KsZebEditGuideWidget::endGuide()
{
    m_step = kLastStep + 1;
    // Writes the settings file and clears the application property.
    ksStoreEditGuideSeen();
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    // hide does not close the widget, so WA_DeleteOnClose does not delete it, and the main
    // window's pointer stays usable for the next resetGuide.
    hide();
}
