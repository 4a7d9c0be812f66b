/*
 * Builds a translucent popup holding a titled, scrollable column of upload rows and keeps a map
 * from upload index to row. addItem creates a row, forwards its cancel and retry signals as the
 * list's own and appends it. updateItem and setItemError look the row up and change it. removeItem
 * takes the row out of the map and layout at once but deletes it a little later. An index not in
 * the map is ignored by every lookup.
 */
#include "KsUploadListWidget.h"

#include "KsUploadListWidgetItem.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Template with markers %1 to %7, filled in order by the constructor's loop. %1, %3, %4 and %6
// each appear more than once, and all copies of a marker take the same value.
const char kListStyle[] = "QWidget#wdBack{background-color:#434343;border-radius:%1px;}"
                          "QLabel#m_lbTitle{color:#eeeeee;font-size:%2px;margin:%3px 0 %3px %4px;}"
                          "QWidget#wdLine{border:none;background-color:#343434;}"
                          "QWidget#wdView{background-color:transparent;}"
                          "QScrollArea#m_saFiles{background-color:transparent;margin:%5px %6px %4px %4px;border:none;}"
                          "QScrollBar:vertical{border:none;width:%1px;background:transparent;}"
                          "QScrollBar::handle:vertical {background: #666666;border-radius: %7px;margin:%6px 0 %6px 0;}"
                          "QScrollBar::add-line:vertical {width:0;height:0}"
                          "QScrollBar::sub-line:vertical {width:0;height:0}"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:none;}";
} // namespace

KsUploadListWidget::KsUploadListWidget(QWidget *parent)
    : QWidget(parent)
    , m_scale(qApp->property("scalefactor").toDouble() > 0 ? qApp->property("scalefactor").toDouble() : 1.0)
{
    // Qt::Popup makes the widget a top-level window that closes when the user clicks outside it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Translucency lets the 10px margin around the shadow holder show only the drop shadow instead
    // of a filled background.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(scaled(439), scaled(412));
    buildChildren();
    QString style = QString::fromLatin1(kListStyle);
    // Each arg call replaces the lowest marker left, all values scaled first. 8 goes to %1 (corner
    // radius and scroll bar width), 16 to %2, 12 to %3, 24 to %4, 10 to %5, 6 to %6 and 4 to %7.
    for (int n : { 8, 16, 12, 24, 10, 6, 4 })
        style = style.arg(scaled(n));
    setStyleSheet(style);
}

int KsUploadListWidget::scaled(int n) const
{
    // Truncates but never returns less than 1, so the 1px divider line stays visible at small
    // scales.
    return std::max(1, int(n * m_scale));
}

void KsUploadListWidget::buildChildren()
{
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(scaled(10), scaled(10), scaled(10), scaled(10));
    outer->setSpacing(0);
    // The effect sits on a plain holder and the styled background goes inside it, so the shadow is
    // drawn around the rounded background.
    auto *shadow = new QWidget(this);
    auto *effect = new QGraphicsDropShadowEffect(shadow);
    effect->setBlurRadius(scaled(10));
    effect->setOffset(0, 0);
    effect->setColor(QColor(0, 0, 0));
    shadow->setGraphicsEffect(effect);
    outer->addWidget(shadow);
    auto *inner = new QGridLayout(shadow);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    auto *back = new QWidget(shadow);
    back->setObjectName(QStringLiteral("wdBack"));
    inner->addWidget(back);
    auto *column = new QVBoxLayout(back);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QLabel(tr("ID_UPLOAD_VIDEO"), back);
    title->setObjectName(QStringLiteral("m_lbTitle"));
    column->addWidget(title);
    auto *line = new QWidget(back);
    line->setObjectName(QStringLiteral("wdLine"));
    line->setFixedHeight(scaled(1));
    column->addWidget(line);
    auto *scroll = new QScrollArea(back);
    scroll->setObjectName(QStringLiteral("m_saFiles"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Created without a parent; setWidget below gives the scroll area ownership of it.
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("wdView"));
    m_rows = new QVBoxLayout(view);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(scaled(8));
    // Keeps rows packed at the top instead of spread over the scroll area's height.
    m_rows->setAlignment(Qt::AlignTop);
    scroll->setWidget(view);
    column->addWidget(scroll);
}

void KsUploadListWidget::addItem(const QString &index, const QString &fileName, int size)
{
    qDebug() << "KsUploadListWidget::addItem" << index << fileName << size << m_items.keys();
    // Adding an index already in the map points the map at the new row, while the earlier row
    // stays in the layout.
    auto *row = new KsUploadListWidgetItem(index, this);
    connect(row, &KsUploadListWidgetItem::sgnlCancel, this, &KsUploadListWidget::sgnlCancel);
    connect(row, &KsUploadListWidgetItem::sgnlRetry, this, &KsUploadListWidget::sgnlRetry);
    // New rows start at 0%.
    row->setProgress(0, 100);
    row->setName(fileName);
    m_rows->addWidget(row);
    m_items.insert(index, row);
}

bool KsUploadListWidget::containsItem(const QString &index) const
{
    return m_items.contains(index);
}

int KsUploadListWidget::itemCount() const
{
    return m_items.size();
}

void KsUploadListWidget::removeItem(const QString &index)
{
    qDebug() << "KsUploadListWidget::removeItem" << index << m_items.keys();
    // take returns nullptr for an index not in the map, so a second removal of the same index does
    // nothing.
    KsUploadListWidgetItem *row = m_items.take(index);
    if (!row)
        return;
    m_rows->removeWidget(row);
    row->hide();
    // The row's own click handler may still be running.
    QPointer<KsUploadListWidgetItem> doomed(row);
    // The QPointer guards the delete: if the row was already destroyed, data() is null and
    // deleting null does nothing. Tying the timer to this also drops it if the list itself goes
    // first.
    QTimer::singleShot(10, this, [doomed] { delete doomed.data(); });
}

void KsUploadListWidget::setItemError(const QString &index, int errType)
{
    qDebug() << "KsUploadListWidget::setItemError" << index << errType;
    if (KsUploadListWidgetItem *row = m_items.value(index))
        row->setError(true);
}

void KsUploadListWidget::updateItem(const QString &index, int val)
{
    qDebug() << "KsUploadListWidget::updateItem" << index << val;
    if (KsUploadListWidgetItem *row = m_items.value(index))
        row->setProgress(val, 100);
}
