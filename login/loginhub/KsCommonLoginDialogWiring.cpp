// The dialog's connections: the operator's relays, the connections that exist only while a
// page is shown, and those made once when a page is created. Pages are reached by the names
// of their signals and slots, so any page class with those names fits.
#include "KsCommonLoginDialog.h"

#include "IKsFacehub.h"
#include "KsCloudOperator.h"
#include "KsCodeLoginPage.h"
#include "KsCommonLoginLeftPage.h"
#include "KsCommonLoginPage.h"
#include "KsCommonLoginRightPageTitle.h"
#include "KsMakeUpanForLogin.h"
#include "KsOrganizationLoginPage.h"
#include "KsRegisterMoreInfoWidget.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "KsUpanAutoLogin.h"
#include "RetrievePasswordConfirmPage.h"

namespace {

// One connection between the dialog and a page; toPage false means page to dialog.
struct Link
{
    bool toPage;
    const char *signal;
    const char *method;
};

// Making and removing use the same pairs, so a page shown n times is connected once.
void wire(QObject *dialog, QObject *page, std::initializer_list<Link> links, bool connect)
{
    for (const Link &link : links) {
        QObject *sender = link.toPage ? dialog : page;
        QObject *receiver = link.toPage ? page : dialog;
        if (connect)
            QObject::connect(sender, link.signal, receiver, link.method, Qt::UniqueConnection);
        else
            QObject::disconnect(sender, link.signal, receiver, link.method);
    }
}

} // namespace

void KsCommonLoginDialog::connectOperator()
{
    using Op = KsCloudOperator;
    using D = KsCommonLoginDialog;
    connect(m_operator, &Op::sigHttpNetError, this, &D::sltHttpNetError);
    connect(m_operator, &Op::sigHttpAuthenticateError, this, &D::sltHttpAuthenticateError);
    connect(m_operator, &Op::sigHttpConnectError, this, &D::sltHttpConnectError);
    connect(m_operator, &Op::sighttptimeout, this, &D::slthttptimeout);
    connect(m_operator, &Op::sglGetAllSubjects, this, &D::sltGetAllSubjects);
    connect(m_operator, &Op::sglGetSubjects, this, &D::sltGetSubjects);
    connect(m_operator, &Op::sglOylaUidConvertToken, this, &D::sltOylaUidConvertToken);
    connect(m_operator, &Op::sglGoToOrganizationBind, this, &D::sltGoToOrganizationBind);

    connect(m_operator, &Op::sglCheckMobileOrEmailCode, this, &D::sglCheckMobileOrEmailCode);
    connect(m_operator, &Op::sglcheckcode, this, &D::sglcheckcode);
    connect(m_operator, &Op::sglgetSendVoiceCode, this, &D::sglgetSendVoiceCode);
    connect(m_operator, &Op::sglmodfiypassword, this, &D::sglmodfiypassword);
    connect(m_operator, &Op::sigCheckReg, this, &D::sigCheckReg);
    connect(m_operator, &Op::sigDoReg, this, &D::sigDoReg);
    connect(m_operator, &Op::sglContainSchoolInfo, this, &D::sglContainSchoolInfo);
    connect(m_operator, &Op::sglfindSchoolInfo, this, &D::sglfindSchoolInfo);
    connect(m_operator, &Op::sglGetGrades, this, &D::sglGetGrades);
    connect(m_operator, &Op::sglGetCityInfo, this, &D::sglGetCityInfo);
    connect(m_operator, &Op::sigloginResult, this, &D::sigloginResult);
    connect(m_operator, &Op::sigCodeLoginResult, this, &D::sigCodeLoginResult);
    connect(m_operator, &Op::sigInfoMain, this, &D::sigInfoMain);
    connect(m_operator, &Op::sigCodeLoginInfoMain, this, &D::sigCodeLoginInfoMain);
    connect(m_operator, &Op::sglCheckLoginPhoneresult, this, &D::sglCheckLoginPhoneresult);
    connect(m_operator, &Op::sglsendmcoderesult, this, &D::sglsendmcoderesult);
    connect(m_operator, &Op::sglMoreInfoMakeTwo, this, &D::sglMoreInfoMakeTwo);
    connect(m_operator, &Op::sglMoreInfoMakeThree, this, &D::sglMoreInfoMakeThree);
    connect(m_operator, &Op::sglCheckUserExist, this, &D::sglCheckUserExist);
    connect(m_operator, &Op::sglReturnOrganizationInfo, this, &D::sglReturnOrganizationInfo);
    connect(m_operator, &Op::sglCheckMobileFormatReturn, this, &D::sglCheckMobileFormatReturn);
    connect(m_operator, &Op::sglStremoraAdminDetailReturn, this, &D::sglStremoraAdminDetailReturn);
    connect(m_operator, &Op::sglFaceRegResultReturn, this, &D::sglFaceRegResultReturn);
}

void KsCommonLoginDialog::connectPage(QWidget *page, bool connect)
{
    if (!page)
        return;
    if (page == m_accountPage)
        connectAccountPage(connect);
    else if (page == m_registerPage)
        connectRegisterPage(connect);
    else if (page == m_retrievePage)
        connectRetrievePage(connect);
    else if (page == m_retrieveConfirmPage)
        connectRetrieveConfirmPage(connect);
    else if (page == m_codePage)
        connectCodePage(connect);
    else if (page == m_makeUpanPage)
        connectMakeUpanPage(connect);
    else if (page == m_organizationPage)
        connectOrganizationPage(connect);
    else if (m_facehub && page == m_faceLoginPage)
        m_facehub->setSignal(QStringLiteral("faceLogin"), this, connect);
    else if (m_facehub && page == m_faceRegPage)
        m_facehub->setSignal(QStringLiteral("faceReg"), this, connect);
}

void KsCommonLoginDialog::connectAccountPage(bool connect)
{
    wire(this, m_accountPage,
        {
            { false, SIGNAL(sigGoToRegisterPage()), SLOT(sltGoToRegisterPage()) },
            { false, SIGNAL(sigGoToDownloadAppCodePage()), SLOT(sltGoToDownloadAppCodePage()) },
            { false, SIGNAL(sigGoToRetrievePasswordPage()), SLOT(sltGoToRetrievePasswordPage()) },
            { false, SIGNAL(sigCheckUserExist(QString)), SLOT(sltCheckUserExist(QString)) },
            { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
            { false, SIGNAL(sigLeftPageContentVisible(bool)), SIGNAL(sglLeftPageContentVisible(bool)) },
            { false, SIGNAL(sigLoginProcess(QString, QString, int, bool)),
                SLOT(sltLoginProcess(QString, QString, int, bool)) },
            { false, SIGNAL(sigQuckLoginProcess(QString, QString, bool, bool)),
                SLOT(sltQuckLoginProcess(QString, QString, bool, bool)) },
            { false, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
            { false, SIGNAL(sigCheckQuckLoginInfo(QString)), SLOT(sltCheckQuckLoginInfo(QString)) },
            { false, SIGNAL(sigUseDirect()), SIGNAL(sigUseDirect()) },
            { false, SIGNAL(sigGovementLogin()), SIGNAL(sigGovementLogin()) },
            { false, SIGNAL(sigGoToFaceLogin()), SLOT(sltGoToFaceLogin()) },
            { false, SIGNAL(siggetNetworkStatusbythread(QString)), SLOT(sltGetNetworkStatusbythread(QString)) },
            { true, SIGNAL(sigloginResult(bool, QString)), SLOT(slotLoginResult(bool, QString)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sglLoginUserData(QJsonObject)), SLOT(slotLoginUserData(QJsonObject)) },
            { true, SIGNAL(sglUserOtherUserAccount()), SLOT(slotUserOtherUserAccount()) },
            { true, SIGNAL(sglUserAccountForLogin(QJsonObject)), SLOT(slotUserAccountForLogin(QJsonObject)) },
            { true, SIGNAL(sglSendQuckLoginUserInfo(QJsonObject)), SLOT(slotSendQuckLoginUserInfo(QJsonObject)) },
            { true, SIGNAL(sglNullLoginUserData(QString)), SLOT(slotNullLoginUserData(QString)) },
            { true, SIGNAL(sglCheckQuckLoginInfoResult(QJsonObject, bool)),
                SLOT(slotCheckQuckLoginInfoResult(QJsonObject, bool)) },
            { true, SIGNAL(sglRemRegAndFindPasswordUser(QString, QString)),
                SLOT(slotRemRegAndFindPasswordUser(QString, QString)) },
            { true, SIGNAL(sglCheckUserExist(bool, QString)), SLOT(slotCheckUserExist(bool, QString)) },
            { true, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
            { true, SIGNAL(sglNetworkStatus(bool, QString)), SLOT(sltNetworkStatus(bool, QString)) },
        },
        connect);
}

void KsCommonLoginDialog::connectRetrievePage(bool connect)
{
    wire(this, m_retrievePage,
        {
            { false, SIGNAL(sglSendCheckCode(QString, bool, QString)), SLOT(sltSendCheckCode(QString, bool, QString)) },
            { false, SIGNAL(sigResetPwd(QString, QString)), SLOT(sltonResetPwd(QString, QString)) },
            { false, SIGNAL(sigGoToRetrievePasswordConfirmPage()), SLOT(slotGoToRetrievePasswordConfirmPage()) },
            { false, SIGNAL(sigSendVoiceCode(QString, QString)), SLOT(slotSendVoiceCode(QString, QString)) },
            { false, SIGNAL(sigCheckMobileOrEmailCode(QString, QString)),
                SLOT(slotCheckMobileOrEmailCode(QString, QString)) },
            { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { false, SIGNAL(sigCheckMobileFormatByApi(QString)), SLOT(slotCheckMobileFormatByApi(QString)) },
            { true, SIGNAL(sglCheckMobileOrEmailCode(bool, QString)), SLOT(slotCheckMobileOrEmailCode(bool, QString)) },
            { true, SIGNAL(sglcheckcode(int, QString)), SLOT(slotCheckCode(int, QString)) },
            { true, SIGNAL(sglgetSendVoiceCode(bool, QString)), SLOT(slotGetSendVoiceCode(bool, QString)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sglCheckMobileFormatReturn(bool, QString, QString)),
                SLOT(slotCheckMobileFormatReturn(bool, QString, QString)) },
        },
        connect);
}

void KsCommonLoginDialog::connectRetrieveConfirmPage(bool connect)
{
    wire(this, m_retrieveConfirmPage,
        {
            { false, SIGNAL(sigDoResetPwd(QString)), SLOT(sltDoResetPwd(QString)) },
            { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { false, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
            { true, SIGNAL(sglmodfiypassword(int, QString)), SLOT(slotResetPwd(int, QString)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
        },
        connect);
}

void KsCommonLoginDialog::connectRegisterPage(bool connect)
{
    wire(this, m_registerPage,
        {
            { false, SIGNAL(sglSendCheckCode(QString, bool, QString)), SLOT(sltSendCheckCode(QString, bool, QString)) },
            { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { false, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
            { false, SIGNAL(sigGotoDoReg(QString, QString, QString, int)),
                SLOT(slotGotoDoReg(QString, QString, QString, int)) },
            { false, SIGNAL(sigSendVoiceCode(QString, QString)), SLOT(slotSendVoiceCode(QString, QString)) },
            { false, SIGNAL(sigOpenAgreement()), SLOT(slotOpenAgreement()) },
            { false, SIGNAL(sigCheckMobileFormatByApi(QString)), SLOT(slotCheckMobileFormatByApi(QString)) },
            { true, SIGNAL(sglcheckcode(int, QString)), SLOT(slotCheckCode(int, QString)) },
            { true, SIGNAL(sglgetSendVoiceCode(bool, QString)), SLOT(slotGetSendVoiceCode(bool, QString)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sigDoReg(int, QString, QString)), SLOT(slotDoReg(int, QString, QString)) },
            { true, SIGNAL(sglCheckMobileFormatReturn(bool, QString, QString)),
                SLOT(slotCheckMobileFormatReturn(bool, QString, QString)) },
            { true, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
        },
        connect);
}

void KsCommonLoginDialog::connectCodePage(bool connect)
{
    wire(this, m_codePage,
        {
            { false, SIGNAL(sglStartCodeLogin(QString, QString)), SIGNAL(sglStartCodeLogin(QString, QString)) },
            { false, SIGNAL(sglGeneratorLoginCode()), SIGNAL(sglGeneratorLoginCode()) },
            { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
            { false, SIGNAL(siggetNetworkStatusbythread(QString)), SLOT(sltGetNetworkStatusbythread(QString)) },
            { true, SIGNAL(sigCodeLoginResult(bool, QString)), SLOT(sltCodeLoginResult(bool, QString)) },
            { true, SIGNAL(sigloginResult(bool, QString)), SLOT(sltCodeLoginResult(bool, QString)) },
            { true, SIGNAL(sglSendLoginCode(QString, QString, QString)),
                SLOT(sltSendLoginCode(QString, QString, QString)) },
            { true, SIGNAL(sglCodeLoginCenterProcess(int, QJsonObject)),
                SLOT(sltCodeLoginCenterProcess(int, QJsonObject)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(sltHttpNetError(bool, QString)) },
            { true, SIGNAL(sglNetworkStatus(bool, QString)), SLOT(sltNetworkStatus(bool, QString)) },
        },
        connect);
}

void KsCommonLoginDialog::connectMakeUpanPage(bool connect)
{
    wire(this, m_makeUpanPage,
        {
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sglExecuteAutoUpanLogin()), SLOT(sltExecuteAutoUpanLogin()) },
            { false, SIGNAL(sigGoToUpanAutoLoginPage()), SLOT(sltGoToUpanAutoLoginPage()) },
            { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { false, SIGNAL(sigShowMakePanOkWidget(QString, QString)), SLOT(sltShowMakePanOkWidget(QString, QString)) },
        },
        connect);
    if (!m_upanLoginPage)
        return;
    // The making page keeps its drive table from the login page's reports.
    wire(m_upanLoginPage, m_makeUpanPage,
        {
            { true, SIGNAL(sigUDiskAddToTable(QJsonObject)), SLOT(slotUDiskAdd(QJsonObject)) },
            { true, SIGNAL(sigUDiskRemoveToTable(QJsonObject)), SLOT(slotUDiskRemove(QJsonObject)) },
            { false, SIGNAL(sigRefreshUPan()), SLOT(slotRefreshUDisk()) },
        },
        connect);
}

void KsCommonLoginDialog::connectOrganizationPage(bool connect)
{
    wire(this, m_organizationPage,
        {
            { false, SIGNAL(sigGoToRegisterPage()), SLOT(sltGoToRegisterPage()) },
            { false, SIGNAL(sigGoToDownloadAppCodePage()), SLOT(sltGoToDownloadAppCodePage()) },
            { false, SIGNAL(sigGoToRetrievePasswordPage()), SLOT(sltGoToRetrievePasswordPage()) },
            { false, SIGNAL(sigQueryOrganizationLogin(QString, QString, QString, int, int)),
                SLOT(sltQueryOrganizationLogin(QString, QString, QString, int, int)) },
            { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
            { false, SIGNAL(sigUseDirect()), SIGNAL(sigUseDirect()) },
            { false, SIGNAL(sigGovementLogin()), SIGNAL(sigGovementLogin()) },
            { false, SIGNAL(sigQueryOrganization()), SLOT(sltQueryOrganization()) },
            { true, SIGNAL(sglReturnOrganizationInfo(bool, QJsonArray)),
                SLOT(sltReturnOrganizationInfo(bool, QJsonArray)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { true, SIGNAL(sigloginResult(bool, QString)), SLOT(slotLoginResult(bool, QString)) },
        },
        connect);
}

void KsCommonLoginDialog::connectLeftPage()
{
    using L = KsCommonLoginLeftPage;
    using D = KsCommonLoginDialog;
    connect(this, &D::sglAllLoginUserData, m_leftPage, &L::sltAllLoginUserData);
    connect(this, &D::sglNullLoginUserData, m_leftPage, &L::sltNullLoginUserData);
    connect(m_leftPage, &L::sglUserOtherUserAccount, this, &D::sglUserOtherUserAccount);
    connect(m_leftPage, &L::sglUserAccountForLogin, this, &D::sglUserAccountForLogin);
    connect(m_leftPage, &L::sglDeleteLoginUser, this, &D::sglDeleteLoginUser);
    connect(this, &D::sglLeftPageContentVisible, m_leftPage, &L::sltContentVisible);
    connect(m_leftPage, &L::sigChangeParams, m_leftPage, &L::sltChangeParams);
}

void KsCommonLoginDialog::connectTitleStrip()
{
    using T = KsCommonLoginRightPageTitle;
    using D = KsCommonLoginDialog;
    connect(m_titleStrip, &T::sigCloseWindow, this, &D::sltCloseWindow);
    connect(m_titleStrip, &T::sigLoginSheet, this, &D::sltLoginSheet);
    connect(m_titleStrip, &T::sglClickLoginTab, this, &D::sglClickLoginTab);
}

void KsCommonLoginDialog::connectUpanLoginPage()
{
    wire(this, m_upanLoginPage,
        {
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { false, SIGNAL(sigGoToMakeUpanAutoLoginPage()), SLOT(sltGoToMakeUpanAutoLoginPage()) },
            { false, SIGNAL(sigAutoUpanLogin(QString)), SLOT(sltAutoUpanLogin(QString)) },
            { true, SIGNAL(sigloginResult(bool, QString)), SLOT(slotLoginResult(bool, QString)) },
            { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
        },
        true);
}

void KsCommonLoginDialog::connectProfilePage(QWidget *page)
{
    wire(this, page,
        {
            { true, SIGNAL(sglGetAllSubjects(QVariantList)), SLOT(sltGetAllSubjects(QVariantList)) },
            { true, SIGNAL(sglGetGrades(QVariantList)), SLOT(sltGetGrades(QVariantList)) },
            { true, SIGNAL(sglfindSchoolInfo(QVariantList)), SLOT(sltFindSchoolInfo(QVariantList)) },
            { true, SIGNAL(sglGetCityInfo(QJsonArray)), SLOT(sltGetCityInfo(QJsonArray)) },
            { true, SIGNAL(sglContainSchoolInfo(bool)), SLOT(sltContainSchoolInfo(bool)) },
            { true, SIGNAL(sglMoreInfoMakeTwo(bool, QString)), SLOT(sltMoreInfoMakeTwo(bool, QString)) },
            { true, SIGNAL(sglMoreInfoMakeThree(bool, QString)), SLOT(sltMoreInfoMakeThree(bool, QString)) },
            { true, SIGNAL(sglGetSubjects(QVariantMap)), SLOT(sltGetSubjects(QVariantMap)) },
            { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
            { false, SIGNAL(sigGetGrades(QString)), SLOT(sltGetGrades(QString)) },
            { false, SIGNAL(sigFindSchoolInfo(QString, QString, QString, int, int)),
                SLOT(sltFindSchoolInfo(QString, QString, QString, int, int)) },
            { false,
                SIGNAL(
                    sigSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString)),
                SLOT(sltSaveMoreUserInfoMakeTwo(
                    QString, QString, QString, QString, QString, QString, QString, QString)) },
            { false, SIGNAL(sigSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)),
                SLOT(sltSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)) },
            { false, SIGNAL(sigGoToLoginSelf(bool, QString, QJsonObject)),
                SLOT(sltGoToLoginSelf(bool, QString, QJsonObject)) },
            { false, SIGNAL(sigGetCityInfo(int, int)), SLOT(sltGetCityInfo(int, int)) },
            { false, SIGNAL(sigCreateSchoolInfo(int, QString)), SLOT(sltCreateSchoolInfo(int, QString)) },
            { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
        },
        true);
    if (page != m_moreInfoWidget)
        return;
    wire(this, page,
        {
            { true, SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString)),
                SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString)) },
            { false, SIGNAL(sigQueryBrenuConnection()), SLOT(sltQueryBrenuConnection()) },
        },
        true);
}
