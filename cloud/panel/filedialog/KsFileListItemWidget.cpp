/*
 * Builds one list row: an outer layout stretches a back widget over the row, and the back widget
 * lays out check, icon, name, date and size labels side by side. Looks switch through the back
 * widget's look property against one style sheet. Presses toggle the selection and report it with
 * the row's index, and hovering changes the look only of unselected rows.
 */
#include "KsFileListItemWidget.h"

#include "KsFileDialogStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;

namespace {
// Names are cut at a fixed width: the name column is sized for it at every scale.
const int kNameElideWidth = 200;

// Picks the selected or unselected resource picture and stretches it to 14 scaled pixels square.
QPixmap checkPicture(bool selected, double scale)
{
    const QString path = selected ? QStringLiteral(":/rc/icon/selected.png") : QStringLiteral(":/rc/icon/unselect.png");
    return QPixmap(path).scaled(px(14, scale), px(14, scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

KsFileListItemWidget::KsFileListItemWidget(double scale, bool multiSelect, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_multiSelect(multiSelect)
{
    const double s = scale;
    setFixedHeight(px(30, s));
    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("backwidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_back);

    m_checkLabel = new QLabel(m_back);
    m_checkLabel->setFixedSize(px(14, s), px(14, s));
    m_checkLabel->setVisible(multiSelect);
    // Single-select rows keep the check label hidden and empty, and applyLook also refreshes it
    // only in multi-select.
    if (multiSelect)
        m_checkLabel->setPixmap(checkPicture(false, s));
    m_iconLabel = new QLabel(m_back);
    m_iconLabel->setFixedSize(px(16, s), px(16, s));
    m_nameLabel = new QLabel(m_back);
    // In multi-select the name column gives up 22 pixels: the 14 of the check label plus the 8 of
    // spacing before it.
    m_nameLabel->setFixedSize(px(multiSelect ? 208 : 230, s), px(30, s));
    m_dateLabel = new QLabel(m_back);
    m_dateLabel->setFixedSize(px(200, s), px(30, s));
    m_sizeLabel = new QLabel(m_back);

    auto *row = new QHBoxLayout(m_back);
    row->setSpacing(px(8, s));
    row->setContentsMargins(px(8, s), 0, 0, 0);
    row->addWidget(m_checkLabel);
    row->addWidget(m_iconLabel);
    row->addWidget(m_nameLabel);
    row->addWidget(m_dateLabel);
    row->addWidget(m_sizeLabel);

    // One sheet per row, set once: the looks switch by a property of the back widget, so a
    // change of selection re-polishes that widget alone instead of parsing a new sheet.
    setStyleSheet(QStringLiteral("QLabel{font:%1px \"%2\";background:transparent;color:#333333;border:none;}"
                                 "QWidget#backwidget{background:transparent;border:none;}"
                                 "QWidget#backwidget[look=\"hover\"]{background:#E6F7F0;border:none;}"
                                 "QWidget#backwidget[look=\"selected\"]{background:#CCEFE0;"
                                 "border:1px solid #99E0C1;}")
                      .arg(integer(12, s), QApplication::font().family()));
    // This call is not skipped by applyLook's early return because m_look starts as Hovered.
    applyLook(Look::Plain);
}

void KsFileListItemWidget::setItem(const FileItem &item)
{
    const double s = m_scale;
    m_item = item;
    const int edge = px(16, s);
    m_iconLabel->setPixmap(item.icon.pixmap(edge, edge, QIcon::Normal, QIcon::Off)
                               .scaled(edge, edge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The name is elided with default-font metrics at 200 unscaled pixels, and the tooltip holds
    // the full name only when the text was cut.
    const QString elided = QFontMetrics(QFont()).elidedText(item.name, Qt::ElideRight, kNameElideWidth);
    m_nameLabel->setText(elided);
    m_nameLabel->setToolTip(elided != item.name ? item.name : QString());
    m_dateLabel->setText(item.modified);
    // Folders get a single space. A size string that does not parse gives toLongLong's 0, which is
    // shown as "0 B".
    m_sizeLabel->setText(item.isFile ? formatSize(item.size.toLongLong()) : QStringLiteral(" "));
}

QString KsFileListItemWidget::formatSize(qint64 bytes)
{
    // Bytes and kilobytes show no decimals, while megabytes and gigabytes show two. For example,
    // 1536 gives "2 KB" after rounding 1.5, and 1572864 gives "1.50 MB".
    const float x = static_cast<float>(bytes);
    if (x < 1024.0f)
        return QString::number(x, 'f', 0) + QStringLiteral(" B");
    if (x < 1048576.0f)
        return QString::number(x / 1024.0f, 'f', 0) + QStringLiteral(" KB");
    if (x < 1073741824.0f)
        return QString::number(x / 1048576.0f, 'f', 2) + QStringLiteral(" MB");
    return QString::number(x / 1073741824.0f, 'f', 2) + QStringLiteral(" GB");
}

void KsFileListItemWidget::applyLook(Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    // The table is indexed by the enum value, so its order must match Plain, Hovered, Selected in
    // the declaration.
    static const char *const names[] = {"plain", "hover", "selected"};
    m_back->setProperty("look", QLatin1String(names[static_cast<int>(look)]));
    // Unpolish and polish make the style re-read the property selectors; setting the property
    // alone would leave the old background showing.
    m_back->style()->unpolish(m_back);
    m_back->style()->polish(m_back);
    m_back->update();
    if (m_multiSelect)
        m_checkLabel->setPixmap(checkPicture(look == Look::Selected, m_scale));
}

void KsFileListItemWidget::setSelected(bool selected)
{
    // Sets the look without emitting, so owners can mark rows without the change being echoed back
    // to them.
    m_selected = selected;
    applyLook(selected ? Look::Selected : Look::Plain);
}

void KsFileListItemWidget::changeSelectStatus()
{
    setSelected(!m_selected);
    emit sglSelectedStatusChanged(m_index, m_selected);
}

void KsFileListItemWidget::enterEvent(QEvent *)
{
    if (!m_selected)
        applyLook(Look::Hovered);
}

void KsFileListItemWidget::leaveEvent(QEvent *)
{
    if (!m_selected)
        applyLook(Look::Plain);
}

void KsFileListItemWidget::mousePressEvent(QMouseEvent *)
{
    // Every press flips the state. The second press of a double click arrives as
    // mouseDoubleClickEvent instead, so a double click flips the state once.
    changeSelectStatus();
}

void KsFileListItemWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    emit sglItemDoubleClick(m_index);
}
