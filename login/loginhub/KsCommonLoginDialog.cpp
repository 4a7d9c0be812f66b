/*
 * Builds and runs the main login dialog: a left panel, a title strip of tabs, and a stack of
 * right-hand pages, plus pages handed in by the caller. Settings decide which page ids exist. Each
 * page is made once, in a fixed order, and laid out together with the others. showPage hides every
 * page, drops its connections, then shows and connects only the requested one. Tab clicks arrive
 * through sltLoginSheet, which maps a tab's object name to a page number, and the title strip also
 * drags the window. Closing stops the scan-code timer and hands the camera and face pages back to
 * the face plug-in once.
 */
#include "KsCommonLoginDialog.h"

#include "IKsFacehub.h"
#include "KsCloudOperator.h"
#include "KsCodeLoginPage.h"
#include "KsCommonLoginLeftPage.h"
#include "KsCommonLoginPage.h"
#include "KsCommonLoginRightPageTitle.h"
#include "KsLoginTimings.h"
#include "KsLoginWidgetStyle.h"
#include "KsMakeUpanForLogin.h"
#include "KsOrganizationLoginPage.h"
#include "KsRegisterMoreInfoPage.h"
#include "KsRegisterMoreInfoWidget.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "KsUpanAutoLogin.h"
#include "RetrievePasswordConfirmPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Page backgrounds are white with rounded corners; the profile variant uses square corners
// instead.
const char *const pageStyle = "QWidget{background-color:#ffffff;border-radius:5px;}";
const char *const variantStyle = "QWidget{background-color:#ffffff;border-radius:0px;}";

// Settings come from JSON through the host: an object may arrive as such, as a map or as text.
QJsonObject jsonObjectOf(const QVariant &value)
{
    // A string that is not a JSON object, or a value of any other type, gives an empty object, so
    // every flag read from it is false.
    if (value.userType() == QMetaType::QJsonObject)
        return value.toJsonObject();
    if (value.userType() == QMetaType::QVariantMap)
        return QJsonObject::fromVariantMap(value.toMap());
    if (value.userType() == QMetaType::QString)
        return QJsonDocument::fromJson(value.toString().toUtf8()).object();
    return QJsonObject();
}

// Reads object[group][key] as a bool. A missing group or key, or a value that is not a bool, reads
// as false.
bool settingsBool(const QJsonObject &object, const char *group, const char *key)
{
    return object.value(QLatin1String(group)).toObject().value(QLatin1String(key)).toBool();
}

} // namespace

// Sets the window flags, size and centre position, removes the base frame's blur and wires the
// dialog's own request signals to its slots. No page is built until initWidget runs.
KsCommonLoginDialog::KsCommonLoginDialog(
    double scale, QList<QWidget *> extraPages, IKsFacehub *facehub, QWidget *parent)
    : KsLoginBaseDialog(parent, true)
    , m_scale(scale)
    , m_extraPages(extraPages)
    , m_facehub(facehub)
{
    // Dragged by its title strip only.
    setMovable(false);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    // Captions are taken once here, in the same order as the pages, for the title strip's extra
    // tabs. A null page keeps its slot with an empty caption, so the tab indices stay aligned with
    // m_extraPages.
    for (QWidget *page : qAsConst(m_extraPages))
        m_extraCaptions << (page ? page->windowTitle() : QString());

    // At twice the size and above the frame keeps 5 base pixels less, so it fits a 1080p screen.
    if (m_scale >= 2)
        setFixedSize(KsLoginWidgetStyle::px(805, m_scale), KsLoginWidgetStyle::px(549, m_scale));
    else
        setFixedSize(KsLoginWidgetStyle::px(810, m_scale), KsLoginWidgetStyle::px(554, m_scale));

    // Centred on the first screen's geometry. For example, a 1920x1080 screen and an 810x554
    // dialog put it at (555, 263).
    const QRect screen = QGuiApplication::screens().first()->geometry();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    // The dialog draws its own shadow (paintEvent). The base frame's blur effect would stand
    // under the pages as a sibling, and on a compositing X server the pages' own updates then
    // never reach the screen (blank fields and buttons until the pointer passes over them).
    if (m_background)
        m_background->setGraphicsEffect(nullptr);
    m_shadow = nullptr;

    // The operator exists before connectOperator wires its results to the dialog.
    m_operator = new KsCloudOperator(this);
    connectOperator();
    // These signals are emitted on the dialog itself, and each one is looped back to the matching
    // slot here.
    connect(this, &KsCommonLoginDialog::sigInfoMain, this, &KsCommonLoginDialog::sltInfoMain);
    connect(this, &KsCommonLoginDialog::sigCodeLoginInfoMain, this, &KsCommonLoginDialog::sltCodeLoginInfoMain);
    connect(this, &KsCommonLoginDialog::sglStartCodeLogin, this, &KsCommonLoginDialog::sltStartCodeLogin);
    connect(this, &KsCommonLoginDialog::sigDoReg, this, &KsCommonLoginDialog::sltDoReg);
    connect(this, &KsCommonLoginDialog::sglmodfiypassword, this, &KsCommonLoginDialog::sltmodfiypassword);
}

KsCommonLoginDialog::~KsCommonLoginDialog()
{
    // A dialog deleted without being closed (its parent went first) still gives the camera and
    // the face pages back.
    releaseFacePages();
    releaseBindPage(true);
}

// Order matters: the switches are read before the page ids are chosen, and the ids before the
// pages are built, because getPage builds only ids listed in m_pageIds. The final signal reports
// the window as open.
void KsCommonLoginDialog::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    readSwitches(settings);
    setNcActivateHandling(m_supportShake);
    // The new flags replace the constructor's and add the system menu, minimise and maximise
    // hints.
    if (settings.value(QStringLiteral("supportTaskBarHide")).toBool()) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    }
    fillPageIds();
    buildPagesAndLayout();
    emit sglLoginWindowState(true);
}

// The plain keys give the defaults. extendParam, when present, overrides the shake and profile
// flags, and tabSetting overrides the tab switches, so a group that is present but lacks a field
// turns that switch off. Face login can be turned on only through tabSetting.
void KsCommonLoginDialog::readSwitches(const QMap<QString, QVariant> &settings)
{
    m_supportShake = settings.value(QStringLiteral("supportShake")).toBool();
    m_inputMoreInfoAfterLogin = settings.value(QStringLiteral("inputMoreInfoAfterLogin")).toBool();
    m_showUpanAutoLogin = settings.value(QStringLiteral("showUpanAutoLogin")).toBool();
    m_showOrganizationLogin = settings.value(QStringLiteral("showOrganizationLogin")).toBool();
    m_faceLogin = false;

    if (settings.contains(QStringLiteral("extendParam"))) {
        const QJsonObject extend = jsonObjectOf(settings.value(QStringLiteral("extendParam")));
        m_supportShake = extend.value(QStringLiteral("supportShake")).toBool();
        m_inputMoreInfoAfterLogin = extend.value(QStringLiteral("inputMoreInfoAfterLogin")).toBool();
    }
    if (settings.contains(QStringLiteral("tabSetting"))) {
        const QJsonObject tabs = jsonObjectOf(settings.value(QStringLiteral("tabSetting")));
        m_showUpanAutoLogin = settingsBool(tabs, "upanLogin", "show");
        m_showOrganizationLogin = settingsBool(tabs, "organizationLogin", "show");
        // Only a type of InnerOrganization picks the inner form when page 8 opens; any other
        // value, or none, picks the outer form.
        m_organizationTabType
            = tabs.value(QStringLiteral("organizationLogin")).toObject().value(QStringLiteral("type")).toString();
        m_faceLogin = settingsBool(tabs, "faceLogin", "show");
    }
}

// The seven base ids always exist. The others are added by their switches, and getPage refuses any
// id not listed here.
void KsCommonLoginDialog::fillPageIds()
{
    m_pageIds = QStringList { QStringLiteral("ID_MAIN_LEFT_PAGE"), QStringLiteral("ID_MAIN_RIGHT_PAGE_TITLE"),
        QStringLiteral("ID_MAIN_COMMON_LOGIN"), QStringLiteral("ID_MAIN_CODE_LOGIN"), QStringLiteral("ID_MAIN_REG"),
        QStringLiteral("ID_MAIN_FIND"), QStringLiteral("ID_MAIN_FIND_SP") };
    if (m_inputMoreInfoAfterLogin) {
        // The profile page has two implementations. The widget variant is used only when appname
        // equals the one name compared here.
        m_moreInfoVariant = m_settings.value(QStringLiteral("appname")).toString() == QLatin1String("Stremora");
        m_pageIds << QStringLiteral("ID_MAIN_REG_MOREINFO");
    }
    if (m_showUpanAutoLogin)
        m_pageIds << QStringLiteral("ID_MAIN_UPAN_LOGIN") << QStringLiteral("ID_MAIN_MAKE_UPAN");
    if (m_showOrganizationLogin)
        m_pageIds << QStringLiteral("ID_MAIN_ORGANIZATION_LOGIN");
    if (m_faceLogin) {
        // Before the face pages exist, the camera state is stored as an application property;
        // without a face plug-in it is false.
        qApp->setProperty("brenuCameraDeviceState", m_facehub ? m_facehub->isBrenuCameraDeviceWork() : false);
        m_pageIds << QStringLiteral("ID_MAIN_FACE_LOGIN") << QStringLiteral("ID_MAIN_FACE_REG");
    }
}

QWidget *KsCommonLoginDialog::getPage(const QString &pageId)
{
    if (!m_pageIds.contains(pageId))
        return nullptr;
    return createPage(pageId);
}

// Each branch builds its page at most once and returns the cached pointer afterwards. Most stack
// pages are hidden right after they are created, and showPage decides which one appears.
QWidget *KsCommonLoginDialog::createPage(const QString &id)
{
    if (id == QLatin1String("ID_MAIN_LEFT_PAGE"))
        return createLeftPage();
    if (id == QLatin1String("ID_MAIN_RIGHT_PAGE_TITLE"))
        return createTitleStrip();
    if (id == QLatin1String("ID_MAIN_COMMON_LOGIN")) {
        if (!m_accountPage) {
            m_accountPage = new KsCommonLoginPage(m_scale, this);
            createStackPage(m_accountPage, 500, 472, pageStyle);
            // Connected when created; hideAllPages and showPageContent later switch this
            // connection off and on.
            connectPage(m_accountPage, true);
            m_accountPage->initWidget(m_settings);
        }
        return m_accountPage;
    }
    if (id == QLatin1String("ID_MAIN_CODE_LOGIN")) {
        if (!m_codePage) {
            m_codePage = new KsCodeLoginPage(m_scale, this);
            createStackPage(m_codePage, 500, 472, pageStyle);
            connectPage(m_codePage, true);
            m_codePage->initWidget(m_settings);
            m_codePage->hide();
        }
        return m_codePage;
    }
    if (id == QLatin1String("ID_MAIN_REG_MOREINFO")) {
        // The profile slot holds one of two types, chosen by m_moreInfoVariant, and only the
        // chosen one is ever built.
        QWidget *existing = m_moreInfoVariant ? static_cast<QWidget *>(m_moreInfoWidget) : m_moreInfoPage;
        if (existing)
            return existing;
        QWidget *page = nullptr;
        if (m_moreInfoVariant)
            page = m_moreInfoWidget = new KsRegisterMoreInfoWidget(m_scale, this);
        else
            page = m_moreInfoPage = new KsRegisterMoreInfoPage(m_scale, this);
        createStackPage(page, 500, 512, m_moreInfoVariant ? variantStyle : pageStyle);
        connectProfilePage(page);
        page->hide();
        return page;
    }
    if (id == QLatin1String("ID_MAIN_REG")) {
        if (!m_registerPage) {
            m_registerPage = new KsRegisterPage(m_scale, this);
            createStackPage(m_registerPage, 500, 472, pageStyle);
            m_registerPage->initWidget(m_settings);
            m_registerPage->hide();
        }
        return m_registerPage;
    }
    if (id == QLatin1String("ID_MAIN_FIND")) {
        if (!m_retrievePage) {
            m_retrievePage = new KsRetrievePasswordPage(m_scale, this);
            createStackPage(m_retrievePage, 500, 472, pageStyle);
            m_retrievePage->initWidget(m_settings);
            m_retrievePage->hide();
        }
        return m_retrievePage;
    }
    if (id == QLatin1String("ID_MAIN_FIND_SP")) {
        if (!m_retrieveConfirmPage) {
            m_retrieveConfirmPage = new RetrievePasswordConfirmPage(m_scale, this);
            createStackPage(m_retrieveConfirmPage, 500, 472, pageStyle);
            m_retrieveConfirmPage->initWidget(m_settings);
            m_retrieveConfirmPage->hide();
        }
        return m_retrieveConfirmPage;
    }
    if (id == QLatin1String("ID_MAIN_UPAN_LOGIN")) {
        if (!m_upanLoginPage) {
            m_upanLoginPage = new KsUpanAutoLogin(m_scale, this);
            createStackPage(m_upanLoginPage, 500, 472, pageStyle);
            connectUpanLoginPage();
            m_upanLoginPage->hide();
            // Removed again by the filter's own destructor, when the page goes with the dialog.
            qApp->installNativeEventFilter(m_upanLoginPage);
        }
        return m_upanLoginPage;
    }
    if (id == QLatin1String("ID_MAIN_MAKE_UPAN")) {
        if (!m_makeUpanPage) {
            m_makeUpanPage = new KsMakeUpanForLogin(m_scale, this);
            createStackPage(m_makeUpanPage, 500, 512, pageStyle);
            m_makeUpanPage->hide();
        }
        return m_makeUpanPage;
    }
    if (id == QLatin1String("ID_MAIN_ORGANIZATION_LOGIN")) {
        if (!m_organizationPage) {
            m_organizationPage = new KsOrganizationLoginPage(m_scale, this);
            createStackPage(m_organizationPage, 500, 512, pageStyle);
        }
        return m_organizationPage;
    }
    // Face pages come from the plug-in. Without a plug-in, or when it returns null, the page stays
    // absent, and showPage(9) or showPage(10) then shows nothing.
    if (id == QLatin1String("ID_MAIN_FACE_LOGIN")) {
        if (!m_faceLoginPage && m_facehub)
            m_faceLoginPage = m_facehub->createFaceLoginPage(m_settings, this);
        return m_faceLoginPage;
    }
    if (id == QLatin1String("ID_MAIN_FACE_REG")) {
        if (!m_faceRegPage && m_facehub)
            m_faceRegPage = m_facehub->createFaceRegPage(m_settings, this);
        return m_faceRegPage;
    }
    // An unknown id gives null; getPage has already let through only listed ids.
    return nullptr;
}

QWidget *KsCommonLoginDialog::createLeftPage()
{
    if (!m_leftPage) {
        m_leftPage = new KsCommonLoginLeftPage(m_scale, this);
        // 300 base pixels wide; with the 500-pixel right side this fills the 800-pixel frame.
        m_leftPage->setFixedSize(KsLoginWidgetStyle::px(300, m_scale), KsLoginWidgetStyle::px(544, m_scale));
        connectLeftPage();
        m_leftPage->initWidget(m_settings);
        m_leftPage->sltContentVisible(true);
    }
    return m_leftPage;
}

QWidget *KsCommonLoginDialog::createTitleStrip()
{
    if (!m_titleStrip) {
        m_titleStrip = new KsCommonLoginRightPageTitle(m_scale, m_extraCaptions, this);
        m_titleStrip->setFixedSize(KsLoginWidgetStyle::px(500, m_scale), KsLoginWidgetStyle::px(72, m_scale));
        connectTitleStrip();
        m_titleStrip->initWidget(m_settings);
        // Starts the strip on tab 0 by emitting the strip's own signal for it.
        emit m_titleStrip->sigChangeParams(QStringLiteral("contentIndex"), QStringLiteral("0"));
        // The dialog filters the strip's mouse events so the window can be dragged by it; see
        // eventFilter.
        m_titleStrip->installEventFilter(this);
    }
    return m_titleStrip;
}

// The size is given in base pixels and scaled by px, and the style string is applied as it is. The
// page is returned for chaining.
QWidget *KsCommonLoginDialog::createStackPage(QWidget *page, int width, int height, const QString &style)
{
    page->setFixedSize(KsLoginWidgetStyle::px(width, m_scale), KsLoginWidgetStyle::px(height, m_scale));
    page->setStyleSheet(style);
    return page;
}

void KsCommonLoginDialog::buildPagesAndLayout()
{
    // The left panel and title strip come first, then the stack pages in page-number order. Ids
    // missing from m_pageIds are skipped inside getPage.
    static const char *const order[]
        = { "ID_MAIN_LEFT_PAGE", "ID_MAIN_RIGHT_PAGE_TITLE", "ID_MAIN_COMMON_LOGIN", "ID_MAIN_CODE_LOGIN",
              "ID_MAIN_REG", "ID_MAIN_FIND", "ID_MAIN_FIND_SP", "ID_MAIN_REG_MOREINFO", "ID_MAIN_UPAN_LOGIN",
              "ID_MAIN_MAKE_UPAN", "ID_MAIN_ORGANIZATION_LOGIN", "ID_MAIN_FACE_LOGIN", "ID_MAIN_FACE_REG" };
    for (const char *id : order)
        getPage(QLatin1String(id));

    auto *stack = new QVBoxLayout;
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);
    QWidget *profile = m_moreInfoVariant ? static_cast<QWidget *>(m_moreInfoWidget) : m_moreInfoPage;
    // A hidden widget takes no space in a box layout, so the visible page fills the stack wherever
    // it sits in this list. Null pages are left out below.
    QList<QWidget *> pages { m_accountPage, m_codePage, profile, m_registerPage, m_retrievePage,
        m_retrieveConfirmPage };
    if (m_upanLoginPage)
        pages << m_upanLoginPage << m_makeUpanPage;
    // QPointer::data gives null for a face page that the plug-in has already deleted.
    pages << m_organizationPage << m_faceLoginPage.data() << m_faceRegPage.data();
    pages << m_extraPages;
    for (QWidget *page : qAsConst(pages)) {
        if (page)
            stack->addWidget(page);
    }

    // Page 0 is chosen before the frame exists. The pages are already children of the dialog, so
    // this only sets visibility and connections.
    showPage(0);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->setContentsMargins(0, 0, 0, 0);
    if (m_titleStrip)
        right->addWidget(m_titleStrip);
    right->addLayout(stack);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->setContentsMargins(0, 0, 0, 0);
    if (m_leftPage)
        left->addWidget(m_leftPage);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left);
    row->addLayout(right);

    m_frame = new QFrame(this);
    // The frame sits 5 pixels in from the dialog edge, leaving room around it for the painted
    // shadow; below scale 2 the dialog is 810x554 against an 800x544 frame.
    m_frame->setGeometry(5, 5, KsLoginWidgetStyle::px(800, m_scale), KsLoginWidgetStyle::px(544, m_scale));
    m_frame->setStyleSheet(QStringLiteral("QFrame{background-color:transparent;}"));
    m_frame->setLayout(row);

    // The user lists are requested only after a delay, once the layout exists. The timer is bound
    // to the dialog, so the lambda never runs after the dialog is gone.
    QTimer::singleShot(KsLoginTimings::userQueryDelayMs(), this, [this] {
        emit sglQueryQuckLoginUser();
        emit sglQueryLoginUser();
    });
    // Painting is enabled later still; until then paintEvent draws nothing.
    QTimer::singleShot(KsLoginTimings::paintDelayMs(), this, &KsCommonLoginDialog::sltpaintEvent);
}

// Hides every page and drops its connections first, then shows the requested one. If that page is
// missing, nothing shows on the right and neither the strip nor the left panel is told. On success
// the strip gets the page number and the left panel gets -1.
void KsCommonLoginDialog::showPage(int pageNumber)
{
    hideAllPages();
    if (!showPageContent(pageNumber))
        return;
    if (m_titleStrip)
        emit m_titleStrip->sigChangeParams(QStringLiteral("contentIndex"), QString::number(pageNumber));
    if (m_leftPage)
        emit m_leftPage->sigChangeParams(QStringLiteral("contentIndex"), QStringLiteral("-1"));
}

// Pages that have their own setPageVisible use it instead of hide. The profile and USB-login pages
// are only hidden here, and their connections are left as they are.
void KsCommonLoginDialog::hideAllPages()
{
    if (m_accountPage) {
        m_accountPage->setPageVisible(false);
        connectPage(m_accountPage, false);
    }
    if (m_codePage) {
        m_codePage->hide();
        connectPage(m_codePage, false);
    }
    if (m_registerPage) {
        m_registerPage->setPageVisible(false);
        connectPage(m_registerPage, false);
    }
    if (m_retrievePage) {
        m_retrievePage->hide();
        connectPage(m_retrievePage, false);
    }
    if (m_retrieveConfirmPage) {
        m_retrieveConfirmPage->setPageVisible(false);
        connectPage(m_retrieveConfirmPage, false);
    }
    for (QWidget *page : { static_cast<QWidget *>(m_moreInfoPage), static_cast<QWidget *>(m_moreInfoWidget),
             static_cast<QWidget *>(m_upanLoginPage) }) {
        if (page)
            page->hide();
    }
    for (QWidget *page : { static_cast<QWidget *>(m_makeUpanPage), static_cast<QWidget *>(m_organizationPage) }) {
        if (page) {
            page->hide();
            connectPage(page, false);
        }
    }
    if (m_faceLoginPage) {
        connectPage(m_faceLoginPage, false);
        m_faceLoginPage->hide();
        // The face login page is also disabled; case 9 enables it again only after a delay.
        m_faceLoginPage->setEnabled(false);
    }
    if (m_faceRegPage) {
        connectPage(m_faceRegPage, false);
        m_faceRegPage->hide();
    }
    for (QWidget *page : qAsConst(m_extraPages)) {
        if (page)
            page->hide();
    }
}

// Numbers 0 to 10 are the built-in pages, and 11 and up index m_extraPages. The result is false
// only for a missing built-in page or a negative number. For example, with two extra pages, 12
// shows the second one, while 13 shows nothing yet still returns true.
bool KsCommonLoginDialog::showPageContent(int pageNumber)
{
    switch (pageNumber) {
    case 0:
        connectPage(m_accountPage, true);
        setLeftContentVisible(true);
        if (m_accountPage)
            m_accountPage->setPageVisible(true);
        return true;
    case 1:
        // The page is connected before checkNetworkStatus runs, so whatever it emits goes out with
        // the page's connections in place.
        connectPage(m_codePage, true);
        if (m_accountPage)
            m_accountPage->hide();
        if (m_codePage)
            m_codePage->show();
        setLeftContentVisible(false);
        if (m_codePage)
            m_codePage->checkNetworkStatus(QStringLiteral("GeneratorLoginCode"));
        return true;
    case 2:
        connectPage(m_registerPage, true);
        if (m_registerPage)
            m_registerPage->setPageVisible(true);
        setLeftContentVisible(false);
        return true;
    case 3:
        connectPage(m_retrievePage, true);
        if (m_retrievePage)
            m_retrievePage->show();
        setLeftContentVisible(false);
        return true;
    case 4:
        connectPage(m_retrieveConfirmPage, true);
        if (m_retrieveConfirmPage)
            m_retrieveConfirmPage->setPageVisible(true);
        setLeftContentVisible(false);
        return true;
    case 5: {
        QWidget *profile = m_moreInfoVariant ? static_cast<QWidget *>(m_moreInfoWidget) : m_moreInfoPage;
        if (!profile)
            return false;
        // The profile page gets a copy of the settings plus the user fields the dialog holds, and
        // the school name fills both the current and the default key.
        QMap<QString, QVariant> settings = m_settings;
        settings.insert(QStringLiteral("realName"), m_realName);
        settings.insert(QStringLiteral("subjectName"), m_subject);
        settings.insert(QStringLiteral("gradeName"), m_grade);
        settings.insert(QStringLiteral("schoolName"), m_schoolName);
        settings.insert(QStringLiteral("defaultSchoolName"), m_schoolName);
        settings.insert(QStringLiteral("uid"), m_uid);
        if (m_moreInfoVariant)
            m_moreInfoWidget->initWidget(settings);
        else
            m_moreInfoPage->initWidget(settings);
        // Subjects are requested again each time the profile page opens.
        m_operator->getAllSubjects();
        profile->show();
        setLeftContentVisible(false);
        return true;
    }
    case 6:
        if (!m_upanLoginPage)
            return false;
        // The USB-login page is re-initialised, and its drive list refreshed, on every visit.
        m_upanLoginPage->initWidget(m_settings);
        m_upanLoginPage->show();
        setLeftContentVisible(false);
        m_upanLoginPage->refreshUDiskList();
        return true;
    case 7:
        if (!m_makeUpanPage)
            return false;
        connectPage(m_makeUpanPage, true);
        m_makeUpanPage->initWidget(m_settings);
        m_makeUpanPage->show();
        setLeftContentVisible(false);
        return true;
    case 8:
        if (!m_organizationPage)
            return false;
        connectPage(m_organizationPage, true);
        if (m_organizationTabType == QLatin1String("InnerOrganization"))
            m_organizationPage->initInnerOrganizationWidget(m_settings);
        else
            m_organizationPage->initOutOrganizationWidget(m_settings);
        m_organizationPage->show();
        setLeftContentVisible(false);
        return true;
    case 9: {
        if (!m_faceLoginPage)
            return false;
        connectPage(m_faceLoginPage, true);
        m_faceLoginPage->show();
        setLeftContentVisible(false);
        // m_facehub is set here, because the face page exists only if the plug-in made it.
        m_facehub->startCaptureImage();
        // A guarded pointer is used because the plug-in owns the page, which may be deleted before
        // the delay runs. The timer is bound to the dialog, so it also goes when the dialog does.
        QPointer<QWidget> page = m_faceLoginPage;
        QTimer::singleShot(KsLoginTimings::faceEnableDelayMs(), this, [page] {
            if (page)
                page->setEnabled(true);
        });
        return true;
    }
    case 10:
        if (!m_faceRegPage)
            return false;
        connectPage(m_faceRegPage, true);
        m_facehub->genFaceRegCode();
        m_faceRegPage->show();
        setLeftContentVisible(false);
        return true;
    default:
        break;
    }
    if (pageNumber < 0)
        return false;
    // For example, page 11 is m_extraPages[0]; a null entry shows nothing but still hides the left
    // content.
    const int extra = pageNumber - 11;
    if (extra >= 0 && extra < m_extraPages.size() && m_extraPages.at(extra))
        m_extraPages.at(extra)->show();
    setLeftContentVisible(false);
    return true;
}

void KsCommonLoginDialog::setLeftContentVisible(bool visible)
{
    if (m_leftPage)
        m_leftPage->sltContentVisible(visible);
}

// Returns to the account page and asks again for both user lists and the quick-login user's
// details.
void KsCommonLoginDialog::showStartPage()
{
    showPage(0);
    emit sglQueryQuckLoginUser();
    emit sglQueryLoginUser();
    emit sglGetQuckLoginUserInfo();
}

void KsCommonLoginDialog::sltGoToRegisterPage()
{
    showPage(2);
}

void KsCommonLoginDialog::sltGoToRetrievePasswordPage()
{
    showPage(3);
}

void KsCommonLoginDialog::slotGoToRetrievePasswordConfirmPage()
{
    // The second step follows the first only: a late signal from elsewhere must not skip it.
    if (m_retrievePage && m_retrievePage->isVisibleTo(this))
        showPage(4);
}

void KsCommonLoginDialog::sltGoToUpanAutoLoginPage()
{
    showPage(6);
}

void KsCommonLoginDialog::sltGoToMakeUpanAutoLoginPage()
{
    showPage(7);
}

void KsCommonLoginDialog::sltGoToFaceLogin()
{
    showPage(9);
}

void KsCommonLoginDialog::sltGotoRegFacePage()
{
    showPage(10);
}

// Clears the register page and both password-retrieval pages, so the next visit starts empty, then
// makes the dialog visible again before returning to the start page.
void KsCommonLoginDialog::slotGoToLoginPage()
{
    if (m_registerPage)
        m_registerPage->resetPage();
    if (m_retrievePage)
        m_retrievePage->resetPage();
    if (m_retrieveConfirmPage)
        m_retrieveConfirmPage->resetPage();
    setVisible(true);
    showStartPage();
}

void KsCommonLoginDialog::sltGoToRegisterPageFromOrganizationBind()
{
    setVisible(true);
    showPage(2);
}

void KsCommonLoginDialog::sltGoToOrganizationPageFromOrganizationBind()
{
    // The user gave up binding: back to the organisation page, whose preparation enables its
    // login button again; otherwise the hidden dialog would be a dead end.
    setVisible(true);
    showPage(8);
}

QString KsCommonLoginDialog::tabCaption(const char *key) const
{
    // The strip names its tabs from its own translation context; compare in the same one.
    return QCoreApplication::translate("KsCommonLoginRightPageTitle", key);
}

// A tab is recognised when its object name contains a known caption, in the strip's language,
// between underscores. Any other tab is mapped by its index. For example, with two default tabs,
// index 2 goes to page 10 and index 3 to page 11, the first extra page; without a strip, two
// default tabs are assumed.
void KsCommonLoginDialog::sltLoginSheet(int index, QString objectName)
{
    // Leaving any tab stops the scan-code timer, so it does not keep firing while another page
    // shows.
    if (m_codeTimer && m_codeTimer->isActive())
        m_codeTimer->stop();
    const auto named
        = [&](const char *key) { return objectName.contains(QLatin1Char('_') + tabCaption(key) + QLatin1Char('_')); };
    if (named("ID_RUVELLE_TEST") || named("ID_ACCOUNT_LOGIN"))
        showStartPage();
    else if (named("ID_CODE_LOGIN"))
        showPage(1);
    else if (named("ID_UPAN_AUTO_LOGIN"))
        showPage(6);
    else if (named("ID_GOVEMENT_LOGIN"))
        showPage(8);
    else if (named("ID_FACE_LOGIN"))
        showPage(9);
    else
        showPage(index - (m_titleStrip ? m_titleStrip->tabCount(QStringLiteral("default")) : 2) + 10);
}

// Watches only the title strip. A press records the grab point in the strip's coordinates, and
// each move shifts the window by the pointer's distance from that point. The strip moves with the
// window, so the grab point stays under the pointer. No event is consumed here; the base filter
// decides.
bool KsCommonLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleStrip) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
            m_titleDragging = true;
            m_dragStartX = pos.x();
            m_dragStartY = pos.y();
            break;
        }
        case QEvent::MouseMove:
            if (m_titleDragging) {
                const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
                sltPosChanged(pos.x() - m_dragStartX, pos.y() - m_dragStartY);
            }
            break;
        case QEvent::MouseButtonRelease:
            m_titleDragging = false;
            break;
        default:
            break;
        }
    }
    return KsLoginBaseDialog::eventFilter(watched, event);
}

void KsCommonLoginDialog::sltPosChanged(int dx, int dy)
{
    // Moves by the offset and emits it, so windows that follow the dialog can move by the same
    // amount.
    setGeometry(x() + dx, y() + dy, width(), height());
    emit sigPosChanged(dx, dy);
}

// Called by the timer set in buildPagesAndLayout; from then on paintEvent draws.
void KsCommonLoginDialog::sltpaintEvent()
{
    m_painted = 1;
    update();
}

void KsCommonLoginDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // Until the pages are in place nothing is drawn, so the window never shows a bare frame.
    if (!m_painted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::transparent);
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 10, 10);

    // A dark fill inside a 10-pixel margin.
    painter.fillRect(QRect(10, 10, width() - 20, height() - 20), QColor(45, 45, 45));

    painter.setBrush(Qt::NoBrush);
    // Ten outlines step outward from the edge of the fill and fade with distance: alpha 150 at i =
    // 0, 100 at i = 1, 79 at i = 2 and 0 at i = 9.
    for (int i = 0; i < 10; ++i) {
        QColor shadow(Qt::black);
        shadow.setAlpha(int(150 - 50 * std::sqrt(double(i))));
        painter.setPen(shadow);
        painter.drawRect(10 - i, 10 - i, width() - 20 + 2 * i, height() - 20 + 2 * i);
    }
}

// The account and code pages' close requests are disconnected first. A sendSignal of false closes
// without reporting the window state to the host.
void KsCommonLoginDialog::sltCloseWindow(bool sendSignal)
{
    for (QWidget *page : { static_cast<QWidget *>(m_accountPage), static_cast<QWidget *>(m_codePage) }) {
        if (page)
            disconnect(page, SIGNAL(sigCloseWindow(bool)), this, SLOT(sltCloseWindow(bool)));
    }
    if (sendSignal)
        emit sglLoginWindowState(false);
    releaseFacePages();
    close();
}

void KsCommonLoginDialog::closeEvent(QCloseEvent *event)
{
    // Closed from outside (the plug-in's closeLoginWindow) the face plug-in must hear of it too;
    // no scan-code poll may go out between closing and deletion, and the bind window, which has
    // no parent, goes with the dialog.
    releaseFacePages();
    if (m_codeTimer)
        m_codeTimer->stop();
    releaseBindPage(false);
    KsLoginBaseDialog::closeEvent(event);
}

// Runs at most once per dialog because of m_faceReleased, so a closeEvent followed by the
// destructor, or sltCloseWindow followed by closeEvent, closes the camera only once. Without a
// plug-in it does nothing.
void KsCommonLoginDialog::releaseFacePages()
{
    if (!m_facehub || m_faceReleased)
        return;
    m_faceReleased = true;
    m_facehub->closeCamera();
    m_facehub->closeFaceLoginPage(this);
}

// Re-emits a page's request about the named quick-login user as the dialog's own signal.
void KsCommonLoginDialog::sltCheckQuckLoginInfo(QString userName)
{
    emit sglCheckQuckLoginInfo(userName);
}
