// The face login page's widget tree.
#include "KsFaceLoginPage.h"

#include "KsBareLayout.h"
#include "KsFaceMaskLabel.h"
#include "TImageRotateWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared setup for the page's text-style link buttons: only the height is fixed, so the width
// follows the text, and NoFocus keeps them out of keyboard focus.
QPushButton *linkButton(const QString &text, const QString &style, int height, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(style);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Builds the page as one fixed column inside a container of the page's own size. The failed area
// starts hidden, and a hidden widget takes no room in a QVBoxLayout, so the column uses 306 + 24 +
// 30 + 0 + 30 + 76 = 466 scaled pixels of the 472 available.
void KsFaceLoginPage::initWidget(const QJsonObject &)
{
    setFixedSize(scaled(500), scaled(472));
    auto *container = new QWidget(this);
    container->setFixedSize(scaled(500), scaled(472));
    container->setStyleSheet(plainStyle());
    auto *column = bareLayout<QVBoxLayout>(container);
    column->addWidget(buildCameraArea(container));
    column->addSpacing(scaled(24));
    column->addWidget(buildFailedArea(container));
    column->addWidget(buildBottomRow(container));
    column->addSpacing(0);
    column->addWidget(buildSwitchRow(container));
    column->addSpacing(scaled(76));
    // Runs last, after every area and member built above exists, so the state switch can reach any
    // of them.
    switchFaceState(QStringLiteral("faceCapture"));
}

QWidget *KsFaceLoginPage::buildCameraArea(QWidget *container)
{
    // The camera area and the failed area have the same fixed size, 500 by 306 scaled pixels.
    m_cameraArea = new QWidget(container);
    m_cameraArea->setFixedSize(scaled(500), scaled(306));
    m_cameraArea->setStyleSheet(plainStyle());
    auto *row = bareLayout<QHBoxLayout>(m_cameraArea);
    row->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The ring is 280 by 280 at the top centre. The mask label below is its child rather than a
    // layout item, and sits inset by 10 on each side: 10 + 260 + 10 = 280.
    m_ring = new TImageRotateWidget(scaled(280), scaled(280), m_cameraArea);
    m_ring->setObjectName(QStringLiteral("loadingRotateWidget"));
    m_ring->setStyleSheet(
        QStringLiteral("QLabel#loadingRotateWidget{background-color:transparent;border-radius:0px;}"));
    m_ring->setRotateStep(10);

    m_maskLabel = new KsFaceMaskLabel(m_settings, m_ring);
    m_maskLabel->setObjectName(QStringLiteral("FaceMaskLabel"));
    m_maskLabel->setGeometry(scaled(10), scaled(10), scaled(260), scaled(260));
    m_maskLabel->setAlignment(Qt::AlignCenter);
    // A border radius of 130, half the 260 side, rounds the border into a full circle, matching
    // the circular clip in KsFaceMaskLabel::paintEvent.
    m_maskLabel->setStyleSheet(
        QStringLiteral("QLabel#FaceMaskLabel{background-color:transparent;font-family:Microsoft YaHei;font-size: %1px;"
                       "color:#666666;border:1px solid rgba(0,0,0,50);border-radius:%2px;}")
            .arg(scaled(14))
            .arg(scaled(130)));
    // The mask label forwards its error page's try-again signal, so a click there reaches
    // slotErrAndTryAgain on this page.
    connect(m_maskLabel, &KsFaceMaskLabel::sigErrAndTryAgain, this, &KsFaceLoginPage::slotErrAndTryAgain);

    row->addStretch();
    row->addWidget(m_ring);
    row->addStretch();
    return m_cameraArea;
}

QWidget *KsFaceLoginPage::buildFailedArea(QWidget *container)
{
    m_failedArea = new QWidget(container);
    m_failedArea->setFixedSize(scaled(500), scaled(306));
    m_failedArea->setStyleSheet(plainStyle());
    // Hidden at start, so only the camera area takes room in the column until it is shown.
    m_failedArea->hide();
    auto *column = bareLayout<QVBoxLayout>(m_failedArea);

    m_failImage = new QLabel(m_failedArea);
    m_failImage->setObjectName(QStringLiteral("FailedLabel"));
    m_failImage->setFixedSize(scaled(500), scaled(64));
    m_failImage->setAlignment(Qt::AlignCenter);
    // The image is scaled to 64 by 64, keeping its aspect ratio, and centred in a label as wide as
    // the page.
    m_failImage->setPixmap(QPixmap(QStringLiteral(":/images/faceLogin_checkFaceFailed.png"))
                               .scaled(scaled(64), scaled(64), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_failImage->setStyleSheet(QStringLiteral("QLabel#FailedLabel{border:0px;background-color:transparent;font-family:"
                                              "Microsoft YaHei;font-size: %1px;color:#666666;}")
                                   .arg(scaled(14)));

    m_failText = new QLabel(QObject::tr("ID_FACE_CHECK_FAILED"), m_failedArea);
    m_failText->setFixedSize(scaled(500), scaled(30));
    m_failText->setAlignment(Qt::AlignCenter);
    m_failText->setStyleSheet(labelStyle(scaled(16), QStringLiteral("#333333")));

    m_failTip = new QLabel(QObject::tr("ID_FACE_STYLE"), m_failedArea);
    m_failTip->setFixedSize(scaled(500), scaled(30));
    m_failTip->setAlignment(Qt::AlignCenter);
    m_failTip->setStyleSheet(labelStyle(scaled(14), QStringLiteral("#666666")));

    auto *buttonRow = new QWidget(m_failedArea);
    buttonRow->setFixedWidth(scaled(500));
    auto *rowLayout = bareLayout<QHBoxLayout>(buttonRow);
    m_tryButton = new QPushButton(QObject::tr("ID_FACE_TRYAGAIN"), buttonRow);
    m_tryButton->setObjectName(QStringLiteral("tryButton"));
    m_tryButton->setFixedSize(scaled(314), scaled(40));
    m_tryButton->setStyleSheet(filledButtonStyle(16));
    m_tryButton->setCursor(Qt::PointingHandCursor);
    m_tryButton->setFocusPolicy(Qt::NoFocus);
    // Connected to pressed, not clicked, so the retry starts as soon as the button goes down
    // rather than on release.
    connect(m_tryButton, &QPushButton::pressed, this, &KsFaceLoginPage::slotClickedTryAgainButton);
    // 92 + 314 + 92 = 498 scaled pixels, which centres the button in the 500-wide row.
    rowLayout->addSpacing(scaled(92));
    rowLayout->addWidget(m_tryButton);
    rowLayout->addSpacing(scaled(92));

    // The spacings and labels add up to 44 + 64 + 40 + 30 + 12 + 30 + 36 = 256 scaled pixels above
    // the button row, which holds the 40-high button.
    column->addSpacing(scaled(44));
    column->addWidget(m_failImage);
    column->addSpacing(scaled(40));
    column->addWidget(m_failText);
    column->addSpacing(scaled(12));
    column->addWidget(m_failTip);
    column->addSpacing(scaled(36));
    column->addWidget(buttonRow);
    return m_failedArea;
}

QWidget *KsFaceLoginPage::buildBottomRow(QWidget *container)
{
    auto *bottom = new QWidget(container);
    bottom->setFixedSize(scaled(500), scaled(30));
    bottom->setStyleSheet(plainStyle());
    auto *row = bareLayout<QHBoxLayout>(bottom);
    // The label and the button sit side by side between two stretches, so the pair stays centred
    // whatever their text widths; the button starts with no text.
    m_bottomLabel = new QLabel(bottom);
    m_bottomLabel->setFixedHeight(scaled(30));
    m_bottomLabel->setAlignment(Qt::AlignCenter);
    m_bottomLabel->setWordWrap(true);
    m_bottomLabel->setStyleSheet(labelStyle(scaled(14), QStringLiteral("#465240")));
    m_bottomButton = linkButton(QString(), linkButtonStyle(14), scaled(30), bottom);
    connect(m_bottomButton, &QPushButton::clicked, this, &KsFaceLoginPage::slotClickedBottomOperator);
    row->addStretch();
    row->addWidget(m_bottomLabel);
    row->addWidget(m_bottomButton);
    row->addStretch();
    return bottom;
}

QWidget *KsFaceLoginPage::buildSwitchRow(QWidget *container)
{
    auto *switchRow = new QWidget(container);
    switchRow->setFixedSize(scaled(500), scaled(30));
    switchRow->setStyleSheet(plainStyle());
    auto *row = bareLayout<QHBoxLayout>(switchRow);
    // Built the same way as the bottom row's button, but its text is set here and its click goes
    // to slotClickedBottomSwitchOperator.
    m_switchButton = linkButton(QObject::tr("ID_FACE_TO_ACCOUNT_LOGIN"), linkButtonStyle(14), scaled(30), switchRow);
    connect(m_switchButton, &QPushButton::clicked, this, &KsFaceLoginPage::slotClickedBottomSwitchOperator);
    row->addStretch();
    row->addWidget(m_switchButton);
    row->addStretch();
    return switchRow;
}
