/*
 * Builds a frameless, translucent device popup with one checkable action per (name, id) entry,
 * sized from the entry count and the scale, and computes where it opens under its button. The
 * caller owns the returned menu.
 */
#include "KsDeviceMenu.h"

#include "KsMainWindowScale.h"

#include <QFont>
#include <QFontMetrics>
#include <QMenu>

#include <cmath>

namespace {

const char *const kDeviceMenuStyle
    = "QMenu{background-color: #434343;border:1px solid rgba(0,0,0,60);border-radius:%1px;padding-top:%9px;"
      "font-size: %2px; font-family: Microsoft YaHei; color:#ffffff;width:%3px;height:%4px;}"
      "QMenu::item{color:#e4e4e4;width:%5px;height:%6px;margin:%1px %1px %1px %1px;}"
      "QMenu::item:checked{color:#7de9ff;}QMenu::item:disabled{color:#999999}"
      "QMenu::indicator:checked{margin-left:%7px;width:%8px;height:%9px;background-color: transparent;"
      "border-image:url(:/img/images/main_widget/ID_ITEM_CHECK.png);}"
      "QToolTip{ background:rgba(0,0,0,0); color: #fcfcfc;border-image: "
      "url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";

} // namespace

namespace KsDeviceMenu {

// Height covers entries + 1 rows. For example, 4 entries at scale 1.0 give 5 × 22 = 110, and 8
// entries at scale 1.5 give floor(9 × 23 × 1.5) = 310.
int menuHeight(int entries, double scale)
{
    // Long lists get a little more room per row.
    const double row = entries <= 6 ? 22 : 23;
    return int(std::floor((entries + 1) * row * scale));
}

std::unique_ptr<QMenu> build(const QVector<QPair<QString, QString>> &entries, const QString &currentId, double scale)
{
    std::unique_ptr<QMenu> menu(new QMenu);
    menu->setToolTipsVisible(true);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    const int width = ksTruncated(157, scale);
    const int height = menuHeight(entries.size(), scale);
    menu->setFixedSize(width, height);

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(ksScaled(12, scale));
    const QFontMetrics metrics(font);
    for (const auto &entry : entries) {
        // Long names are cut with an ellipsis at 119 scaled pixels, and the tooltip keeps the full
        // name. Only the entry whose id equals currentId is checked, so none is checked without a
        // match.
        QAction *action = menu->addAction(metrics.elidedText(entry.first, Qt::ElideRight, ksScaled(119, scale)));
        action->setFont(font);
        action->setToolTip(entry.first);
        action->setData(entry.second);
        action->setCheckable(true);
        action->setChecked(entry.second == currentId);
    }

    QString style = QString::fromLatin1(kDeviceMenuStyle);
    // Listed in %1..%9 order; %9 (7 scaled) is used both as the top padding and as the check
    // indicator's height.
    const int values[] = { ksScaled(4, scale), ksScaled(12, scale), ksScaled(157, scale), height, ksScaled(153, scale),
        ksScaled(16, scale), ksScaled(130, scale), ksScaled(9, scale), ksScaled(7, scale) };
    // %1..%9 all at once: one arg() per value would renumber the rest.
    for (int i = 9; i >= 1; --i)
        style.replace(QStringLiteral("%%1").arg(i), QString::number(values[i - 1]));
    menu->setStyleSheet(style);
    return menu;
}

QPoint position(const QWidget *button, int menuWidth)
{
    // Centres the menu under the button: a 100-pixel button with a 157-pixel menu gives x = -57 /
    // 2 = -28.
    const int x = (button->width() - menuWidth) / 2;
    const int y = button->geometry().bottom();
    return button->mapToGlobal(QPoint(x, y));
}

} // namespace KsDeviceMenu
