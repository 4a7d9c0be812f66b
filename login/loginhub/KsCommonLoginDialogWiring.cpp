// The dialog's connections: the operator's relays, the connections that exist only while a
// page is shown, and those made once when a page is created. The pages' tables are in
// KsLoginPageLinks.
#include "KsCommonLoginDialog.h"

#include "IKsFacehub.h"
#include "KsCloudOperator.h"
#include "KsCodeLoginPage.h"
#include "KsCommonLoginLeftPage.h"
#include "KsCommonLoginPage.h"
#include "KsCommonLoginRightPageTitle.h"
#include "KsLoginPageLinks.h"
#include "KsMakeUpanForLogin.h"
#include "KsOrganizationLoginPage.h"
#include "KsRegisterMoreInfoWidget.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "KsUpanAutoLogin.h"
#include "RetrievePasswordConfirmPage.h"

namespace {
using KsLoginPageLinks::Page;
} // namespace

// The first eight connections go to the dialog's own handlers. The rest relay each operator signal
// to the dialog's signal of the same name and arguments, so listeners on the dialog get the
// results without knowing the operator. Calling this twice would deliver every signal twice.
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

    // From here on each connection is signal to signal, and the dialog re-emits with the
    // operator's arguments unchanged.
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

// The page is matched by pointer identity. A null page, or one matching no member, does nothing.
// The connect flag is passed through unchanged, so showing and hiding a page go through the same
// path.
void KsCommonLoginDialog::connectPage(QWidget *page, bool connect)
{
    if (!page)
        return;
    // The first match in this chain wins, so a widget held by two members is wired only as the
    // earlier one.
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
    // Each page-specific method hands the dialog, the page and that page's table key to
    // KsLoginPageLinks::wire. A new page kind needs a branch in connectPage and its own table
    // entry.
    KsLoginPageLinks::wire(this, m_accountPage, Page::Account, connect);
}

void KsCommonLoginDialog::connectRetrievePage(bool connect)
{
    KsLoginPageLinks::wire(this, m_retrievePage, Page::Retrieve, connect);
}

void KsCommonLoginDialog::connectRetrieveConfirmPage(bool connect)
{
    KsLoginPageLinks::wire(this, m_retrieveConfirmPage, Page::RetrieveConfirm, connect);
}

void KsCommonLoginDialog::connectRegisterPage(bool connect)
{
    KsLoginPageLinks::wire(this, m_registerPage, Page::Register, connect);
}

void KsCommonLoginDialog::connectCodePage(bool connect)
{
    KsLoginPageLinks::wire(this, m_codePage, Page::Code, connect);
}

void KsCommonLoginDialog::connectMakeUpanPage(bool connect)
{
    // The dialog-to-page table is wired before the cross-page links below, and those links are
    // skipped when no USB-drive login page exists.
    KsLoginPageLinks::wire(this, m_makeUpanPage, Page::MakeUpan, connect);
    if (!m_upanLoginPage)
        return;
    // The making page keeps its drive table from the login page's reports.
    KsLoginPageLinks::wire(m_upanLoginPage, m_makeUpanPage,
        {
            { true, SIGNAL(sigUDiskAddToTable(QJsonObject)), SLOT(slotUDiskAdd(QJsonObject)) },
            { true, SIGNAL(sigUDiskRemoveToTable(QJsonObject)), SLOT(slotUDiskRemove(QJsonObject)) },
            { false, SIGNAL(sigRefreshUPan()), SLOT(slotRefreshUDisk()) },
        },
        connect);
}

void KsCommonLoginDialog::connectOrganizationPage(bool connect)
{
    KsLoginPageLinks::wire(this, m_organizationPage, Page::Organization, connect);
}

// The user lists and the content-visibility flag flow from the dialog into the panel, and the
// user's choices come back out as dialog signals.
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
    // The panel's own signal loops back to itself. A "contentIndex" change then selects that row,
    // and any other type is ignored.
    connect(m_leftPage, &L::sigChangeParams, m_leftPage, &L::sltChangeParams);
}

void KsCommonLoginDialog::connectTitleStrip()
{
    using T = KsCommonLoginRightPageTitle;
    using D = KsCommonLoginDialog;
    // A close and a sheet request are handled by the dialog, and a tab click is only relayed.
    connect(m_titleStrip, &T::sigCloseWindow, this, &D::sltCloseWindow);
    connect(m_titleStrip, &T::sigLoginSheet, this, &D::sltLoginSheet);
    connect(m_titleStrip, &T::sglClickLoginTab, this, &D::sglClickLoginTab);
}

void KsCommonLoginDialog::connectUpanLoginPage()
{
    // This is always true, so these links are made once and never undone here.
    KsLoginPageLinks::wire(this, m_upanLoginPage, Page::UpanLogin, true);
}

void KsCommonLoginDialog::connectProfilePage(QWidget *page)
{
    // Every profile page gets the Profile table, and only the more-info widget gets the MoreInfo
    // table as well.
    KsLoginPageLinks::wire(this, page, Page::Profile, true);
    if (page != m_moreInfoWidget)
        return;
    KsLoginPageLinks::wire(this, page, Page::MoreInfo, true);
}
