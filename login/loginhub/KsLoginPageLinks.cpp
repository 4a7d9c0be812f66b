/*
 * Holds one table of string-based signal and slot pairs per kind of login page, and wires or
 * unwires a whole table in one call. links maps a Page to its table. wire picks each entry's
 * sender and receiver by its direction, then connects with Qt::UniqueConnection or disconnects.
 * Entries whose method is a SIGNAL() form forward a signal: the receiver re-emits it under that
 * name. Qt resolves these strings at run time, so a page that lacks a named member makes only that
 * connect fail, with a runtime warning.
 */
#include "KsLoginPageLinks.h"

#include <QObject>

namespace KsLoginPageLinks {

namespace {

// Account page: the first fourteen entries carry page requests to the dialog and the rest carry
// the dialog's results back. The dialog re-emits sigLeftPageContentVisible as
// sglLeftPageContentVisible, and re-emits sigUseDirect and sigGovementLogin under the same names.
const std::vector<Link> kAccount = {
    { false, SIGNAL(sigGoToRegisterPage()), SLOT(sltGoToRegisterPage()) },
    { false, SIGNAL(sigGoToDownloadAppCodePage()), SLOT(sltGoToDownloadAppCodePage()) },
    { false, SIGNAL(sigGoToRetrievePasswordPage()), SLOT(sltGoToRetrievePasswordPage()) },
    { false, SIGNAL(sigCheckUserExist(QString)), SLOT(sltCheckUserExist(QString)) },
    { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
    { false, SIGNAL(sigLeftPageContentVisible(bool)), SIGNAL(sglLeftPageContentVisible(bool)) },
    { false, SIGNAL(sigLoginProcess(QString, QString, int, bool)), SLOT(sltLoginProcess(QString, QString, int, bool)) },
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
};

// Register page: code, voice-code, mobile-format and registration requests go to the dialog. Their
// answers, and the dialog's sigPosChanged, come back to the page.
const std::vector<Link> kRegister = {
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
};

// Retrieve page: unlike Register, it gets no sigPosChanged. sigResetPwd goes to the dialog's
// sltonResetPwd, and the code-check answer returns through sglCheckMobileOrEmailCode.
const std::vector<Link> kRetrieve = {
    { false, SIGNAL(sglSendCheckCode(QString, bool, QString)), SLOT(sltSendCheckCode(QString, bool, QString)) },
    { false, SIGNAL(sigResetPwd(QString, QString)), SLOT(sltonResetPwd(QString, QString)) },
    { false, SIGNAL(sigGoToRetrievePasswordConfirmPage()), SLOT(slotGoToRetrievePasswordConfirmPage()) },
    { false, SIGNAL(sigSendVoiceCode(QString, QString)), SLOT(slotSendVoiceCode(QString, QString)) },
    { false, SIGNAL(sigCheckMobileOrEmailCode(QString, QString)), SLOT(slotCheckMobileOrEmailCode(QString, QString)) },
    { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
    { false, SIGNAL(sigCheckMobileFormatByApi(QString)), SLOT(slotCheckMobileFormatByApi(QString)) },
    { true, SIGNAL(sglCheckMobileOrEmailCode(bool, QString)), SLOT(slotCheckMobileOrEmailCode(bool, QString)) },
    { true, SIGNAL(sglcheckcode(int, QString)), SLOT(slotCheckCode(int, QString)) },
    { true, SIGNAL(sglgetSendVoiceCode(bool, QString)), SLOT(slotGetSendVoiceCode(bool, QString)) },
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
    { true, SIGNAL(sglCheckMobileFormatReturn(bool, QString, QString)),
        SLOT(slotCheckMobileFormatReturn(bool, QString, QString)) },
};

// Confirm step: the dialog's sglmodfiypassword answer reaches the page's slotResetPwd, so the
// slot's name differs from the signal's.
const std::vector<Link> kRetrieveConfirm = {
    { false, SIGNAL(sigDoResetPwd(QString)), SLOT(sltDoResetPwd(QString)) },
    { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
    { false, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
    { true, SIGNAL(sglmodfiypassword(int, QString)), SLOT(slotResetPwd(int, QString)) },
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
    { true, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
};

// Code page: the dialog re-emits sglStartCodeLogin and sglGeneratorLoginCode. Both
// sigCodeLoginResult and sigloginResult land in the one slot sltCodeLoginResult. The network error
// goes to sltHttpNetError, not to the slotHttpNetError that other pages use.
const std::vector<Link> kCode = {
    { false, SIGNAL(sglStartCodeLogin(QString, QString)), SIGNAL(sglStartCodeLogin(QString, QString)) },
    { false, SIGNAL(sglGeneratorLoginCode()), SIGNAL(sglGeneratorLoginCode()) },
    { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
    { false, SIGNAL(siggetNetworkStatusbythread(QString)), SLOT(sltGetNetworkStatusbythread(QString)) },
    { true, SIGNAL(sigCodeLoginResult(bool, QString)), SLOT(sltCodeLoginResult(bool, QString)) },
    { true, SIGNAL(sigloginResult(bool, QString)), SLOT(sltCodeLoginResult(bool, QString)) },
    { true, SIGNAL(sglSendLoginCode(QString, QString, QString)), SLOT(sltSendLoginCode(QString, QString, QString)) },
    { true, SIGNAL(sglCodeLoginCenterProcess(int, QJsonObject)), SLOT(sltCodeLoginCenterProcess(int, QJsonObject)) },
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(sltHttpNetError(bool, QString)) },
    { true, SIGNAL(sglNetworkStatus(bool, QString)), SLOT(sltNetworkStatus(bool, QString)) },
};

// MakeUpan page: the dialog's sglExecuteAutoUpanLogin starts the page's work. The page asks the
// dialog to switch pages, or to show the finished result through sltShowMakePanOkWidget.
const std::vector<Link> kMakeUpan = {
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
    { true, SIGNAL(sglExecuteAutoUpanLogin()), SLOT(sltExecuteAutoUpanLogin()) },
    { false, SIGNAL(sigGoToUpanAutoLoginPage()), SLOT(sltGoToUpanAutoLoginPage()) },
    { false, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
    { false, SIGNAL(sigShowMakePanOkWidget(QString, QString)), SLOT(sltShowMakePanOkWidget(QString, QString)) },
};

// UpanLogin page: the page sends sigAutoUpanLogin with its string for the dialog to log in with,
// and gets sigloginResult back through the same slot the Account page uses.
const std::vector<Link> kUpanLogin = {
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
    { false, SIGNAL(sigGoToMakeUpanAutoLoginPage()), SLOT(sltGoToMakeUpanAutoLoginPage()) },
    { false, SIGNAL(sigAutoUpanLogin(QString)), SLOT(sltAutoUpanLogin(QString)) },
    { true, SIGNAL(sigloginResult(bool, QString)), SLOT(slotLoginResult(bool, QString)) },
    { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
};

// Organization page: it shares the Account page's navigation, close and forwarding entries, but
// logs in through sigQueryOrganizationLogin and receives the organisation list as a QJsonArray.
const std::vector<Link> kOrganization = {
    { false, SIGNAL(sigGoToRegisterPage()), SLOT(sltGoToRegisterPage()) },
    { false, SIGNAL(sigGoToDownloadAppCodePage()), SLOT(sltGoToDownloadAppCodePage()) },
    { false, SIGNAL(sigGoToRetrievePasswordPage()), SLOT(sltGoToRetrievePasswordPage()) },
    { false, SIGNAL(sigQueryOrganizationLogin(QString, QString, QString, int, int)),
        SLOT(sltQueryOrganizationLogin(QString, QString, QString, int, int)) },
    { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
    { false, SIGNAL(sigUseDirect()), SIGNAL(sigUseDirect()) },
    { false, SIGNAL(sigGovementLogin()), SIGNAL(sigGovementLogin()) },
    { false, SIGNAL(sigQueryOrganization()), SLOT(sltQueryOrganization()) },
    { true, SIGNAL(sglReturnOrganizationInfo(bool, QJsonArray)), SLOT(sltReturnOrganizationInfo(bool, QJsonArray)) },
    { true, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
    { true, SIGNAL(sigloginResult(bool, QString)), SLOT(slotLoginResult(bool, QString)) },
};

// Profile page: sglGetGrades(QVariantList) and sigGetGrades(QString) reach two overloads named
// sltGetGrades, told apart only by the argument types in the strings.
const std::vector<Link> kProfile = {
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
    { false, SIGNAL(sigSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString)),
        SLOT(sltSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString)) },
    { false, SIGNAL(sigSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)),
        SLOT(sltSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)) },
    { false, SIGNAL(sigGoToLoginSelf(bool, QString, QJsonObject)), SLOT(sltGoToLoginSelf(bool, QString, QJsonObject)) },
    { false, SIGNAL(sigGetCityInfo(int, int)), SLOT(sltGetCityInfo(int, int)) },
    { false, SIGNAL(sigCreateSchoolInfo(int, QString)), SLOT(sltCreateSchoolInfo(int, QString)) },
    { false, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
};

// The first entry runs from dialog to page with a SIGNAL() method, so the page re-emits the
// dialog's answer as its own signal of the same name.
const std::vector<Link> kMoreInfo = {
    { true, SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString)),
        SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString)) },
    { false, SIGNAL(sigQueryBrenuConnection()), SLOT(sltQueryBrenuConnection()) },
};

} // namespace

// Returns a reference to a namespace-level table that lives for the whole program, so callers may
// keep it.
const std::vector<Link> &links(Page page)
{
    switch (page) {
    case Page::Account:
        return kAccount;
    case Page::Register:
        return kRegister;
    case Page::Retrieve:
        return kRetrieve;
    case Page::RetrieveConfirm:
        return kRetrieveConfirm;
    case Page::Code:
        return kCode;
    case Page::MakeUpan:
        return kMakeUpan;
    case Page::UpanLogin:
        return kUpanLogin;
    case Page::Organization:
        return kOrganization;
    case Page::Profile:
        return kProfile;
    case Page::MoreInfo:
        return kMoreInfo;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to Page, and then
    // falls back to the Account table.
    return kAccount;
}

void wire(QObject *dialog, QObject *page, const std::vector<Link> &links, bool connect)
{
    for (const Link &link : links) {
        // When toPage is true, the dialog emits and the page receives; for example, the dialog's
        // sigPosChanged reaches the page's sltPosChanged. When it is false, the roles swap.
        QObject *sender = link.toPage ? dialog : page;
        QObject *receiver = link.toPage ? page : dialog;
        // A repeated wire leaves already-connected pairs as they are. Disconnecting removes each
        // matching connection, and unwiring pairs that were never made changes nothing.
        if (connect)
            QObject::connect(sender, link.signal, receiver, link.method, Qt::UniqueConnection);
        else
            QObject::disconnect(sender, link.signal, receiver, link.method);
    }
}

// Same as the table form, with the table chosen by links(kind).
void wire(QObject *dialog, QObject *page, Page kind, bool connect)
{
    wire(dialog, page, links(kind), connect);
}

} // namespace KsLoginPageLinks
