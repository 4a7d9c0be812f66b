/*
 * Records every call that a registration or password page makes to its dialog. When an operator is
 * set, it also passes each call on to a KsCloudOperator and relays that operator's answers back to
 * the page. connectPage links a page using the table of string-based signal and slot pairs for
 * that page's kind, in both directions. setOperator routes the operator's signals to the dialog's
 * own signals, and the tables carry those on to the page's slots. Without an operator, each slot
 * only records its name and arguments, which tests read with callsTo.
 */
#include "FakeDialog.h"

#include "KsCloudOperator.h"

namespace {

// fromPage tells which side emits: true means the page signals the dialog, false means the dialog
// signals the page. The strings are built by SIGNAL and SLOT, so they are matched at run time.
struct Wire
{
    bool fromPage;
    const char *signal;
    const char *slot;
};

// The dialog's connections of each page while it is shown, page → dialog and dialog → page.
const QList<Wire> &wiresOf(FakeDialog::Page kind)
{
    static const QList<Wire> registration = {
        { true, SIGNAL(sglSendCheckCode(QString, bool, QString)), SLOT(sltSendCheckCode(QString, bool, QString)) },
        { true, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
        { true, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
        { true, SIGNAL(sigGotoDoReg(QString, QString, QString, int)),
            SLOT(slotGotoDoReg(QString, QString, QString, int)) },
        { true, SIGNAL(sigSendVoiceCode(QString, QString)), SLOT(slotSendVoiceCode(QString, QString)) },
        { true, SIGNAL(sigOpenAgreement()), SLOT(slotOpenAgreement()) },
        { true, SIGNAL(sigCheckMobileFormatByApi(QString)), SLOT(slotCheckMobileFormatByApi(QString)) },
        { false, SIGNAL(sglcheckcode(int, QString)), SLOT(slotCheckCode(int, QString)) },
        { false, SIGNAL(sglgetSendVoiceCode(bool, QString)), SLOT(slotGetSendVoiceCode(bool, QString)) },
        { false, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
        { false, SIGNAL(sigDoReg(int, QString, QString)), SLOT(slotDoReg(int, QString, QString)) },
        { false, SIGNAL(sglCheckMobileFormatReturn(bool, QString, QString)),
            SLOT(slotCheckMobileFormatReturn(bool, QString, QString)) },
        { false, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
    };
    static const QList<Wire> retrieval = {
        { true, SIGNAL(sglSendCheckCode(QString, bool, QString)), SLOT(sltSendCheckCode(QString, bool, QString)) },
        { true, SIGNAL(sigResetPwd(QString, QString)), SLOT(sltonResetPwd(QString, QString)) },
        { true, SIGNAL(sigGoToRetrievePasswordConfirmPage()), SLOT(slotGoToRetrievePasswordConfirmPage()) },
        { true, SIGNAL(sigSendVoiceCode(QString, QString)), SLOT(slotSendVoiceCode(QString, QString)) },
        { true, SIGNAL(sigCheckMobileOrEmailCode(QString, QString)),
            SLOT(slotCheckMobileOrEmailCode(QString, QString)) },
        { true, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
        { true, SIGNAL(sigCheckMobileFormatByApi(QString)), SLOT(slotCheckMobileFormatByApi(QString)) },
        { false, SIGNAL(sglCheckMobileOrEmailCode(bool, QString)), SLOT(slotCheckMobileOrEmailCode(bool, QString)) },
        { false, SIGNAL(sglcheckcode(int, QString)), SLOT(slotCheckCode(int, QString)) },
        { false, SIGNAL(sglgetSendVoiceCode(bool, QString)), SLOT(slotGetSendVoiceCode(bool, QString)) },
        { false, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
        { false, SIGNAL(sglCheckMobileFormatReturn(bool, QString, QString)),
            SLOT(slotCheckMobileFormatReturn(bool, QString, QString)) },
    };
    static const QList<Wire> confirmation = {
        { true, SIGNAL(sigDoResetPwd(QString)), SLOT(sltDoResetPwd(QString)) },
        { true, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
        { true, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
        { false, SIGNAL(sglmodfiypassword(int, QString)), SLOT(slotResetPwd(int, QString)) },
        { false, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
        { false, SIGNAL(sigPosChanged(int, int)), SLOT(sltPosChanged(int, int)) },
    };
    switch (kind) {
    case FakeDialog::Page::Register:
        return registration;
    case FakeDialog::Page::Retrieve:
        return retrieval;
    case FakeDialog::Page::Confirm:
        break;
    }
    return confirmation;
}

} // namespace

FakeDialog::FakeDialog()
{
    resize(700, 472);
}

// A null page is ignored. Qt::UniqueConnection keeps repeated connect calls from doubling
// deliveries, and passing false removes each pair again. A pair that does not match fails at run
// time, not at compile time.
void FakeDialog::connectPage(Page kind, QObject *page, bool on)
{
    if (!page)
        return;
    for (const Wire &wire : wiresOf(kind)) {
        QObject *from = wire.fromPage ? page : this;
        QObject *to = wire.fromPage ? this : page;
        if (on)
            connect(from, wire.signal, to, wire.slot, Qt::UniqueConnection);
        else
            disconnect(from, wire.signal, to, wire.slot);
    }
}

// The pointer is kept for the forwarding slots below. Each call adds a new set of connections, so
// an operator set twice would relay every signal twice.
void FakeDialog::setOperator(KsCloudOperator *cloudOperator)
{
    m_operator = cloudOperator;
    connect(cloudOperator, &KsCloudOperator::sglcheckcode, this, &FakeDialog::sglcheckcode);
    connect(cloudOperator, &KsCloudOperator::sglgetSendVoiceCode, this, &FakeDialog::sglgetSendVoiceCode);
    connect(cloudOperator, &KsCloudOperator::sglCheckMobileFormatReturn, this, &FakeDialog::sglCheckMobileFormatReturn);
    connect(cloudOperator, &KsCloudOperator::sigDoReg, this, &FakeDialog::sigDoReg);
    connect(cloudOperator, &KsCloudOperator::sglCheckMobileOrEmailCode, this, &FakeDialog::sglCheckMobileOrEmailCode);
    connect(cloudOperator, &KsCloudOperator::sglmodfiypassword, this, &FakeDialog::sglmodfiypassword);
    // The three kinds of network failure all become the same error message, and an authentication
    // failure gets its own. Both are emitted as sglHttpNetError(false, message), which the wires
    // deliver to the page's slotHttpNetError.
    connect(cloudOperator, &KsCloudOperator::sigHttpNetError, this, &FakeDialog::relayNetworkError);
    connect(cloudOperator, &KsCloudOperator::sigHttpConnectError, this, &FakeDialog::relayNetworkError);
    connect(cloudOperator, &KsCloudOperator::sighttptimeout, this, &FakeDialog::relayNetworkError);
    connect(cloudOperator, &KsCloudOperator::sigHttpAuthenticateError, this, &FakeDialog::relayAuthenticationError);
}

// Returns matching calls in the order they were recorded, or an empty list if the slot was never
// called.
QList<FakeDialog::Call> FakeDialog::callsTo(const QString &slot) const
{
    QList<Call> found;
    for (const Call &call : calls) {
        if (call.slot == slot)
            found.append(call);
    }
    return found;
}

void FakeDialog::record(const char *slot, const QVariantList &args)
{
    calls.append({ QString::fromLatin1(slot), args });
}

void FakeDialog::relayNetworkError()
{
    emit sglHttpNetError(false, tr("ID_NetWork_Connect_Error"));
}

void FakeDialog::relayAuthenticationError()
{
    emit sglHttpNetError(false, tr("ID_Cloud_Authenticate_Error"));
}

// The call is recorded before it is forwarded, so it appears in callsTo whether or not an operator
// is set.
void FakeDialog::sltSendCheckCode(QString username, bool bmobile, QString type)
{
    record("sltSendCheckCode", { username, bmobile, type });
    if (m_operator)
        m_operator->sendCheckCode(username, bmobile, type);
}

void FakeDialog::slotGoToLoginPage()
{
    record("slotGoToLoginPage", {});
}

void FakeDialog::slotGoToNoGeneralTips(QString message, QString type)
{
    record("slotGoToNoGeneralTips", { message, type });
}

void FakeDialog::slotGotoDoReg(QString username, QString code, QString password, int usertype)
{
    record("slotGotoDoReg", { username, code, password, usertype });
    if (m_operator)
        m_operator->gotoDoReg(username, code, password, usertype);
}

void FakeDialog::slotSendVoiceCode(QString mobile, QString uid)
{
    record("slotSendVoiceCode", { mobile, uid });
    if (m_operator)
        m_operator->sendVoiceCode(mobile, uid);
}

void FakeDialog::slotOpenAgreement()
{
    record("slotOpenAgreement", {});
}

void FakeDialog::slotCheckMobileFormatByApi(QString mobile)
{
    record("slotCheckMobileFormatByApi", { mobile });
    if (m_operator)
        m_operator->checkMobileFormatByApi(mobile);
}

// This slot is not forwarded. It keeps the number and code so that sltDoResetPwd can send them
// along with the new password.
void FakeDialog::sltonResetPwd(QString mobile, QString code)
{
    record("sltonResetPwd", { mobile, code });
    m_keptMobile = mobile;
    m_keptCode = code;
}

void FakeDialog::slotGoToRetrievePasswordConfirmPage()
{
    record("slotGoToRetrievePasswordConfirmPage", {});
}

void FakeDialog::slotCheckMobileOrEmailCode(QString mobileOrEmail, QString code)
{
    record("slotCheckMobileOrEmailCode", { mobileOrEmail, code });
    if (m_operator)
        m_operator->checkMobileOrEmailCode(mobileOrEmail, code);
}

// Sends the number and code from the most recent sltonResetPwd, so that slot must have run first
// for the reset to carry them.
void FakeDialog::sltDoResetPwd(QString newpassword)
{
    record("sltDoResetPwd", { newpassword });
    if (m_operator)
        m_operator->doResetPwd(m_keptMobile, m_keptCode, newpassword);
}
