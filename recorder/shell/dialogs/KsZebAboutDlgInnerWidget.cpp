#include "KsZebAboutDlgInnerWidget.h"

#include "KsDialogsResources.h"
#include "KsPromptToast.h"
#include "KsUpdaterLaunch.h"
#include "TavoProcess.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QSettings *openVersionIni(QObject *owner)
{
    // The settings object is parented to owner and reads the file as UTF-8.
    auto *ini = new QSettings(QCoreApplication::applicationDirPath() + "/version.ini", QSettings::IniFormat, owner);
    ini->setIniCodec("UTF-8");
    return ini;
}

// A key of group "versionInformation", tried as written and then in lower case.
QString versionValue(QSettings &ini, const QString &key)
{
    // Example for "Period": it tries versionInformation/Period, then versioninformation/period.
    // The result is empty when neither is set.
    QString value = ini.value("versionInformation/" + key).toString();
    if (value.isEmpty())
        value = ini.value("versioninformation/" + key.toLower()).toString();
    return value;
}

} // namespace

class KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate
{
public:
    KsZebAboutDlgInnerWidgetPrivate(KsZebAboutDlgInnerWidget *q, double scale)
        : q_ptr(q)
        , s(scale)
    { }

    QString tr(const char *key) const { return KsZebAboutDlgInnerWidget::tr(key); }
    // Scales a base size and truncates it to whole pixels.
    int px(double base) const { return int(base * s); }
    void setupUi(bool checkEnabled);
    QLabel *centredLabel(QVBoxLayout *column, const QString &text, int width, int height, const QString &style);
    QPushButton *link(const QString &text);
    void openPage(const char *path);
    void slotCheckUpdate();

    KsZebAboutDlgInnerWidget *q_ptr;
    double s;
    QPushButton *checkButton = nullptr;
};

QLabel *KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::centredLabel(
    QVBoxLayout *column, const QString &text, int width, int height, const QString &style)
{
    auto *label = new QLabel(text, q_ptr);
    // Width and height are base sizes, scaled here, and the label is centred in the column.
    label->setFixedSize(px(width), px(height));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    column->addWidget(label, 0, Qt::AlignHCenter);
    return label;
}

QPushButton *KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::link(const QString &text)
{
    auto *button = new QPushButton(text, q_ptr);
    button->setFixedHeight(px(20));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString("QPushButton{background:transparent;font-family: Microsoft YaHei;border:none;"
                                  "font-size: %1px;text-decoration:underline;color: #455FFA; }")
                              .arg(12 * s));
    return button;
}

void KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::setupUi(bool checkEnabled)
{
    // The settings are read once and then deleted, so nothing stays open for the widget's
    // lifetime.
    QSettings *ini = openVersionIni(q_ptr);
    const QString version = versionValue(*ini, "version");
    QString period = versionValue(*ini, "Period");
    if (period.isEmpty())
        period = "2020";
    delete ini;

    auto *outer = new QVBoxLayout(q_ptr);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *center = new QWidget(q_ptr);
    center->setObjectName("centerWidget");
    center->setAttribute(Qt::WA_StyledBackground);
    center->setStyleSheet(QString("QWidget#centerWidget{border-bottom-left-radius: %1px;border-bottom-right-radius: "
                                  "%1px;background-color: #2c2c2c; }")
                              .arg(12 * s));
    outer->addWidget(center);

    auto *column = new QVBoxLayout(center);
    column->setContentsMargins(0, 0, 0, px(6));
    column->setSpacing(0);

    auto *line = new QWidget(center);
    line->setFixedHeight(int(s));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet("background-color: #000000;");
    column->addWidget(line);
    // addStretch takes a stretch factor, so these px values share out the spare height in
    // proportion rather than fixing pixel gaps.
    column->addStretch(px(55));

    auto *icon = new QLabel(center);
    icon->setFixedSize(px(103), px(80));
    icon->setStyleSheet("background-color: #2c2c2c; border-image: url(:/img/images/other/zeb_icon_about.png);");
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addStretch(px(10));

    centredLabel(column, tr("ID_TAVO_ZEB_1"), 200, 24,
        QString("QLabel{background-color: transparent; font-size:%1px; font-family:Microsoft YaHei;color:#999999;}")
            .arg(16 * s));
    column->addStretch(px(4));
    QLabel *versionLabel = centredLabel(column, version, 200, 25,
        QString("QLabel{background-color: transparent;font-size:%1px; font-family:Microsoft YaHei; color:#999999;}")
            .arg(12 * s));
    versionLabel->setObjectName("versionLabel");
    column->addStretch(px(60));

    checkButton = new QPushButton(tr("ID_CHECK_UPDATE"), center);
    checkButton->setObjectName("checkUpdateButton");
    checkButton->setFixedSize(px(90), px(32));
    checkButton->setFocusPolicy(Qt::NoFocus);
    // Whether updates can be checked is decided by the caller; a disabled button takes the grey
    // disabled style.
    checkButton->setEnabled(checkEnabled);
    checkButton->setStyleSheet(
        QString("QPushButton{background-color: #61cee4;border: 0px solid #d9d9d9; border-radius: %1px;font-size:%2px; "
                "font-family:Microsoft YaHei;color: #ffffff;}QPushButton:disabled{border: 1px solid "
                "#d9d9d9;background-color: #f5f5f5;color: #b7b7b7;}")
            .arg(4 * s)
            .arg(px(14)));
    // The clicked flag is ignored; the public slot logs and then forwards to the private
    // slotCheckUpdate.
    QObject::connect(checkButton, &QPushButton::clicked, q_ptr, [this](bool) { q_ptr->slotCheckUpdate(); });
    column->addWidget(checkButton, 0, Qt::AlignHCenter);
    column->addStretch(px(24));
    column->addStretch(px(6));
    column->addSpacing(px(33));

    auto *links = new QHBoxLayout;
    QPushButton *agreement = link(tr("ID_PROTO_U"));
    agreement->setObjectName("agreementLink");
    QPushButton *privacy = link(tr("ID_PRIVACY_U"));
    privacy->setObjectName("privacyLink");
    QObject::connect(agreement, &QPushButton::clicked, q_ptr, &KsZebAboutDlgInnerWidget::slotProtoBtnClicked);
    QObject::connect(privacy, &QPushButton::clicked, q_ptr, &KsZebAboutDlgInnerWidget::slotPrivacyBtnClicked);
    links->addStretch();
    links->addWidget(agreement);
    links->addSpacing(px(24));
    links->addWidget(privacy);
    links->addStretch();
    column->addLayout(links);
    column->addSpacing(px(6));

    auto *notice = new QLabel(center);
    notice->setObjectName("noticeLabel");
    notice->setStyleSheet(
        QString("background-color: transparent;font-size:%1px; font-family:Microsoft YaHei;color:#8c8c8c;")
            .arg(12 * s));
    notice->setText(QString("%1 %2").arg(tr("ID_COMPANY_INFO_1"), tr("ID_COMPANY_INFO_2"))
        + " Copyright <font>&#169;</font> " + period);
    column->addWidget(notice, 0, Qt::AlignHCenter);
    column->addStretch(px(16));
}

void KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::openPage(const char *path)
{
    const QUrl url = KsZebAboutDlgInnerWidget::makerPage(path);
    // An invalid URL means version.ini gave no usable host; that is logged and nothing is opened.
    if (!url.isValid()) {
        qWarning() << "KsZebAboutDlgInnerWidget::openPage"
                   << "version.ini names no site for" << path;
        return;
    }
    if (!TavoProcess::instance()->openUrl(url))
        qWarning() << "KsZebAboutDlgInnerWidget::openPage"
                   << "cannot open" << url;
}

void KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::slotCheckUpdate()
{
    // When the updater starts, sigCancel is emitted so the dialog closes; otherwise a top-level
    // toast reports the network error.
    if (startUpdater(true)) {
        qDebug() << "KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidgetPrivate::slotCheckUpdate"
                 << "need exit";
        emit q_ptr->sigCancel();
        return;
    }
    auto *toast = new KsPromptToast(tr("ID_NETWORK_CONNECT_ERROR_MESS"), 3, 14, s, false);
    toast->setObjectName("updateFailedPrompt");
    toast->setFixedSize(px(310), px(70));
    toast->showCentered();
}

KsZebAboutDlgInnerWidget::KsZebAboutDlgInnerWidget(const bool &checkEnabled, const double &scale, QWidget *parent)
    : KsPromptDlgShellInnerWidget(parent)
    , d_ptr(new KsZebAboutDlgInnerWidgetPrivate(this, scale))
{
    // Resources are registered before setupUi, because the icon's style sheet loads its picture
    // from them.
    ksInitDialogsResources();
    d_ptr->setupUi(checkEnabled);
}

KsZebAboutDlgInnerWidget::~KsZebAboutDlgInnerWidget()
{
    qDebug() << "KsZebAboutDlgInnerWidget::~KsZebAboutDlgInnerWidget";
}

QUrl KsZebAboutDlgInnerWidget::makerPage(const QString &path)
{
    QSettings ini(QCoreApplication::applicationDirPath() + "/version.ini", QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // The pages' own site when the installation names one, else the main cloud host's site.
    QString site = versionValue(ini, "agreementHost");
    if (site.isEmpty())
        site = versionValue(ini, "cloudHost");
    const QUrl base = QUrl::fromUserInput(site);
    // No site, or a site without a host, gives an empty, invalid QUrl, which openPage reports.
    if (site.isEmpty() || base.host().isEmpty())
        return QUrl();
    QUrl page;
    page.setScheme("https");
    page.setHost(base.host());
    page.setPort(base.port());
    page.setPath(path);
    return page;
}

void KsZebAboutDlgInnerWidget::slotCheckUpdate()
{
    qDebug() << "KsZebAboutDlgInnerWidget::slotCheckUpdate";
    d_func()->slotCheckUpdate();
}

void KsZebAboutDlgInnerWidget::slotProtoBtnClicked()
{
    d_func()->openPage("/agreement/agreement.html");
}

void KsZebAboutDlgInnerWidget::slotPrivacyBtnClicked()
{
    d_func()->openPage("/agreement/privacy.html");
}
