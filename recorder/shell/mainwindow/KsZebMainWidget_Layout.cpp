// The main window's widgets: the shadowed panel with its title bar and tool bar.
#include "KsZebMainWidget.h"

#include "KsLoginWidget.h"
#include "KsMainWindowScale.h"
#include "KsToolButton.h"
#include "KsZebMainWidgetPrivate.h"
#include "SoundWidget.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Appended to the style sheets of the title buttons and set on the login, record and sound
// widgets, so that their tooltips get this dark background and light text.
const char *const kToolTipStyle = "QToolTip{ background:#434343; color: #fcfcfc;}";
// Takes two arg() calls in order: %1 is the font size in pixels and %2 the text colour; the title
// and remind labels differ only in colour.
const char *const kTextStyle = "font-size:%1px; font-family:Microsoft YaHei; color:%2;";

// Builds one style sheet per button, with every %1 replaced by the same name. That name must be
// both the button's object name, so the selector matches, and the prefix of its four images. For
// example, "main_min_btn" shows main_min_btn_link.png normally and main_min_btn_hover.png on
// hover. The tooltip style is appended after the button rules.
QString titleButtonStyle(const QString &name)
{
    return QStringLiteral("QPushButton#%1{background-color: transparent; border-image: "
                          "url(:/img/images/main_widget/%1_link.png);}QPushButton#%1:disabled{ border-image: "
                          "url(:/img/images/main_widget/%1_disable.png);}QPushButton#%1:hover{ border-image: "
                          "url(:/img/images/main_widget/%1_hover.png);}QPushButton#%1:pressed{ border-image: "
                          "url(:/img/images/main_widget/%1_active.png);}")
               .arg(name)
        + QString::fromLatin1(kToolTipStyle);
}

// Returns a parentless column that the caller's layout adopts. The column is as tall as the
// 72-unit separatorC. The picture label sits at the top and the stretch below it takes the rest.
// For example, the short separator is 48 units tall, which leaves 24 units empty under it.
QWidget *separator(const QString &picture, int width, int labelHeight, double s)
{
    auto *column = new QWidget;
    column->setFixedSize(ksScaled(width, s), ksScaled(72, s));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(column);
    label->setFixedSize(ksScaled(width, s), ksScaled(labelHeight, s));
    label->setStyleSheet(QStringLiteral("border-image: url(:/img/images/main_widget/%1);").arg(picture));
    layout->addWidget(label);
    layout->addStretch();
    return column;
}

} // namespace

// The 576 by 182 design size minus the 10-unit margin on every side leaves 556 by 162 for the
// panel. That is exactly the 556-unit width of both bars and their heights of 35 plus 127. The
// margin is the room the drop shadow draws into.
void KsZebMainWidget::buildLayout()
{
    const double s = m_pData->m_scale;
    setFixedSize(ksScaled(576, s), ksScaled(182, s));

    auto *grid = new QGridLayout(this);
    const int margin = ksScaled(10, s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("mainPanel"));
    // With a zero offset the shadow spreads evenly on all four sides. Its blur radius equals the
    // grid margin, so it stays inside the window.
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(ksScaled(10, s));
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 255));
    panel->setGraphicsEffect(shadow);
    grid->addWidget(panel);

    // The title bar goes above the tool bar; their fixed sizes together fill the panel with no
    // spacing.
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(buildTitleBar());
    panelLayout->addWidget(buildToolBar());
}

// Returns a parentless bar for buildLayout's panel layout to adopt. It also creates the remind
// label, its timer and the login widget, and stores them in m_pData. onRecordBtnClicked,
// slotTimeOut and the source-selection slots use these, so this must run before any of them is
// called.
QWidget *KsZebMainWidget::buildTitleBar()
{
    const double s = m_pData->m_scale;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedSize(ksScaled(556, s), ksScaled(35, s));
    // A plain QWidget paints its style-sheet background only with this attribute set.
    bar->setAttribute(Qt::WA_StyledBackground);
    // Only the top corners are rounded; the tool bar rounds the bottom ones, so the two bars read
    // as one panel. The radius is 12 * s unrounded, for example 18px at scale 1.5.
    bar->setStyleSheet(
        QStringLiteral("background-color: #333333; border-top-left-radius: %1px;border-top-right-radius: "
                       "%1px;")
            .arg(12 * s));

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(ksScaled(10, s), 0, ksScaled(12, s), 0);
    layout->setSpacing(ksTruncated(10, s));

    auto *icon = new QLabel(bar);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setFixedSize(ksScaled(22, s), ksScaled(17, s));
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setStyleSheet(QStringLiteral(
        "QLabel#iconLabel{background-color: transparent; border-image: url(:/img/images/zeb_icon.png);}"));

    auto *title = new QLabel(QObject::tr("ID_TAVO_ZEB"), bar);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFocusPolicy(Qt::NoFocus);
    title->setStyleSheet(QString(kTextStyle).arg(ksScaled(12, s)).arg(QStringLiteral("#ffffff")));

    // Starts hidden. onRecordBtnClicked shows it and starts the timer; slotTimeOut or any source
    // selection hides it again.
    m_pData->m_pRemindLabel = new QLabel(QObject::tr("ID_CONNECT_RECT_VIDEO"), bar);
    m_pData->m_pRemindLabel->setObjectName(QStringLiteral("remindLabel"));
    m_pData->m_pRemindLabel->setFocusPolicy(Qt::NoFocus);
    m_pData->m_pRemindLabel->setStyleSheet(QString(kTextStyle).arg(ksScaled(12, s)).arg(QStringLiteral("#EB5656")));
    m_pData->m_pRemindLabel->hide();
    m_pData->m_pRemindTimer = new QTimer(this);
    m_pData->m_pRemindTimer->setObjectName(QStringLiteral("remindTimer"));
    // The timer repeats every 3000 ms, so slotTimeOut stops it itself after the first timeout.
    m_pData->m_pRemindTimer->setInterval(3000);
    connect(m_pData->m_pRemindTimer, &QTimer::timeout, this, &KsZebMainWidget::slotTimeOut);

    m_pData->m_pLoginWidget = new KsLoginWidget(s, bar);
    m_pData->m_pLoginWidget->setToolTip(QObject::tr("ID_LOGIN"));
    m_pData->m_pLoginWidget->setStyleSheet(QString::fromLatin1(kToolTipStyle));

    // Left to right: icon, title, free space, reminder, free space, login widget, then the four
    // buttons the loop below appends. Both stretches have the same factor, so the free width is
    // split equally around the reminder.
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addStretch(0);
    layout->addWidget(m_pData->m_pRemindLabel);
    layout->addStretch(0);
    layout->addWidget(m_pData->m_pLoginWidget);

    // Each entry is an object name that doubles as the image prefix, a translation key passed to
    // tr() at run time, and the member to call on click. Array order is the on-screen order after
    // the login widget.
    struct TitleButton
    {
        const char *name;
        const char *tip;
        void (KsZebMainWidget::*slot)();
    };
    const TitleButton buttons[] = {
        { "main_file_btn", "ID_MEDIA_LIST", &KsZebMainWidget::sigToOpenFolder },
        { "main_menu_btn", "ID_MENU", &KsZebMainWidget::onOpenMenu },
        { "main_min_btn", "ID_MINIMIZE", &KsZebMainWidget::onMinimizeWindow },
        { "main_close_btn", "ID_EXIT", &KsZebMainWidget::onCloseWindow },
    };
    for (const TitleButton &b : buttons) {
        auto *button = new QPushButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(ksScaled(16, s), ksScaled(16, s));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QObject::tr(b.tip));
        button->setStyleSheet(titleButtonStyle(QString::fromLatin1(b.name)));
        // Qt drops the clicked(bool) argument for these parameterless members. Connecting to
        // sigToOpenFolder re-emits the click as that signal.
        connect(button, &QPushButton::clicked, this, b.slot);
        layout->addWidget(button);
    }
    return bar;
}

// Returns a parentless bar. Every tool widget it creates is stored in m_pData, and its clicks are
// wired to the selection slots. updateCameraList and initAudioDevices are called only after the
// widgets they follow exist; moving either call earlier would run it before those widgets are
// created.
QWidget *KsZebMainWidget::buildToolBar()
{
    const double s = m_pData->m_scale;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setFixedSize(ksScaled(556, s), ksScaled(127, s));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background-color: #222222; border-bottom-left-radius: "
                                      "%1px;border-bottom-right-radius: %1px;")
                           .arg(ksScaled(12, s)));

    // Every one of the four tool buttons gets a 66-unit square button inside a 66 by 90 widget.
    const QSize toolButton(ksScaled(66, s), ksScaled(66, s));
    const QSize toolWidget(ksScaled(66, s), ksScaled(90, s));
    auto makeTool = [&](const char *name, const char *caption) {
        return new KsToolButton(QString::fromLatin1(name), QObject::tr(caption), toolButton, toolWidget, s, bar);
    };
    m_pData->m_pEditBtn = makeTool("video_edit", "ID_ZEB_EDIT");
    connect(m_pData->m_pEditBtn, &KsToolButton::sigBtnClicked, this, &KsZebMainWidget::sigOpenCuttingWindow);
    m_pData->m_pFullBtn = makeTool("full_screen", "ID_ZEB_FULL_SCREEN");
    // Full screen, area and camera are checkable and hold the chosen sources. The edit button is
    // not checkable and only forwards its click as sigOpenCuttingWindow.
    m_pData->m_pFullBtn->setCheckable(true);
    connect(m_pData->m_pFullBtn, &KsToolButton::sigBtnClicked, this, &KsZebMainWidget::onFullScreenRecordSlected);
    m_pData->m_pAreaBtn = makeTool("area", "ID_ZEB_AREA");
    m_pData->m_pAreaBtn->setCheckable(true);
    connect(m_pData->m_pAreaBtn, &KsToolButton::sigBtnClicked, this, &KsZebMainWidget::onAreaScreenRecordSlected);
    m_pData->m_pCameraBtn = makeTool("camera", "ID_ZEB_CAMERA");
    m_pData->m_pCameraBtn->setCheckable(true);
    connect(m_pData->m_pCameraBtn, &KsToolButton::sigBtnClicked, this, &KsZebMainWidget::onCameraSelected);

    // A child of the camera tool button, placed at (48, 26) and 14 units square, so it ends at 62
    // inside the 66-unit button. raise() keeps it above the tool button's own children.
    m_pData->m_pCameraListBtn = new QPushButton(m_pData->m_pCameraBtn);
    m_pData->m_pCameraListBtn->setObjectName(QStringLiteral("main_list_btn"));
    m_pData->m_pCameraListBtn->setGeometry(ksScaled(48, s), ksScaled(26, s), ksScaled(14, s), ksScaled(14, s));
    m_pData->m_pCameraListBtn->setFocusPolicy(Qt::NoFocus);
    // Unlike titleButtonStyle, the normal state uses the _active image and no tooltip style is
    // appended.
    m_pData->m_pCameraListBtn->setStyleSheet(
        QStringLiteral("QPushButton#%1{background-color: transparent; border-image: "
                       "url(:/img/images/main_widget/%1_active.png);}QPushButton#%1:disabled{ border-image: "
                       "url(:/img/images/main_widget/%1_disable.png);}QPushButton#%1:pressed{ border-image: "
                       "url(:/img/images/main_widget/%1_active.png);}QPushButton#%1:hover{ border-image: "
                       "url(:/img/images/main_widget/%1_hover.png);}")
            .arg(QStringLiteral("main_list_btn")));
    m_pData->m_pCameraListBtn->raise();
    connect(m_pData->m_pCameraListBtn, &QPushButton::clicked, this, &KsZebMainWidget::onCameraListBtnClicked);
    updateCameraList();

    // The record button is built directly because it is 68 units rather than the shared 66.
    m_pData->m_pRecordBtn = new KsToolButton(QStringLiteral("record_btn"), QObject::tr("ID_ZEB_RECORD"),
        QSize(ksScaled(68, s), ksScaled(68, s)), QSize(ksScaled(68, s), ksScaled(92, s)), s, bar);
    m_pData->m_pRecordBtn->button()->setToolTip(QObject::tr("ID_ZEB_RECORD"));
    m_pData->m_pRecordBtn->setStyleSheet(QString::fromLatin1(kToolTipStyle));
    // The lambda drops sigBtnClicked's arguments, because onRecordBtnClicked takes none.
    connect(m_pData->m_pRecordBtn, &KsToolButton::sigBtnClicked, this, [this] { onRecordBtnClicked(); });

    // Has no parent until addLayout below adopts it into the bar's layout.
    auto *soundColumn = new QVBoxLayout;
    soundColumn->setContentsMargins(0, 0, 0, 0);
    soundColumn->setSpacing(0);
    m_pData->m_pMicroPhoneWidget = new SoundWidget(QStringLiteral("microphone"), s, bar);
    m_pData->m_pMicroPhoneWidget->setToolTip(QObject::tr("ID_ZEB_MICROPHONE"));
    m_pData->m_pMicroPhoneWidget->setStyleSheet(QString::fromLatin1(kToolTipStyle));
    connect(m_pData->m_pMicroPhoneWidget, &SoundWidget::btnClicked, this, &KsZebMainWidget::onMicroPhoneBtnClicked);
    m_pData->m_pMicroPhoneListBtn = new QPushButton(m_pData->m_pMicroPhoneWidget);
    m_pData->m_pMicroPhoneListBtn->setObjectName(QStringLiteral("MicroPhoneListBtn"));
    // A child of the microphone widget at (22, 5), 14 units square, inside that widget's 36 by 34
    // area.
    m_pData->m_pMicroPhoneListBtn->setGeometry(ksScaled(22, s), ksScaled(5, s), ksScaled(14, s), ksScaled(14, s));
    m_pData->m_pMicroPhoneListBtn->setFocusPolicy(Qt::NoFocus);
    // Two arguments: %1 is the object name used in the selector, and %2 is the image prefix, so
    // this button reuses the camera list button's main_list_btn pictures.
    m_pData->m_pMicroPhoneListBtn->setStyleSheet(
        QStringLiteral("QPushButton#%1{background-color: transparent; border-image: "
                       "url(:/img/images/main_widget/%2_active.png);}QPushButton#%1:disabled{ border-image: "
                       "url(:/img/images/main_widget/%2_disable.png);}QPushButton#%1:pressed{ border-image: "
                       "url(:/img/images/main_widget/%2_active.png);}QPushButton#%1:hover{ border-image: "
                       "url(:/img/images/main_widget/%2_hover.png);}")
            .arg(QStringLiteral("MicroPhoneListBtn"), QStringLiteral("main_list_btn")));
    connect(m_pData->m_pMicroPhoneListBtn, &QPushButton::clicked, this, &KsZebMainWidget::onMicroPhoneListBtnClicked);
    m_pData->m_pAudioWidget = new SoundWidget(QStringLiteral("audio"), s, bar);
    m_pData->m_pAudioWidget->setToolTip(QObject::tr("ID_ZEB_TRUMPET"));
    m_pData->m_pAudioWidget->setStyleSheet(QString::fromLatin1(kToolTipStyle));
    connect(m_pData->m_pAudioWidget, &SoundWidget::btnClicked, this, &KsZebMainWidget::onAudioBtnClicked);
    soundColumn->addWidget(m_pData->m_pMicroPhoneWidget);
    soundColumn->addWidget(m_pData->m_pAudioWidget);
    // Must follow the creation of both sound widgets and the microphone list button, because it
    // sets their presence, device id and list-button state.
    initAudioDevices();

    // Unlike the separator() columns, whose picture covers only the top part, this picture fills
    // the whole 72-unit height.
    auto *separatorC = new QWidget(bar);
    separatorC->setFixedSize(ksScaled(4, s), ksScaled(72, s));
    separatorC->setAttribute(Qt::WA_StyledBackground);
    separatorC->setStyleSheet(QStringLiteral("border-image: url(:/img/images/main_widget/seperator_long.png);"));

    // The free width is shared in these proportions between the items.
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The factors are relative. They sum to 208, so the first gap gets 24/208 of the free width
    // and the last 16/208. Passing each one through ksScaled can shift these ratios slightly.
    auto stretch = [&](int factor) { layout->addStretch(ksScaled(factor, s)); };
    stretch(24);
    layout->addWidget(m_pData->m_pEditBtn);
    stretch(24);
    layout->addWidget(separator(QStringLiteral("seperator_short.png"), 4, 48, s));
    stretch(30);
    layout->addWidget(m_pData->m_pFullBtn);
    stretch(20);
    layout->addWidget(m_pData->m_pAreaBtn);
    stretch(18);
    layout->addWidget(separator(QStringLiteral("seperator_dots.png"), 5, 46, s));
    stretch(18);
    layout->addWidget(m_pData->m_pCameraBtn);
    stretch(20);
    layout->addWidget(separatorC);
    stretch(30);
    layout->addWidget(m_pData->m_pRecordBtn);
    stretch(8);
    layout->addLayout(soundColumn);
    stretch(16);
    return bar;
}
