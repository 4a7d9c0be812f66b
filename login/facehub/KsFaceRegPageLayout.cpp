// The face registration page's widget tree.
#include "KsFaceRegPage.h"

#include "KsBareLayout.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bold, 333333-coloured, transparent style shared by the overlay's two labels.
QString overlayLabelStyle(int fontSize)
{
    return QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft YaHei;font-size: %1px;"
                          "color:#333333;font-weight:bold;}")
        .arg(fontSize);
}

} // namespace

// Fixes the page at 500 by 472 scaled pixels. The column uses 30 + 50 + 180 + 20 + 98 + 16 + 30 =
// 424 of them, and the final stretch takes the rest.
void KsFaceRegPage::initWidget(const QJsonObject &)
{
    setFixedSize(scaled(500), scaled(472));
    auto *container = new QWidget(this);
    container->setFixedSize(scaled(500), scaled(472));
    container->setStyleSheet(plainStyle());
    auto *column = bareLayout<QVBoxLayout>(container);

    auto *title = new QLabel(QObject::tr("ID_REG_FACE"), container);
    title->setStyleSheet(labelStyle(scaled(20), QStringLiteral("#666666")));
    title->setFixedHeight(scaled(30));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(scaled(50));
    column->addWidget(buildQrArea(container));
    column->addSpacing(scaled(20));
    column->addWidget(buildTipArea(container));
    column->addSpacing(scaled(16));
    column->addWidget(buildLinkRow(container));
    column->addStretch();
    // Built after the column so that m_codeLabel exists, because the overlay's geometry is taken
    // from it.
    buildOverlay();
}

QWidget *KsFaceRegPage::buildQrArea(QWidget *container)
{
    m_qrArea = new QWidget(container);
    m_qrArea->setFixedSize(scaled(500), scaled(180));
    m_qrArea->setStyleSheet(plainStyle());
    auto *row = bareLayout<QHBoxLayout>(m_qrArea);
    row->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Built before showCode below is called, since showCode sets this label's pixmap.
    m_codeLabel = new QLabel(m_qrArea);
    m_codeLabel->setObjectName(QStringLiteral("codeMaskLabel"));
    m_codeLabel->setFixedSize(scaled(180), scaled(180));
    m_codeLabel->setAlignment(Qt::AlignCenter);
    m_codeLabel->setStyleSheet(
        QStringLiteral("QLabel#codeMaskLabel{border:0px;background-color:transparent;font-family:"
                       "Microsoft YaHei;font-size: %1px;color:#666666;}")
            .arg(scaled(14)));
    // The effect is a child of the label. expireCode dims it to 0.2, and genFaceRegCode restores
    // 1.0.
    m_opacity = new QGraphicsOpacityEffect(m_codeLabel);
    m_opacity->setOpacity(1.0);
    m_codeLabel->setGraphicsEffect(m_opacity);
    // At this point m_qrPath still holds the initial resource image, so that image shows until
    // genFaceRegCode writes a code.
    showCode();
    row->addStretch();
    row->addWidget(m_codeLabel);
    row->addStretch();
    return m_qrArea;
}

QWidget *KsFaceRegPage::buildTipArea(QWidget *container)
{
    auto *tipArea = new QWidget(container);
    // The height matches its contents exactly: 30 for the tip, 28 of spacing and 40 for the
    // button.
    tipArea->setFixedSize(scaled(500), scaled(98));
    tipArea->setStyleSheet(plainStyle());
    auto *column = bareLayout<QVBoxLayout>(tipArea);
    auto *tip = new QLabel(QObject::tr("ID_REG_FACE_TIP"), tipArea);
    tip->setStyleSheet(labelStyle(scaled(16), QStringLiteral("#333333")));
    tip->setFixedSize(scaled(500), scaled(30));
    tip->setAlignment(Qt::AlignCenter);

    auto *buttonRow = new QWidget(tipArea);
    auto *rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_closeButton = new QPushButton(QObject::tr("ID_REG_FACE_CLOSE"), buttonRow);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(scaled(148), scaled(40));
    m_closeButton->setStyleSheet(outlinedButtonStyle(16));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // Connected to pressed, so leaving happens as soon as the button goes down;
    // slotGoToFaceLoginPage also stops polling.
    connect(m_closeButton, &QPushButton::pressed, this, &KsFaceRegPage::slotGoToFaceLoginPage);
    // 102 + 148 + 102 = 352 scaled pixels for the close button and its two spacings.
    rowLayout->addSpacing(scaled(102));
    rowLayout->addWidget(m_closeButton);
    rowLayout->addSpacing(scaled(102));

    column->addWidget(tip);
    column->addSpacing(scaled(28));
    column->addWidget(buttonRow);
    return tipArea;
}

QWidget *KsFaceRegPage::buildLinkRow(QWidget *container)
{
    auto *linkRow = new QWidget(container);
    // The row has a fixed 30-pixel height, so it reserves the same space in the column as the
    // other rows.
    linkRow->setFixedSize(scaled(500), scaled(30));
    linkRow->setStyleSheet(plainStyle());
    auto *row = bareLayout<QHBoxLayout>(linkRow);
    auto *law = new QPushButton(QObject::tr("ID_REG_FACE_LAW"), linkRow);
    law->setStyleSheet(linkButtonStyle(14));
    law->setFixedHeight(scaled(30));
    law->setCursor(Qt::PointingHandCursor);
    law->setFocusPolicy(Qt::NoFocus);
    connect(law, &QPushButton::clicked, this, &KsFaceRegPage::slotClickedBottomLawOperator);
    law->hide();
    row->addStretch();
    row->addWidget(law);
    row->addStretch();
    return linkRow;
}

void KsFaceRegPage::buildOverlay()
{
    // The overlay is a direct child of the page, placed by geometry instead of a layout. Its x
    // offset of 320 × 0.5 = 160 scaled units is (500 − 180) / 2, the left edge of the 180-wide
    // code centred in the 500-wide page.
    m_overlay = new QWidget(this);
    // Over the code label: the label's own position (still 0,0 here) plus the layout's offsets.
    m_overlay->setGeometry(
        m_codeLabel->x() + int(320 * m_scale * 0.5), m_codeLabel->y() + scaled(73), scaled(180), scaled(180));
    m_overlay->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    m_overlay->hide();
    // The page filters the overlay's own events; eventFilter turns a left press into a new code
    // once the code has expired.
    m_overlay->installEventFilter(this);
    auto *column = new QVBoxLayout(m_overlay);
    column->setAlignment(Qt::AlignCenter);
    m_timeoutLabel = new QLabel(QObject::tr("ID_REG_FACE_TIMEOUT"), m_overlay);
    m_refreshLabel = new QLabel(QObject::tr("ID_REFRESH"), m_overlay);
    for (QLabel *label : { m_timeoutLabel, m_refreshLabel }) {
        // Both labels are as wide as the 180-wide overlay and wrap their text, so longer
        // translations break into lines instead of being cut off.
        label->setFixedWidth(scaled(180));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(overlayLabelStyle(scaled(16)));
    }
    // The 85 scaled pixels of spacing push the two texts down over the middle of the code.
    column->addSpacing(scaled(85));
    column->addWidget(m_timeoutLabel);
    column->addSpacing(scaled(10));
    column->addWidget(m_refreshLabel);
    column->addStretch();
}
