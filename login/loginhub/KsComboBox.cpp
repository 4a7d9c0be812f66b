/*
 * Builds a combo box with a grey placeholder label laid over it and styles the box from one style
 * template filled with scaled sizes and colours. On a left press it reports the placeholder text
 * and hides the label, then normal combo handling runs. The label appears again only through
 * setPlaceholderVisible.
 */
#include "KsComboBox.h"

#include "KsLoginWidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using namespace KsLoginWidgetStyle;

namespace {

// Template with twelve numbered slots, filled by the constructor: %1 font size, %2 text colour, %3
// and %4 border colours for normal and hover, %5 and %6 item height and width, %7 and %8 arrow
// size, %9 arrow padding, %10 arrow image, %11 and %12 left padding of the box and of its items.
const char comboStyle[]
    = "QComboBox{background-color:#ffffff;border:1px solid %3 12%;font-family:Microsoft YaHei;font-size: "
      "%1px;color:%2;border-radius:2px;padding-left:%11px;}QComboBox:hover{background-color:#ffffff;border:1px "
      "solid %4 100%;font-family:Microsoft YaHei;font-size: %1px;color:%2;border-radius:2px;}QComboBox "
      "QAbstractItemView::item{background-color:#ffffff;height:%5px;width:%6px;font-family:Microsoft "
      "YaHei;font-size: %1px;color:%2;padding-left:%12px;}QComboBox "
      "QAbstractItemView::item:hover{background-color:#ffffff;height:%5px;width:%6px;font-family:Microsoft "
      "YaHei;font-size: %1px;color:%2;}QComboBox "
      "QAbstractItemView{background-color:#ffffff;height:%5px;width:%6px;border:1px solid "
      "rgba(0,0,0,0.12);font-family:Microsoft YaHei;font-size: "
      "%1px;color:%2;outline:0px;border-radius:2px;}QComboBox::down-arrow{image:url(%10);width:%7px;height:%8px;"
      "padding-right:%9px;}QComboBox:drop-down{border:0px;}";

} // namespace

// The arrow image path is resolved once, and the placeholder label is a child of the box, so it is
// drawn over the box's own text area.
KsComboBox::KsComboBox(double scale, const QString &placeholder, QWidget *parent)
    : QComboBox(parent)
    , m_placeholder(placeholder)
    , m_scale(scale)
    , m_arrowImage(imagePath(QStringLiteral("arrow_down_moreinfo.png")))
    , m_placeholderLabel(new QLabel(placeholder, this))
{
    // No border and a transparent background, so only the grey 16-base-pixel text shows on top of
    // the box.
    m_placeholderLabel->setStyleSheet(
        QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft YaHei;font-size: "
                       "%1px;color:%2;}")
            .arg(px(16, scale))
            .arg(QStringLiteral("#999999")));
    m_placeholderLabel->setFixedHeight(px(30, scale));
    m_placeholderLabel->setAlignment(Qt::AlignCenter);
    // The layout sits on the combo box itself: a 5-pixel inset, then the label, then a stretch
    // that keeps the label at the left edge.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(5, scale));
    layout->addWidget(m_placeholderLabel);
    layout->addStretch();
    layout->setAlignment(Qt::AlignCenter);

    // Twelve arguments are more than one arg() call takes, and chained calls would rescan the values.
    const QString sizes[] = { QString::number(px(14, scale)), QStringLiteral("#666666"), QStringLiteral("#cfcfcf"),
        QStringLiteral("#4CABEF"), QString::number(px(40, scale)), QString::number(px(312, scale)),
        QString::number(px(22, scale)), QString::number(px(7, scale)), QString::number(px(10, scale)), m_arrowImage,
        QString::number(px(8, scale)), QString::number(px(6, scale)) };
    // Replacing by hand leaves the template's own % signs alone. For example, at i = 10 the text
    // "%10" takes the arrow image before the loop reaches i = 1, which then matches only the bare
    // %1 slots.
    QString style = QString::fromLatin1(comboStyle);
    // Highest numbers first, so "%1" never eats the start of "%10".
    for (int i = 12; i >= 1; --i)
        style.replace(QStringLiteral("%") + QString::number(i), sizes[i - 1]);
    setStyleSheet(style);
}

void KsComboBox::setPlaceholderVisible(bool visible)
{
    m_placeholderLabel->setVisible(visible);
}

// A left press announces which box was pressed, using its placeholder text, and hides the label
// before the base class opens the popup; other buttons go straight to the base class.
void KsComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sigMouseClick(m_placeholder);
        m_placeholderLabel->hide();
    }
    QComboBox::mousePressEvent(event);
}
