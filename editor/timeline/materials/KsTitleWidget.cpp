/*
 * Builds and runs the title editor page, inside a vertical scroll area: a plain-text box capped at
 * kMaxChars with a counter, font family and size boxes, five colour buttons and four corner
 * buttons. Each control's handler updates the shared m_color, m_colorName and m_corner and ends in
 * triggerAction. Unless m_restoring is set or the page is hidden, triggerAction triggers the
 * factory's title-changed action with text, colour, a zero-size rectangle at the corner point,
 * size and family. When a project opens, onTitleRestore sets the controls under m_restoring so
 * none of them sends anything, then runs one title-changed command itself.
 */
#include "KsTitleWidget.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsCommand.h"
#include "IKsCommondFactory.h"
#include "KsMaterialsImages.h"
#include "KsUiScale.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Matches the fixed "/100" label beside the counter; longer text is cut in
// on_m_teText_textChanged.
constexpr int kMaxChars = 100;
// Size-box values below kMinFontSize or above kMaxFontSize are replaced by the limit.
constexpr int kMinFontSize = 5;
constexpr int kMaxFontSize = 1000;

struct ColorRow
{
    const char *name; // as the colour table writes it
    const char *lower; // as a restored project names it
};
// Row i is colour button i + 1. name gives both the colour and, with the # dropped, the button's
// object name: "#FFBE00" becomes m_pbFFBE00. lower is the form onTitleRestore compares restored
// colours against, so a restored colour written any other way matches no row.
const ColorRow kColors[] = {
    { "#FFFFFF", "#ffffff" },
    { "#FFBE00", "#ffbe00" },
    { "#FF0000", "#ff0000" },
    { "#80D332", "#80d332" },
    { "#00B2F6", "#00b2f6" },
};

struct CornerRow
{
    const char *button;
    const char *picture;
    QPoint topLeft;
};
// Row i is corner i + 1, in the order top left, top right, bottom left, bottom right. topLeft is
// both the point triggerAction sends and the point onTitleRestore matches to find the corner
// again, so each row needs its own point.
const CornerRow kCorners[] = {
    { "m_pbTL", "title_tl", QPoint(50, 50) },
    { "m_pbTR", "title_tr", QPoint(-50, 50) },
    { "m_pbBL", "title_bl", QPoint(50, -50) },
    { "m_pbBR", "title_br", QPoint(-50, -50) },
};

QString titleStyleSheet()
{
    const auto s = [](double n) { return QString::number(uiScaled(n)); };
    // The text box's scroll bar width follows the app scale factor: 8 × 1.0 + 6 = 14 at scale 1
    // and 18 at 1.5, never below 1.
    const QString bar = QString::number(std::max(1, int(8 * KsWidgetHelpers::appScaleFactor() + 6)));
    // QString::arg takes at most nine strings per call, so the first call fills %1 to %9 and the
    // second fills the lowest markers left, %10 to %18.
    return QStringLiteral(
               "QWidget#wdLine{background-color:#464646;}"
               "QLabel{background-color:transparent;font-family:Microsoft YaHei;font-size:%1px;color:#999999;"
               "border:none;}"
               "QWidget#wdTxt{background-color:#333333;border-top-left-radius:%2px;border-top-right-radius:%2px;}"
               "QWidget#m_wdColor{background-color:#333333;border-bottom-left-radius:%2px;"
               "border-bottom-right-radius:%2px;border-top:%3px solid #000000;}"
               "QLabel#m_lbPos,QLabel#m_lbContent{font-size:%4px;color:#d9d9d9;}"
               "QScrollBar#wdTxtBar:vertical{width:%5px;padding:0 %6px;background:transparent;border:none;}"
               "QScrollBar#wdTxtBarh:horizontal{height:%5px;padding:%6px 0;background:transparent;border:none;}"
               "QScrollBar#wdTxtBar::handle,QScrollBar#wdTxtBarh::handle{background:rgba(0,0,0,51);"
               "border-radius:%2px;}"
               "QScrollBar#wdTxtBar::handle:hover,QScrollBar#wdTxtBarh::handle:hover{background:rgba(0,0,0,77);}"
               "QScrollBar#wdTxtBar::handle:pressed,QScrollBar#wdTxtBarh::handle:pressed{background:rgba(0,0,0,102);}"
               "QScrollBar#wdTxtBar::add-line,QScrollBar#wdTxtBar::sub-line,QScrollBar#wdTxtBarh::add-line,"
               "QScrollBar#wdTxtBarh::sub-line{width:0;height:0;}"
               "QScrollArea#w2{background:transparent;border:none;}"
               "QScrollBar#w2Bar:vertical{width:%7px;background:transparent;border:none;}"
               "QScrollBar#w2Bar::handle:vertical{background:#666666;border-radius:%2px;margin:%8px %8px %8px 0;}"
               "QScrollBar#w2Bar::add-line,QScrollBar#w2Bar::sub-line{width:0;height:0;}"
               "QScrollBar#w2Bar::add-page,QScrollBar#w2Bar::sub-page{background:none;}"
               "QComboBox#comb{font-family:Microsoft YaHei;font-size:%9px;color:#D9D9D9;background:#444444;"
               "border:%3px solid #444444;border-radius:%2px;padding-left:%10px;}"
               "QComboBox#comb:hover,QComboBox#comb:disabled{border:%3px solid #444444;}"
               "QComboBox#comb::drop-down{width:%11px;height:%11px;subcontrol-position:right center;"
               "padding-right:%12px;border:none;}"
               "QComboBox#comb::down-arrow{image:url(:/img/images/effect_title/title_combox_select.png);}"
               "QComboBox#comb QAbstractItemView{border:%3px solid #414141;}"
               "QComboBox#comb QAbstractItemView::item{height:%13px;}"
               "QListView#listview{border:%3px solid #414141;background:#414141;}"
               "QListView#listview::item{height:%11px;padding-left:%14px;background:#414141;}"
               "QListView#listview::item:selected,QListView#listview::item:hover{background:#585858;"
               "color:#D9D9D9;}"
               "QScrollBar#fontscrollbar:vertical{width:%15px;padding:%16px;background:#414141;border:none;}"
               "QScrollBar#fontscrollbar::handle:vertical{width:%14px;background:#555555;border-radius:%17px;"
               "min-height:%18px;}"
               "QScrollBar#fontscrollbar::handle:vertical:hover{background:#666666;}"
               "QScrollBar#fontscrollbar::add-line,QScrollBar#fontscrollbar::sub-line{width:0;height:0;}")
        .arg(s(14), s(4), s(1), s(16), s(24), s(7), bar, s(6), s(12))
        .arg(s(8), s(24), s(10), s(30), s(6), s(10), s(2), s(3), s(70));
}

// Only the object name and the scaled fixed size are set; the picture comes later from a
// border-image style set by showColorButtons or selectPosition.
QPushButton *pictureButton(const QString &name, QWidget *parent, int w, int h)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(uiScaled(w), uiScaled(h));
    return button;
}

QString borderImage(const QString &picture)
{
    return QStringLiteral("border-image:url(:/img/images/effect_title/%1.png);").arg(picture);
}

} // namespace

KsTitleWidget::KsTitleWidget(QWidget *parent)
    : QWidget(parent)
{
    initMaterialsImages();
    connectTitleRestore();
    initUi();
    // The controls must exist before these two calls touch them. They choose the first colour and
    // the fourth corner, and their triggerAction calls send nothing because the page is not yet
    // visible.
    selectColor(1);
    selectPosition(4);
}

QPoint KsTitleWidget::cornerPoint(int corner)
{
    // Corners outside 1 to 4 give a null point.
    if (corner < 1 || corner > 4)
        return QPoint();
    return kCorners[corner - 1].topLeft;
}

void KsTitleWidget::connectTitleRestore()
{
    QAction *open = IKsActionFactory::getInstance()->getActionProjectOpen(QString());
    if (!open)
        return;
    // Checked first: the open action may come without the restore report.
    const char *signal = "sgnlTitleRestore(QString,QString,QRect,int,QString)";
    if (open->metaObject()->indexOfSignal(signal) < 0) {
        qWarning() << "KsTitleWidget::connectTitleRestore" << "the open action reports no title.";
        return;
    }
    // A string-based connection, because the signal is looked up at run time on the object the
    // factory returns rather than declared on QAction.
    connect(open, SIGNAL(sgnlTitleRestore(QString, QString, QRect, int, QString)), this,
        SLOT(onTitleRestore(QString, QString, QRect, int, QString)));
}

void KsTitleWidget::initUi()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Only vertical scrolling; widgetResizable stretches the content to the area's width.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("w2"));
    scroll->verticalScrollBar()->setObjectName(QStringLiteral("w2Bar"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    grid->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("wdScroll"));
    // Object names such as w2, w2Bar and wdScroll exist for the selectors in titleStyleSheet or in
    // the sheet set here.
    content->setStyleSheet(QStringLiteral("QWidget#wdScroll{background-color: transparent;}"));
    auto *column = new QVBoxLayout(content);
    const int margin = uiScaled(24);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    auto *contentLabel = new QLabel(tr("ID_TITLE_CONTENT"), content);
    contentLabel->setObjectName(QStringLiteral("m_lbContent"));
    column->addWidget(contentLabel);
    column->addSpacing(uiScaled(17));
    column->addWidget(makeTextBlock(content));
    column->addWidget(makeToolRow(content));
    column->addSpacing(uiScaled(27));
    auto *posLabel = new QLabel(tr("ID_TITLE_POS"), content);
    posLabel->setObjectName(QStringLiteral("m_lbPos"));
    column->addWidget(posLabel);
    column->addLayout(makeCornerBlock(content));
    column->addStretch();
    scroll->setWidget(content);
    // Set last on the page, the sheet reaches every control built above through their object
    // names.
    setStyleSheet(titleStyleSheet());
}

QWidget *KsTitleWidget::makeTextBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("wdTxt"));
    block->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, uiScaled(8), 0);
    layout->setSpacing(0);
    m_text = new QTextEdit(block);
    m_text->setObjectName(QStringLiteral("m_teText"));
    // Plain text only, so the counter and the cap count exactly what toPlainText returns.
    m_text->setAcceptRichText(false);
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->setPlaceholderText(tr("ID_TITLE_PLACEHOLDER"));
    // Named so the wdTxtBar and wdTxtBarh rules style these two bars.
    m_text->verticalScrollBar()->setObjectName(QStringLiteral("wdTxtBar"));
    m_text->horizontalScrollBar()->setObjectName(QStringLiteral("wdTxtBarh"));
    connect(m_text, &QTextEdit::textChanged, this, &KsTitleWidget::on_m_teText_textChanged);
    layout->addWidget(m_text, 1);

    auto *row = new QHBoxLayout;
    m_count = new QLabel(QStringLiteral("0"), block);
    m_count->setObjectName(QStringLiteral("m_lbCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setFixedHeight(uiScaled(32));
    auto *limit = new QLabel(QStringLiteral("/100"), block);
    limit->setFixedHeight(uiScaled(32));
    row->addWidget(m_count, 1);
    row->addWidget(limit);
    layout->addLayout(row);
    return block;
}

QWidget *KsTitleWidget::makeToolRow(QWidget *parent)
{
    auto *tools = new QWidget(parent);
    tools->setObjectName(QStringLiteral("m_wdColor"));
    tools->setAttribute(Qt::WA_StyledBackground);
    tools->setFixedHeight(uiScaled(38));
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(uiScaled(7), 0, 0, 0);
    row->setSpacing(uiScaled(14));

    // The pointer is taken by reference so each call stores the new box in the member itself.
    const auto makeBox = [tools](QComboBox *&box, int width) {
        box = new QComboBox(tools);
        box->setObjectName(QStringLiteral("comb"));
        box->setFixedSize(uiScaled(width), uiScaled(25));
        auto *view = new QListView(box);
        view->setObjectName(QStringLiteral("listview"));
        view->verticalScrollBar()->setObjectName(QStringLiteral("fontscrollbar"));
        box->setView(view);
    };
    makeBox(m_family, 160);
    makeBox(m_size, 80);
    m_size->setEditable(true);
    // NoInsert keeps typed sizes out of the list. The validator accepts only integers, and
    // on_m_cbFontSize_currentTextChanged applies the range.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->setValidator(new QIntValidator(m_size));
    m_size->addItems({ "24", "28", "32", "40", "48", "72", "96", "128" });
    m_size->setCurrentText(QStringLiteral("24"));
    fillFamilies();
    // Connected only after the items, the starting size and the family list are set, so filling
    // the boxes calls no handler.
    connect(m_size, &QComboBox::currentTextChanged, this, &KsTitleWidget::on_m_cbFontSize_currentTextChanged);
    connect(m_family, &QComboBox::currentTextChanged, this, &KsTitleWidget::on_m_cbFontType_currentTextChanged);
    row->addWidget(m_family);
    row->addWidget(m_size);

    auto *line = new QWidget(tools);
    line->setObjectName(QStringLiteral("wdLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedSize(uiScaled(2), uiScaled(15));
    row->addWidget(line);

    const QList<void (KsTitleWidget::*)()> handlers = { &KsTitleWidget::on_m_pbFFFFFF_clicked,
        &KsTitleWidget::on_m_pbFFBE00_clicked, &KsTitleWidget::on_m_pbFF0000_clicked,
        &KsTitleWidget::on_m_pb80D332_clicked, &KsTitleWidget::on_m_pb00B2F6_clicked };
    // Index i pairs kColors row i with handler i, so button i + 1 calls selectColor(i + 1).
    for (int i = 0; i < 5; ++i) {
        QPushButton *button
            = pictureButton(QStringLiteral("m_pb") + QString::fromLatin1(kColors[i].name).mid(1), tools, 26, 26);
        connect(button, &QPushButton::clicked, this, handlers.at(i));
        row->addWidget(button);
        m_colors << button;
    }
    row->addStretch();
    return tools;
}

QLayout *KsTitleWidget::makeCornerBlock(QWidget *parent)
{
    const QString labels[] = { tr("ID_TITLE_POS_TL"), tr("ID_TITLE_POS_TR"), tr("ID_TITLE_POS_BL"),
        tr("ID_TITLE_POS_BR") };
    const QList<void (KsTitleWidget::*)()> handlers = { &KsTitleWidget::on_m_pbTL_clicked,
        &KsTitleWidget::on_m_pbTR_clicked, &KsTitleWidget::on_m_pbBL_clicked, &KsTitleWidget::on_m_pbBR_clicked };
    QVBoxLayout *columns[2] = { new QVBoxLayout, new QVBoxLayout };
    for (int i = 0; i < 4; ++i) {
        // Buttons are collected in corner order, so m_corners index i is corner i + 1, as
        // selectPosition assumes.
        QPushButton *button = pictureButton(QString::fromLatin1(kCorners[i].button), parent, 154, 91);
        connect(button, &QPushButton::clicked, this, handlers.at(i));
        m_corners << button;
    }
    // Left column top left and bottom left, right column top right and bottom right.
    const int order[2][2] = { { 0, 2 }, { 1, 3 } };
    for (int c = 0; c < 2; ++c) {
        columns[c]->setSpacing(uiScaled(10));
        for (int corner : order[c]) {
            columns[c]->addWidget(m_corners.at(corner));
            columns[c]->addWidget(new QLabel(labels[corner], parent), 1);
        }
        columns[c]->addStretch();
    }
    auto *block = new QHBoxLayout;
    block->setContentsMargins(0, uiScaled(10), 0, 0);
    block->setSpacing(uiScaled(43));
    block->addLayout(columns[0]);
    block->addLayout(columns[1]);
    block->addStretch();
    return block;
}

void KsTitleWidget::fillFamilies()
{
    QStringList families = QFontDatabase().families();
    std::reverse(families.begin(), families.end());
    m_family->addItems(families);
    // Fontconfig names no family after the translated default; the family it picks for the
    // editor's font carries the Chinese glyphs.
    int current = m_family->findText(tr("ID_DEFAULT_FONT"));
    // As a fallback, QFontInfo reports the family the font system actually resolved for that
    // request. If neither name is in the list, the first item, made current by addItems, stays
    // selected.
    if (current < 0)
        current = m_family->findText(QFontInfo(QFont(QStringLiteral("Microsoft YaHei"))).family());
    if (current >= 0)
        m_family->setCurrentIndex(current);
}

void KsTitleWidget::triggerAction(int corner)
{
    qDebug() << "KsTitleWidget::triggerAction" << corner;
    // Corner 0 keeps the stored corner, so colour, text and font changes reuse it.
    if (corner != 0)
        m_corner = corner;
    // m_corner is updated before these early returns, so a corner picked while restoring or hidden
    // is still used by the next change sent.
    if (m_restoring)
        return;
    // Empty or non-numeric text gives size 0 here.
    const int fontSize = m_size->currentText().toInt();
    const QString fontName = m_family->currentText();
    if (!isVisible())
        return;
    // A default QRect has zero size, so moving it keeps only the corner point: corner 2 sends a
    // zero-size rectangle at (-50, 50). Outside 1 to 4 the rectangle stays at the origin.
    QRect rect;
    if (m_corner >= 1 && m_corner <= 4)
        rect.moveTopLeft(cornerPoint(m_corner));
    // With no action from the factory, nothing is sent.
    if (QAction *title = IKsActionFactory::getInstance()->getActionTitleChanged(
            m_text->toPlainText(), m_color, rect, fontSize, fontName))
        title->trigger();
}

void KsTitleWidget::showColorButtons(int selected)
{
    for (int i = 0; i < m_colors.size(); ++i) {
        // Button i gets picture color_<i+1>, or color_<i+1>_selected when it is the chosen one:
        // selected 2 marks the second button. Selected 0 marks none.
        m_colors.at(i)->setStyleSheet(
            borderImage(QStringLiteral("color_%1%2").arg(i + 1).arg(i + 1 == selected ? "_selected" : "")));
    }
}

void KsTitleWidget::applyTextStyle()
{
    // The box shows the text in the chosen colour. The sizes here are scaled for display only and
    // are independent of the title's font size.
    m_text->setStyleSheet(QStringLiteral("background-color:transparent;border:none;color:%1;font-family: Microsoft "
                                         "YaHei;font-size: %2px;padding:%3px 0 %3px %4px;")
                              .arg(m_colorName)
                              .arg(uiScaled(14))
                              .arg(uiScaled(8))
                              .arg(uiScaled(16)));
}

void KsTitleWidget::selectColor(int index)
{
    showColorButtons(index);
    // An index outside 1 to 5 unmarks every button but keeps the previous colour.
    if (index >= 1 && index <= 5) {
        m_colorName = QString::fromLatin1(kColors[index - 1].name);
        m_color = QColor(m_colorName);
    }
    applyTextStyle();
    triggerAction(0);
}

void KsTitleWidget::selectPosition(int corner)
{
    for (int i = 0; i < m_corners.size(); ++i) {
        const QString picture = QString::fromLatin1(kCorners[i].picture);
        // The chosen corner's button gets its _pressed picture; corner 0 leaves all four plain.
        m_corners.at(i)->setStyleSheet(borderImage(i + 1 == corner ? picture + "_pressed" : picture));
    }
    // Corner 0 leaves m_corner unchanged inside triggerAction, which is why onTitleRestore sets it
    // itself.
    triggerAction(corner);
}

void KsTitleWidget::cornerClicked(int corner, const char *usageName)
{
    // The usage record is queued before the corner changes; with no cloud instance, only the
    // corner changes.
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QString::fromLatin1(usageName), QJsonObject());
    selectPosition(corner);
}

void KsTitleWidget::on_m_teText_textChanged()
{
    const QString text = m_text->toPlainText();
    qDebug() << "KsTitleWidget::on_m_teText_textChanged" << text;
    // Longer text keeps its first kMaxChars characters. The cursor goes to the cap if it was past
    // it, otherwise one place back. Typing at position 40 of 100 characters leaves the cursor at
    // 41, which becomes 40. A paste that left it at 150 puts it at 100.
    if (text.size() > kMaxChars) {
        const int cursorPos = m_text->textCursor().position();
        // Replacing the text reports a change again, which then finds it short enough.
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(text.left(kMaxChars));
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(cursorPos > kMaxChars ? kMaxChars : std::max(0, cursorPos - 1));
        m_text->setTextCursor(cursor);
    }
    const int count = m_text->toPlainText().size();
    m_count->setText(QString::number(count));
    // The counter turns red exactly at the cap; after the cut above it can go no higher.
    m_count->setStyleSheet(count == kMaxChars ? QStringLiteral("color:#EB5656") : QStringLiteral("color:#999999"));
    triggerAction(0);
}

void KsTitleWidget::on_m_pbFFFFFF_clicked() { selectColor(1); }
void KsTitleWidget::on_m_pbFFBE00_clicked() { selectColor(2); }
void KsTitleWidget::on_m_pbFF0000_clicked() { selectColor(3); }
void KsTitleWidget::on_m_pb80D332_clicked() { selectColor(4); }
void KsTitleWidget::on_m_pb00B2F6_clicked() { selectColor(5); }
void KsTitleWidget::on_m_pbTL_clicked() { cornerClicked(1, "id_click_titlepos_tl"); }
void KsTitleWidget::on_m_pbTR_clicked() { cornerClicked(2, "id_click_titlepos_tr"); }
void KsTitleWidget::on_m_pbBL_clicked() { cornerClicked(3, "id_click_titlepos_bl"); }
void KsTitleWidget::on_m_pbBR_clicked() { cornerClicked(4, "id_click_titlepos_br"); }

void KsTitleWidget::on_m_cbFontSize_currentTextChanged(QString text)
{
    qDebug() << "KsTitleWidget::on_m_cbFontSize_currentTextChanged" << text;
    const int n = text.toInt();
    // n of 4 or less also catches empty and non-numeric text, which give 0. The limit is written
    // back into the editable box, and that new text comes back through this handler inside the
    // range, where it triggers the action. The tooltip shows the limit.
    if (n <= kMinFontSize - 1) {
        m_size->setCurrentText(QString::number(kMinFontSize));
        QToolTip::showText(m_size->mapToGlobal(QPoint(0, 0)) + QPoint(uiScaled(28), uiScaled(4)),
            tr("ID_MIN_FONTSIZE") + QString::number(kMinFontSize), m_size);
    } else if (n > kMaxFontSize) {
        m_size->setCurrentText(QString::number(kMaxFontSize));
        QToolTip::showText(m_size->mapToGlobal(QPoint(0, 0)) + QPoint(uiScaled(18), uiScaled(4)),
            tr("ID_MAX_FONTSIZE") + QString::number(kMaxFontSize), m_size);
    } else {
        triggerAction(0);
    }
}

void KsTitleWidget::on_m_cbFontType_currentTextChanged(QString text)
{
    qDebug() << "KsTitleWidget::on_m_cbFontType_currentTextChanged" << text;
    triggerAction(0);
}

void KsTitleWidget::reset()
{
    qDebug() << "KsTitleWidget::reset";
    // m_restoring stays set while the text, colour and corner return to their defaults, so none of
    // the handlers they fire sends an action, and nothing is sent afterwards either.
    m_restoring = true;
    m_text->clear();
    selectColor(1);
    selectPosition(4);
    m_restoring = false;
}

void KsTitleWidget::onTitleRestore(QString text, QString color, QRect rtTxt, int fontSize, QString fontName)
{
    qDebug() << "KsTitleWidget::onTitleRestore" << text << color << rtTxt << fontSize << fontName;
    // While m_restoring is set, each control change below runs its handler, but triggerAction
    // stops before sending; the one update is the command at the end.
    m_restoring = true;
    m_text->setPlainText(text);
    m_size->setCurrentText(QString::number(fontSize));
    // The family box is not editable, so a name missing from its list leaves the current family
    // selected.
    m_family->setCurrentText(fontName);

    int corner = 0;
    // The corner is the one whose point equals the restored rectangle's top left; no match gives
    // 0.
    for (int i = 0; i < 4; ++i) {
        if (rtTxt.topLeft() == kCorners[i].topLeft)
            corner = i + 1;
    }
    selectPosition(corner);
    // The controls show what was opened: no corner stays chosen when the title names none.
    m_corner = corner;

    int colorIndex = 0;
    // The comparison is exact and case-sensitive against the lower-case forms.
    for (int i = 0; i < 5; ++i) {
        if (color == QLatin1String(kColors[i].lower))
            colorIndex = i + 1;
    }
    // If the string neither matches a row nor parses as a colour, m_color keeps its previous
    // value, and that is what the command below receives.
    if (colorIndex > 0) {
        selectColor(colorIndex);
    } else if (QColor(color).isValid()) {
        // A colour of no button is kept as given, so the project keeps its own colour.
        m_colorName = color;
        m_color = QColor(color);
        showColorButtons(0);
        applyTextStyle();
    }
    m_restoring = false;

    IKsActionFactory *factory = IKsActionFactory::getInstance();
    // The command receives rtTxt and fontSize as restored, not as the controls show them, and
    // m_color as resolved above.
    IKsCommand *command = IKsCommondFactory::getInstance()->createCmdTitleChanged(
        factory->getProject(), text, m_color, rtTxt, fontSize, fontName);
    if (!command)
        return;
    command->execute();
    // The command is released here after it runs; when no command is created, the restored
    // controls are the only change.
    command->release();
}
