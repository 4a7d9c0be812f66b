// The update window's looks: colour set, title bar and the ten pages.
#include "KsUpdateMainPage.h"

#include "KsDropShadow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Resource prefix that image(), newIcon, buildErrorRow and both movies join with a bare file name,
// which must include its extension: image("ID_MIN.png") gives ":/versionUpdate/images/ID_MIN.png".
const char *const kImages = ":/versionUpdate/images/";

QString image(const char *name)
{
    return QString(kImages) + name;
}

// Builds the sheet for one title button. arg fills %1 with the normal picture, %2 with the hover
// one, %3 with the pressed one and %4 with name. Every rule is scoped to QPushButton#name, so it
// only takes effect on a button whose object name equals name, as set in buildTitleBar.
QString titleButtonStyle(const QString &name, const QString &normal, const QString &hover, const QString &pressed)
{
    return QString("QPushButton#%4{    background-color: transparent;    image: url(%1);}QPushButton#%4:hover{    "
                   "background: transparent;    image: url(%2) ;}QPushButton#%4:pressed{    "
                   "background-color:transparent;    image: url(%3) ;}")
        .arg(normal, hover, pressed, name);
}

// newPage gives every stacked page this sheet.
const char *const kPageStyle = "QFrame{background-color:transparent;border:0px solid #dcdcdc;border-radius:2px}";
// applyTitleStyles fills this with the title colour when no background picture is shown. Only the
// top corners are rounded, to meet the white lower band, whose bottom corners are rounded.
const char *const kTitleBandStyle
    = "QFrame{background-color:%0;border-radius:0px; border-top-left-radius:4px;border-top-right-radius:4px}";
const char *const kTitleLabelStyle
    = "QLabel{border:0px;background-color:%0;font-family :Microsoft YaHei;font-size: %1px;color: #FFFFFF;}";

} // namespace

// Must run before initUI, because the button, progress, headline and tip sheets built here are
// read while the pages are built; otherwise the pages get empty sheets. Style "2" gives a fixed
// green set, "3" takes every colour from application properties, and any other value gives a fixed
// blue set. Only style "3" can make m_colorType something other than "1", so only it can select
// the light title buttons in applyTitleButtonStyles.
void KsUpdateMainPage::initStyle()
{
    const QString style = qApp->property("style").toString();
    if (style == "2") {
        m_colorType = "1";
        m_titleColor = m_btnColor = "#00B266";
        m_btnHoverColor = m_btnPressedColor = "#009F5B";
    } else if (style == "3") {
        m_colorType = qApp->property("colorType").toString();
        m_titleColor = qApp->property("defaultColor").toString();
        m_btnColor = qApp->property("btnDefaultColor").toString();
        // Hover and pressed read the same property here, so a pressed button looks the same as a
        // hovered one.
        m_btnHoverColor = m_btnPressedColor = qApp->property("btnHoverColor").toString();
    } else {
        m_colorType = "1";
        m_titleColor = m_btnColor = "#1890FF";
        m_btnHoverColor = "#2F9BFF";
        m_btnPressedColor = "#2089E9";
    }
    // Read for every style, but only applyTitleStyles uses it, as the title band's picture when
    // m_bTitlePicture is set.
    m_backPicture = qApp->property("backPicAddr").toString();

    // Each single-value arg fills the lowest marker left, so the first fills %1 (corner radius)
    // and the second %2 (font size). The three-string arg then fills %3, %4 and %5 with the
    // normal, hover and pressed colours.
    m_primaryStyle = QString("QToolButton{background-color:%3;border: 0px ;border-radius: %1px;font-family: Microsoft "
                             "YaHei;font-size: %2px;color:#FFFFFF;}QToolButton:hover{background-color:%4;border: "
                             "0px;border-radius: %1px;font-family: Microsoft YaHei;font-size: "
                             "%2px;color:#FFFFFF;}QToolButton:pressed{background-color:%5;font-family: Microsoft "
                             "YaHei;font-size: %2px;color:#FFFFFF;}")
                         .arg(px(4))
                         .arg(px(14))
                         .arg(m_btnColor, m_btnHoverColor, m_btnPressedColor);
    // An outlined white button. On hover its border and text take %3, the hover colour. When
    // pressed it fills with %4, the pressed colour, and its text turns white.
    m_secondaryStyle
        = QString("QToolButton{background-color:#FFFFFF;border: 1px solid #d9d9d9;border-radius: %1px;font-family: "
                  "Microsoft YaHei;font-size: %2px;color:#666666;}QToolButton:hover{background-color:#FFFFFF;border: "
                  "1px solid %3;border-radius: %1px;font-family: Microsoft YaHei;font-size: "
                  "%2px;color:%3;}QToolButton:pressed{background-color:%4;font-family: Microsoft YaHei;font-size: "
                  "%2px;color:#FFFFFF;}")
              .arg(px(4))
              .arg(px(14))
              .arg(m_btnHoverColor, m_btnPressedColor);
    // %1 appears twice, and a single arg replaces every occurrence of the lowest marker, so one
    // call sets both radii; the second arg sets the chunk colour.
    const QString progress = "QProgressBar{border-radius:%1px;background-color:#e4e4e4;}QProgressBar::chunk{"
                             "background-color:#e4e4e4;border-radius:%1px;background:%2;}";
    m_progressStyle = progress.arg(fs(6)).arg(m_btnColor);
    // The same bar with a red chunk, for a failed download.
    m_progressFailedStyle = progress.arg(fs(6)).arg("#F1453B");
    m_headlineStyle = QString("QLabel{border:0px;background-color:transparent;font-family :Microsoft YaHei;font-size: "
                              "%1px;color: #FFFFFF;}")
                          .arg(fs(20));
    m_tipStyle = QString("QLabel{border:0px;background-color:transparent;font-family :Microsoft YaHei;font-size: "
                         "%1px;color: #D0E8FF;}")
                     .arg(fs(14));
    m_minLightStyle
        = titleButtonStyle("minBtn", image("ID_MIN.png"), image("ID_MIN_HOVER.png"), image("ID_MIN_PRESS.png"));
    m_closeLightStyle
        = titleButtonStyle("closeBtn", image("ID_CLOSE.png"), image("ID_CLOSE_HOVER.png"), image("ID_CLOSE_PRESS.png"));
    m_minDarkStyle = titleButtonStyle(
        "minBtn", image("ID_MIN_DARK.png"), image("ID_MIN_DARK_HOVER.png"), image("ID_MIN_DARK_PRESS.png"));
    m_closeDarkStyle = titleButtonStyle(
        "closeBtn", image("ID_CLOSE_DARK.png"), image("ID_CLOSE_HOVER.png"), image("ID_CLOSE_PRESS.png"));
    // One picture serves all three states, so a disabled close button shows no change on hover or
    // press.
    const QString disabled = image("ID_CLOSE_ENABLE.png");
    m_closeDisabledStyle = titleButtonStyle("closeBtn", disabled, disabled, disabled);
}

// Builds the frameless window once; a second call returns at once, so no widget or layout is added
// twice. newPage appends, so each page's stack index comes from the call order below: 0
// downloading, 1 searching, 2 installing, 3 update failed, 4 success, 5 newest, 6 new version
// found, 7 download failed with retry, 8 network error, 9 system time. Reordering these calls
// changes every index.
void KsUpdateMainPage::initUI()
{
    if (m_uiBuilt)
        return;
    m_uiBuilt = true;
    setWindowTitle(QObject::tr("ID_VERSION_UPDATA"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The translucent background lets the margin around backgroundFrame show the drop shadow
    // instead of an opaque window fill.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(px(540), px(380));
    // When there is no primary screen an empty QRect is used, so geometry() is never called
    // through a null pointer.
    const QRect screen0 = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // Centres the window on that screen. For example, a 1920x1080 screen at the origin has its
    // centre at (959,539), so a 540x380 window lands at (689,349).
    move(screen0.center().x() - width() / 2, screen0.center().y() - height() / 2);

    auto *background = new QFrame(this);
    background->setObjectName("backgroundFrame");
    background->setGeometry(px(4), px(4), width() - px(8), height() - px(8));
    background->setStyleSheet("QFrame{background-color:transparent;border-radius:4px}");
    // Offset 0, #DADADA, blur 8, drawn beneath the frame from a picture made once.
    new KsDropShadow(background->geometry(), 4, QColor("#DADADA"), 8, this);
    // The shadow widget is created after the frame, so as the later sibling it would be painted
    // over it; raise() puts the frame back on top.
    background->raise();
    auto *bands = new QVBoxLayout(background);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    m_titleBand = new QFrame(background);
    m_titleBand->setObjectName("titleBand");
    // The title band gets the background height minus px(120) and the lower band exactly px(120).
    // With zero spacing, the two fill the frame.
    m_titleBand->setFixedSize(background->width(), background->height() - px(120));
    auto *lowerBand = new QFrame(background);
    lowerBand->setObjectName("lowerBand");
    lowerBand->setFixedHeight(px(120));
    lowerBand->setStyleSheet("QFrame{background-color:#FFFFFF;border-radius:0px;border-bottom-left-radius:4px;"
                             "border-bottom-right-radius:4px}");
    bands->addWidget(m_titleBand);
    bands->addWidget(lowerBand);

    // This layout stacks the title bar and the page stack on top of the bands. The bands live in
    // backgroundFrame, which is placed by its own geometry and is not in this layout.
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(px(4), px(4), px(4), px(4));
    windowLayout->setSpacing(0);
    windowLayout->addSpacing(px(10));
    buildTitleBar(windowLayout);
    windowLayout->addSpacing(px(10));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("pageStack");
    // The stack takes the window height minus px(20), for the two px(10) spacings around the title
    // bar, and minus a further px(32). Its width equals backgroundFrame's, and newPage sizes every
    // page the same way.
    m_stack->setFixedHeight(height() - px(20) - px(32));
    m_stack->setFixedWidth(width() - px(8));
    buildDownloadingPage();
    buildSearchingPage();
    buildInstallingPage();
    // The notice pages differ only in icon, icon size, text key, buttons and button spacing. A
    // page with one button uses spacing 0, since there is nothing to separate.
    addNoticePage("ID_FAIL.png", 84, "ID_SOFTWARE_UPDATE_FAIL", 10, { newClosingButton("ID_DO_NEXTTIME", true) }, 0);
    addNoticePage("ID_SUCCESS.png", 72, "ID_SOFTWARE_UPDATE_SUCCESS", 10, { newClosingButton("ID_FINISHED", true) }, 0);
    buildNewestPage();
    buildFindNewPage();
    // The retry button is made with newButton, not newClosingButton, because it starts the
    // download instead of closing. It shares page 7 with a secondary next-time button, px(20)
    // apart.
    QToolButton *retry = newButton("ID_TRY_DOWNLOAD", true, 108);
    connect(retry, &QToolButton::clicked, this, &KsUpdateMainPage::slotClickedDownloadNow);
    addNoticePage(
        "ID_FAIL.png", 72, "ID_DOWNLOAD_FAIL", 10, { retry, newClosingButton("ID_DO_NEXTTIME", false, 108) }, 20);
    addNoticePage("ID_FAIL.png", 72, "ID_INTER_NETWORK_ERROR", 10, { newClosingButton("ID_KNOWN", true) }, 0);
    addNoticePage("ID_FAIL.png", 72, "ID_ADJUST_SYSTEM_TIME", 10, { newClosingButton("ID_KNOWN", true) }, 0);
    windowLayout->addWidget(m_stack);
    // The title sheets are applied after all the pages are built, when m_titleLabel, m_titleBand
    // and both title buttons exist.
    applyTitleStyles();
    applyTitleButtonStyles();
}

// The row holds a zero-weight stretch, the icon, the title label, then the min and close buttons
// at the right. The title label has stretch factor 1, so it takes all free width. The object names
// minBtn and closeBtn must match the selectors made by titleButtonStyle, or those sheets have no
// effect.
void KsUpdateMainPage::buildTitleBar(QVBoxLayout *windowLayout)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(px(10), 0, px(4), 0);
    row->setSpacing(px(4));
    row->addStretch(0);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName("iconLabel");
    m_iconLabel->setFixedSize(px(22), px(22));
    row->addWidget(m_iconLabel);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName("titleLabel");
    m_titleLabel->setFixedHeight(px(20));
    m_titleLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    row->addWidget(m_titleLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(px(2));
    m_minBtn = new QPushButton(this);
    m_minBtn->setObjectName("minBtn");
    m_minBtn->setFixedSize(px(24), px(24));
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setObjectName("closeBtn");
    m_closeBtn->setFixedSize(px(24), px(24));
    buttons->addWidget(m_minBtn);
    buttons->addWidget(m_closeBtn);
    row->addLayout(buttons);
    connect(m_minBtn, &QPushButton::clicked, this, &KsUpdateMainPage::slotClickedMin);
    connect(m_closeBtn, &QPushButton::clicked, this, &KsUpdateMainPage::slotClickedCloseBtn);
    windowLayout->addLayout(row);
}

// Each page is parented to m_stack and appended to it, so its index equals the number of pages
// made before it. Its size matches the stack's fixed size.
QFrame *KsUpdateMainPage::newPage()
{
    auto *page = new QFrame(m_stack);
    page->setFixedSize(width() - px(8), height() - px(20) - px(32));
    page->setStyleSheet(kPageStyle);
    m_stack->addWidget(page);
    return page;
}

// setScaledContents stretches the picture to fill the square, whatever the picture's own size.
// transparent picks a plain transparent sheet; otherwise the label gets the headline sheet.
QLabel *KsUpdateMainPage::newIcon(const QString &picture, int size, bool transparent)
{
    auto *icon = new QLabel;
    icon->setFixedSize(px(size), px(size));
    icon->setScaledContents(true);
    icon->setAlignment(Qt::AlignVCenter);
    icon->setPixmap(QPixmap(QString(kImages) + picture));
    icon->setStyleSheet(transparent ? QString("background-color:transparent") : m_headlineStyle);
    return icon;
}

QLabel *KsUpdateMainPage::newHeadline(const QString &key, int height)
{
    // The text is the translation of key; if no translation is loaded, tr returns the key itself,
    // such as "ID_KNOWN".
    auto *label = new QLabel(QObject::tr(key.toUtf8().constData()));
    label->setFixedHeight(px(height));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(m_headlineStyle);
    return label;
}

QToolButton *KsUpdateMainPage::newButton(const QString &key, bool primary, int width)
{
    auto *button = new QToolButton;
    // The key doubles as the object name, so buttons made from the same key, such as the several
    // ID_DO_NEXTTIME buttons, share one name.
    button->setObjectName(key);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(QObject::tr(key.toUtf8().constData()));
    button->setFixedSize(px(width), px(32));
    // Both sheets come from initStyle: primary gives the filled coloured button, otherwise the
    // outlined white one.
    button->setStyleSheet(primary ? m_primaryStyle : m_secondaryStyle);
    return button;
}

// Every button made here closes the window through slotClickedCloseBtn, in addition to anything
// the caller connects.
QToolButton *KsUpdateMainPage::newClosingButton(const QString &key, bool primary, int width)
{
    QToolButton *button = newButton(key, primary, width);
    connect(button, &QToolButton::clicked, this, &KsUpdateMainPage::slotClickedCloseBtn);
    return button;
}

// Used by the notice, searching, newest and new-version pages. It has no side margins, px(20) on
// top and px(48) below, so a button row placed after a stretch sits px(48) above the page bottom.
QVBoxLayout *KsUpdateMainPage::standardLayout(QFrame *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, px(20), 0, px(48));
    layout->setSpacing(0);
    return layout;
}

// Equal stretches on both sides keep the widget at its own width and centre it horizontally.
void KsUpdateMainPage::addCentred(QVBoxLayout *layout, QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    layout->addLayout(row);
}

// Buttons appear left to right in list order, spacing apart. An empty list leaves just the two
// stretches.
void KsUpdateMainPage::addButtonRow(QVBoxLayout *layout, QList<QToolButton *> buttons, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(spacing));
    row->addStretch();
    for (QToolButton *button : buttons)
        row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
}

// Pages 3, 4, 7, 8 and 9: an icon, one headline and the buttons.
void KsUpdateMainPage::addNoticePage(const QString &picture, int iconSize, const QString &key, int spacingAround,
    QList<QToolButton *> buttons, int buttonSpacing)
{
    QFrame *page = newPage();
    QVBoxLayout *layout = standardLayout(page);
    addCentred(layout, newIcon(picture, iconSize, false));
    layout->addSpacing(px(spacingAround));
    addCentred(layout, newHeadline(key, 30));
    layout->addSpacing(px(spacingAround));
    // This stretch takes the free height, pushing the button row down to the bottom margin while
    // the icon and headline stay at the top; spacingAround is applied both above and below the
    // headline.
    layout->addStretch();
    addButtonRow(layout, buttons, buttonSpacing);
}

// Page 0. The leading stretch pushes the text row, the bar and the error row down to the px(48)
// bottom margin. The error row starts hidden, so until it is shown the bar is the lowest item.
void KsUpdateMainPage::buildDownloadingPage()
{
    m_downloadPage = newPage();
    auto *layout = new QVBoxLayout(m_downloadPage);
    layout->setContentsMargins(0, px(20), 0, px(48));
    layout->setSpacing(0);
    layout->addStretch();

    auto *row1 = new QHBoxLayout;
    row1->setContentsMargins(px(30), 0, 0, 0);
    row1->setSpacing(px(8));
    m_downloadText = new QLabel;
    m_downloadText->setObjectName("downloadTextLabel");
    m_downloadText->setFixedHeight(px(30));
    m_downloadText->setStyleSheet(QString("QLabel{border:0px;background-color:#ffffff;font-family :Microsoft "
                                          "YaHei;font-size: %1px;color: #999999;}")
                                      .arg(fs(14)));
    // Starts at "0%" to match the bar's starting value below.
    m_percentLabel = new QLabel("0%");
    m_percentLabel->setObjectName("percentLabel");
    m_percentLabel->setFixedSize(px(50), px(17));
    m_percentLabel->setStyleSheet(QString("QLabel{border:0px; background-color:#ffffff;font-family :Microsoft "
                                          "YaHei;font-size: %1px;color: %2;}")
                                      .arg(fs(18))
                                      .arg(m_btnColor));
    row1->addWidget(m_downloadText);
    row1->addWidget(m_percentLabel);
    row1->addStretch();
    layout->addLayout(row1);
    layout->addSpacing(px(10));

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setFixedSize(px(476), px(12));
    m_progressBar->setTextVisible(false);
    // A range of 0 to 100 starting at 0 matches the "0%" text of m_percentLabel.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setStyleSheet(m_progressStyle);
    addCentred(layout, m_progressBar);
    m_errorRow = buildErrorRow();
    m_errorRow->hide();
    layout->addWidget(m_errorRow);
}

// Builds one row: an error icon, the message, a retry link and a next-time link, with a stretch
// pushing the next-time link to the far right. Retry restarts the download through
// slotClickedDownloadNow; next time closes the window like the other next-time buttons.
QWidget *KsUpdateMainPage::buildErrorRow()
{
    auto *row = new QWidget;
    row->setObjectName("errorRow");
    row->setFixedSize(width() - px(8), px(30));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(px(30), 0, px(30), 0);
    layout->setSpacing(px(10));
    auto *icon = new QLabel;
    icon->setFixedSize(px(12), px(12));
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QString(kImages) + "ID_ERROR.png"));
    auto *text = new QLabel(QObject::tr("ID_DOWNLOAD_FAIL"));
    text->setObjectName("errorText");
    m_errorText = text;
    text->setFixedHeight(px(20));
    text->setStyleSheet(QString("QLabel{border:0px;background-color:#ffffff;font-family :Microsoft YaHei;font-size: "
                                "%1px;color: #555555;}")
                            .arg(fs(12)));
    const QString linkStyle = QString("QPushButton{border:0px;background-color:transparent;font-family :Microsoft "
                                      "YaHei;font-size: %1px;color: %2;}")
                                  .arg(fs(12))
                                  .arg(m_btnColor);
    auto *retry = new QPushButton(QObject::tr("ID_RETRY_AGAIN"));
    retry->setObjectName("ID_RETRY_AGAIN");
    auto *later = new QPushButton(QObject::tr("ID_DO_NEXTTIME"));
    // This object name differs from the text key, unlike newButton, so it does not clash with the
    // ID_DO_NEXTTIME buttons.
    later->setObjectName("ID_DO_NEXTTIME_LINK");
    for (QPushButton *link : { retry, later }) {
        link->setFixedSize(px(50), px(20));
        link->setStyleSheet(linkStyle);
    }
    connect(retry, &QPushButton::clicked, this, &KsUpdateMainPage::slotClickedDownloadNow);
    connect(later, &QPushButton::clicked, this, &KsUpdateMainPage::slotClickedCloseBtn);
    layout->addWidget(icon);
    layout->addWidget(text);
    layout->addWidget(retry);
    layout->addStretch();
    layout->addWidget(later);
    return row;
}

// Page 1. The movie is parented to the window, not the label, so it lives as long as the window,
// and it is scaled to the same px(54) square as its label. m_searchTip starts empty. The ID_KNOWN
// button here minimises through slotClickedMin instead of closing.
void KsUpdateMainPage::buildSearchingPage()
{
    QFrame *page = newPage();
    QVBoxLayout *layout = standardLayout(page);
    auto *animation = new QLabel;
    animation->setFixedSize(px(54), px(54));
    animation->setStyleSheet("background-color:transparent");
    m_searchMovie = new QMovie(QString(kImages) + "ID_SEARNING_WAIT.gif", QByteArray(), this);
    m_searchMovie->setScaledSize(QSize(px(54), px(54)));
    animation->setMovie(m_searchMovie);
    addCentred(layout, animation);
    layout->addSpacing(px(10));
    addCentred(layout, newHeadline("ID_VERSION_SEARCHING", 33));
    m_searchTip = new QLabel;
    m_searchTip->setObjectName("searchTipLabel");
    m_searchTip->setFixedHeight(px(20));
    m_searchTip->setAlignment(Qt::AlignCenter);
    m_searchTip->setStyleSheet(m_tipStyle);
    addCentred(layout, m_searchTip);
    layout->addStretch();
    QToolButton *known = newButton("ID_KNOWN", true);
    connect(known, &QToolButton::clicked, this, &KsUpdateMainPage::slotClickedMin);
    addButtonRow(layout, { known }, 0);
}

// Page 2. Stretches above and below the row centre the small animation and m_installingLabel
// vertically. The top margin is 0, unlike standardLayout.
void KsUpdateMainPage::buildInstallingPage()
{
    QFrame *page = newPage();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, px(48));
    layout->setSpacing(0);
    layout->addStretch();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(6));
    auto *animation = new QLabel;
    animation->setFixedSize(px(15), px(15));
    m_installMovie = new QMovie(QString(kImages) + "ID_INTALLING_WAIT.gif", QByteArray(), this);
    m_installMovie->setScaledSize(QSize(px(15), px(15)));
    animation->setMovie(m_installMovie);
    m_installingLabel = new QLabel;
    m_installingLabel->setObjectName("installingLabel");
    m_installingLabel->setFixedHeight(px(28));
    m_installingLabel->setStyleSheet(QString("QLabel{border:0px;background-color:transparent;font-family :Microsoft "
                                             "YaHei;font-size: %1px;color: #999999;}")
                                         .arg(fs(16)));
    row->addStretch();
    row->addWidget(animation);
    row->addWidget(m_installingLabel);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

// Page 5: a success icon on a transparent sheet, a headline, a tip, and a single closing ID_KNOWN
// button.
void KsUpdateMainPage::buildNewestPage()
{
    QFrame *page = newPage();
    QVBoxLayout *layout = standardLayout(page);
    addCentred(layout, newIcon("ID_SUCCESS.png", 72, true));
    layout->addSpacing(px(10));
    addCentred(layout, newHeadline("ID_SOFTWARE_ISNEWEST", 33));
    m_newestTip = new QLabel(QObject::tr("ID_SOFTWARE_ISNEWEST_TIP"));
    m_newestTip->setObjectName("newestTipLabel");
    m_newestTip->setFixedHeight(px(20));
    m_newestTip->setAlignment(Qt::AlignCenter);
    m_newestTip->setStyleSheet(m_tipStyle);
    addCentred(layout, m_newestTip);
    layout->addStretch();
    addButtonRow(layout, { newClosingButton("ID_KNOWN", true) }, 0);
}

// Page 6. The new-version label follows the headline, and the current-version label follows its
// caption; stretches centre each pair, and both value labels start empty. The buttons are next
// time (secondary, left) and update now (primary, right), px(20) apart; update now starts the
// download.
void KsUpdateMainPage::buildFindNewPage()
{
    QFrame *page = newPage();
    QVBoxLayout *layout = standardLayout(page);
    addCentred(layout, newIcon("ID_WARNING.png", 84, true));
    layout->addSpacing(px(10));

    auto *headRow = new QHBoxLayout;
    headRow->setSpacing(px(5));
    headRow->addStretch();
    headRow->addWidget(newHeadline("ID_SOFTWARE_FINDNEW", 33));
    m_newVersionLabel = new QLabel;
    m_newVersionLabel->setObjectName("newVersionLabel");
    m_newVersionLabel->setStyleSheet(m_headlineStyle);
    headRow->addWidget(m_newVersionLabel);
    headRow->addStretch();
    layout->addLayout(headRow);

    auto *currentRow = new QHBoxLayout;
    currentRow->setSpacing(px(5));
    currentRow->addStretch();
    auto *current = new QLabel(QObject::tr("ID_SOFTWARE_CURRENT"));
    current->setFixedHeight(px(20));
    current->setStyleSheet(m_tipStyle);
    currentRow->addWidget(current);
    m_currentVersionLabel = new QLabel;
    m_currentVersionLabel->setObjectName("currentVersionLabel");
    m_currentVersionLabel->setStyleSheet(m_tipStyle);
    currentRow->addWidget(m_currentVersionLabel);
    currentRow->addStretch();
    layout->addLayout(currentRow);
    layout->addStretch();

    QToolButton *now = newButton("ID_UPDATE_NOW", true);
    connect(now, &QToolButton::clicked, this, &KsUpdateMainPage::slotClickedDownloadNow);
    addButtonRow(layout, { newClosingButton("ID_DO_NEXTTIME", false), now }, 20);
}

// m_colorType "2" picks the light picture set, and any other value the dark one. initStyle sets
// "1" for every style except "3", so only style "3" with colorType "2" gives the light set.
void KsUpdateMainPage::applyTitleButtonStyles()
{
    const bool light = m_colorType == "2";
    m_minBtn->setStyleSheet(light ? m_minLightStyle : m_minDarkStyle);
    m_closeBtn->setStyleSheet(light ? m_closeLightStyle : m_closeDarkStyle);
}

void KsUpdateMainPage::applyTitleStyles()
{
    // With a background picture, the band draws m_backPicture as its border-image, and the title
    // text takes the title colour on a transparent label. Otherwise the band is filled with the
    // title colour and the text is white.
    if (m_bTitlePicture) {
        m_titleLabel->setStyleSheet(QString("QLabel{border:0px;background-color:transparent;font-family :Microsoft "
                                            "YaHei;font-size: %1px;color: %2;}")
                                        .arg(fs(16))
                                        .arg(m_titleColor));
        m_titleBand->setStyleSheet(QString(
            "QFrame{border-image:url(%0);border-radius:0px; border-top-left-radius:4px;border-top-right-radius:4px}")
                                       .arg(m_backPicture));
    } else {
        m_titleLabel->setStyleSheet(QString(kTitleLabelStyle).arg(m_titleColor).arg(fs(16)));
        m_titleBand->setStyleSheet(QString(kTitleBandStyle).arg(m_titleColor));
    }
}

// Does nothing before initUI, when the widgets it touches do not exist yet, or when the mode is
// unchanged. Picture mode hides the icon and title text, leaving only the band picture.
void KsUpdateMainPage::setTitlePicture(bool picture)
{
    if (!m_uiBuilt || picture == m_bTitlePicture)
        return;
    m_bTitlePicture = picture;
    applyTitleButtonStyles();
    m_iconLabel->setVisible(!picture);
    m_titleLabel->setVisible(!picture);
    applyTitleStyles();
}

// Ignored before initUI. The button sheets are reapplied first, so re-enabling drops the disabled
// close picture. Disabling then replaces only the close button's sheet and leaves the min button
// unchanged.
void KsUpdateMainPage::setCloseEnabled(bool enabled)
{
    if (!m_uiBuilt)
        return;
    m_closeBtn->setEnabled(enabled);
    applyTitleButtonStyles();
    if (enabled)
        applyTitleStyles();
    else
        m_closeBtn->setStyleSheet(m_closeDisabledStyle);
}
