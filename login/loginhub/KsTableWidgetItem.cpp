/*
 * Builds one drive tile for a table: a fixed-size white panel with the disk picture, the drive's
 * name, a remove button only when the settings carry a key, and a translucent selection mark over
 * the whole tile. initWidget must run first. It stores the settings and colours that buildPanel
 * and the button's style sheet read, and it creates the mark, without which showSelectMark and
 * hideSelectMark do nothing. Clicking the button deletes the key file at the drive's root. Once
 * the file is gone, the button gives way to spacing and success is signalled.
 */
#include "KsTableWidgetItem.h"

#include "KsLoginWidgetStyle.h"
#include "KsUpanKeyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

constexpr int kElideFromLength = 7;
constexpr int kNameWidth = 80;
constexpr int kNamePixelSize = 16;

} // namespace

KsTableWidgetItem::KsTableWidgetItem(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
{ }

void KsTableWidgetItem::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    m_color = settings.value(QStringLiteral("color")).toString();
    m_hoverColor = settings.value(QStringLiteral("hoverColor")).toString();
    m_pressColor = settings.value(QStringLiteral("pressColor")).toString();
    buildPanel();
    // The mark is created only once, even if initWidget runs again, and starts hidden with the
    // panel's scaled 80 by 120 size.
    if (!m_selectMark) {
        m_selectMark = new QWidget(this);
        m_selectMark->setGeometry(0, 0, px(80, m_scale), px(120, m_scale));
        m_selectMark->setStyleSheet(
            QStringLiteral("QWidget{background-color:rgba(255,195,166,0.4);border-radius:4px;}"));
        m_selectMark->hide();
    }
}

void KsTableWidgetItem::buildPanel()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setFixedSize(px(80, m_scale), px(120, m_scale));
    panel->setStyleSheet(QStringLiteral("QWidget{background-color:#FFFFFF;border-radius:0px;}"));
    outer->addWidget(panel);

    m_contentLayout = new QVBoxLayout(panel);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setAlignment(Qt::AlignCenter);
    m_contentLayout->addSpacing(px(5, m_scale));
    auto *icon = new QLabel(panel);
    icon->setPixmap(QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("upan.png")))
                        .scaled(px(64, m_scale), px(64, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon->setFixedSize(px(80, m_scale), px(64, m_scale));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background:transparent;"));
    m_contentLayout->addWidget(icon);
    m_contentLayout->addSpacing(px(8, m_scale));
    m_contentLayout->addWidget(makeNameLabel(panel));
    makeRemoveButton(panel);
    // With no key the button is kept but hidden, and a scaled 23-pixel spacing takes its row.
    if (m_settings.value(QStringLiteral("usertoken")).toString().isEmpty()) {
        m_removeButton->hide();
        m_contentLayout->addSpacing(px(23, m_scale));
    } else {
        m_contentLayout->addWidget(m_removeButton);
    }
    m_contentLayout->addStretch();
}

// Short names are shown whole and centred; longer ones end in an ellipsis where they overflow.
QWidget *KsTableWidgetItem::makeNameLabel(QWidget *parent) const
{
    const QString name = m_settings.value(QStringLiteral("showName")).toString();
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setStyleSheet(
        QStringLiteral("background:transparent;font-size:%1px;color:#666666;font-family:Microsoft YaHei;")
            .arg(decimal(16, m_scale)));
    label->setFixedWidth(px(80, m_scale));
    // Names of six characters or fewer are shown whole; from seven on, for example "KINGSTON", the
    // text is cut to fit kNameWidth as measured with a kNamePixelSize font.
    if (name.size() < kElideFromLength) {
        label->setAlignment(Qt::AlignCenter);
        label->setText(name);
    } else {
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(kNamePixelSize);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setText(QFontMetrics(font).elidedText(name, Qt::ElideRight, kNameWidth));
    }
    return label;
}

void KsTableWidgetItem::makeRemoveButton(QWidget *parent)
{
    m_removeButton = new QPushButton(QObject::tr("ID_REMOVE_LOGIN_UPAN"), parent);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setFixedWidth(px(80, m_scale));
    m_removeButton->setCursor(Qt::PointingHandCursor);
    m_removeButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;color:%1;font-size:%4px;"
                       "font-family:Microsoft YaHei;}QPushButton:hover{color:%2;}QPushButton:pressed{color:%3;}")
            .arg(m_color, m_hoverColor, m_pressColor, decimal(12, m_scale)));
    connect(m_removeButton, &QPushButton::clicked, this, &KsTableWidgetItem::slotClickedOperatorBtn);
}

void KsTableWidgetItem::showSelectMark()
{
    if (m_selectMark) {
        // raise keeps the mark above the panel even if the tile's children are restacked.
        m_selectMark->raise();
        m_selectMark->show();
    }
}

void KsTableWidgetItem::hideSelectMark()
{
    if (m_selectMark)
        m_selectMark->hide();
}

// A key that is still there afterwards was not removed: the button stays and the page says so.
void KsTableWidgetItem::slotClickedOperatorBtn(bool)
{
    const QString path = upanKeyFilePath(m_settings.value(QStringLiteral("name")).toString());
    // The result of remove is not used; the check below decides success instead.
    QFile::remove(path);
    const QFileInfo after(path);
    // QFileInfo::exists is false for a dangling symlink, so isSymLink also counts a link left
    // behind as a failed removal.
    if (after.exists() || after.isSymLink()) {
        emit sigOperationFailed(QObject::tr("ID_OPERATION_FAILED"));
        return;
    }
    // A visible button sits in the layout, so it is taken out and replaced by the same spacing a
    // keyless tile has. A button already hidden got that spacing in buildPanel and gets none
    // again.
    if (m_removeButton && !m_removeButton->isHidden()) {
        m_contentLayout->removeWidget(m_removeButton);
        m_contentLayout->addSpacing(px(23, m_scale));
    }
    if (m_removeButton)
        m_removeButton->hide();
    emit sigShowMakePanOkWidget(QObject::tr("ID_REMOVE_LOGIN_UPAN_SUCCESS"), QObject::tr("ID_REMOKE_UPAN_AUTO_LOGIN"));
}
