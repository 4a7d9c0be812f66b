/*
 * Account control. An avatar button and a hidden name button both route clicks to onLogin.
 * setUserLoginResult records the login state, also as an application property, then swaps the
 * avatar image and shows the name sized to its text. While logged out, onLogin only emits
 * sigLoggedIn; while logged in, it pops up a one-entry menu whose action is onLogout. onLogout
 * asks the cloud instance to log out and, only on success, restores the logged-out look and emits
 * sigLoggedOut.
 */
#include "KsLoginWidget.h"

#include "IKsClound.h"
#include "KsWidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <cmath>

// Object name that the style sheets select on; avatarStyle writes the same name into its selector.
static const char *kAvatarObjectName = "main_usr_not_login";

// Each %1 is filled with the object name by arg(), so every state's image file name starts with
// it.
static const char *kLoginImages
    = "QPushButton#%1{background-color: transparent; border-image: url(:/images/file_av_login/%1_link.png);}"
      "QPushButton#%1:disabled{ border-image: url(:/images/file_av_login/%1_disable.png);}QPushButton#%1:pressed{ "
      "border-image: url(:/images/file_av_login/%1_active.png);}QPushButton#%1:hover{background-color: transparent; "
      "border-image: url(:/images/file_av_login/%1_hover.png);}";

static const char *kMainWidgetImages
    = "QPushButton#%1{background-color: transparent; border-image: url(:/img/images/main_widget/%1_link.png);}"
      "QPushButton#%1:disabled{ border-image: url(:/img/images/main_widget/%1_disable.png);}QPushButton#%1:pressed{ "
      "border-image: url(:/img/images/main_widget/%1_active.png);}QPushButton#%1:hover{background-color: "
      "transparent; border-image: url(:/img/images/main_widget/%1_hover.png);}";

// Placeholders %1 to %9 are filled by position in onLogin, all from px().
static const char *kMenuStyle
    = "QMenu{     padding:          %1px 0px %1px 0px;     background-color: #363636;     border:           0px "
      "solid gray;     border-radius:    %2px;     font-size:        %3px;     color:            #ffffff;     "
      "width:            %4px;     height:           %5px;}QMenu::item{     color:            #e4e4e4;     width:  "
      "          %7px;     height:           %8px;     padding:          %9px %6px %9px %6px;}QMenu::item:selected "
      "{     color:            #ffffff;     width:            %7px;     height:           %8px;     "
      "background-color: #434343}QMenu::item:disabled{     color:            #999999;}";

class KsLoginWidgetPrivate
{
public:
    explicit KsLoginWidgetPrivate(double s)
        : scale(s)
    {
        font.setFamily("Microsoft YaHei");
        // px() reads scale, which the initialiser list has already set before the body runs.
        font.setPixelSize(px(12));
    }

    // Scales a design size and rounds down. Base 12 at scale 1.25 gives 15; base 5 at scale 1.5
    // gives 7.
    int px(double base) const { return int(std::floor(base * scale)); }

    double scale;
    QFont font;
    QPushButton *avatar = nullptr;
    QPushButton *name = nullptr;
    // Decides whether a click logs in or offers logout. Set by setUserLoginResult and cleared only
    // by a successful onLogout.
    bool loggedIn = false;
};

KsLoginWidget::KsLoginWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsLoginWidgetPrivate(scale))
{
    Q_D(KsLoginWidget);
    qDebug() << "KsLoginWidget::KsLoginWidget";
    KsWidgetHelpers::initResources();
    setFont(d->font);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(d->px(4));

    d->avatar = new QPushButton(this);
    d->avatar->setFocusPolicy(Qt::NoFocus);
    d->avatar->setFixedSize(d->px(16), d->px(16));
    d->avatar->setObjectName(kAvatarObjectName);
    d->avatar->setStyleSheet(QString(kLoginImages).arg(kAvatarObjectName));
    connect(d->avatar, &QPushButton::clicked, this, &KsLoginWidget::onLogin);

    d->name = new QPushButton(this);
    d->name->setFocusPolicy(Qt::NoFocus);
    d->name->setStyleSheet(
        QString("font-size:%1px; font-family:Microsoft YaHei; color:#ffffff;background-color:transparent;")
            .arg(d->px(12)));
    // Stays hidden until setUserLoginResult reports a logged-in user.
    d->name->hide();
    connect(d->name, &QPushButton::clicked, this, &KsLoginWidget::onLogin);

    layout->addWidget(d->avatar);
    layout->addWidget(d->name);
}

KsLoginWidget::~KsLoginWidget()
{
    qDebug() << "KsLoginWidget::~KsLoginWidget";
}

QString KsLoginWidget::avatarStyle(const QString &path)
{
    // Inside a quoted CSS string only the backslash, the quote and line breaks are special.
    QString quoted;
    // A few spare characters cover the escapes added below.
    quoted.reserve(path.size() + 8);
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f')) {
            // A line break becomes a CSS hex escape ended by a space, so a newline turns into "\a
            // ".
            quoted += QString("\\%1 ").arg(c.unicode(), 0, 16);
            continue;
        }
        quoted += c;
    }
    // The selector must stay equal to kAvatarObjectName, or the picture is never applied to the
    // avatar.
    return QString("QPushButton#main_usr_not_login{background-color: transparent; border-image: url(\"%1\");}")
        .arg(quoted);
}

void KsLoginWidget::onLogin()
{
    Q_D(KsLoginWidget);
    if (!d->loggedIn) {
        emit sigLoggedIn();
        return;
    }

    // The sender is whichever button was clicked. When the slot is called directly there is no
    // sender, so the menu hangs under the avatar.
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        button = d->avatar;

    QMenu menu(this);
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    const int width = d->px(64);
    const int height = d->px(28);
    menu.setFixedSize(width, height);
    menu.setStyleSheet(KsWidgetHelpers::fillTemplate(kMenuStyle,
        { QString::number(d->px(5)), QString::number(d->px(4)), QString::number(d->px(12)), QString::number(width),
            QString::number(height), QString::number(d->px(10)), QString::number(d->px(44)), QString::number(d->px(16)),
            QString::number(d->px(2)) }));
    menu.addAction(QObject::tr("ID_LOGOUT"), this, &KsLoginWidget::onLogout);

    // Hangs centred below the clicked button.
    QRect r = button->rect();
    // Shifts the rectangle left by half the width difference and down to the button's bottom. A 16
    // px button and a 64 px menu give x = -24.
    r.moveTo(-((width - r.width()) / 2), r.bottom());
    // exec blocks until the menu closes; the menu is on the stack and is destroyed on return.
    menu.exec(button->mapToGlobal(r.topLeft()));
}

void KsLoginWidget::onLogout()
{
    Q_D(KsLoginWidget);
    IKsClound *cloud = IKsClound::getInstance();
    // With no cloud instance or a failed logout, nothing changes and the widget keeps showing the
    // user.
    if (!cloud || !cloud->logout())
        return;
    d->loggedIn = false;
    d->avatar->setStyleSheet(QString(kMainWidgetImages).arg(kAvatarObjectName));
    d->name->hide();
    emit sigLoggedOut();
}

void KsLoginWidget::setUserLoginResult(bool loggedin, QString name, QString path)
{
    Q_D(KsLoginWidget);
    // Publishes the state to the whole application as a dynamic property.
    qApp->setProperty("ID_USER_LOGIN", loggedin);
    d->loggedIn = loggedin;
    const QString style = loggedin ? avatarStyle(path) : QString(kMainWidgetImages).arg(kAvatarObjectName);
    qDebug() << "KsLoginWidget::setUserLoginResult" << style;
    d->avatar->setStyleSheet(style);

    d->name->setVisible(loggedin);
    // The name button is exactly as wide as the text in the widget's font; an empty name gives
    // width 0.
    d->name->setFixedWidth(QFontMetrics(d->font).horizontalAdvance(name));
    d->name->setText(name);
}
