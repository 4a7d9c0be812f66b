// Login results, requests and the flows the dialog steers: the pages ask through signals, the
// slots here start the operator's requests, and every way of logging in ends in sltInfoMain,
// which builds the login information record for the caller's receiver.
//
// The record carries the scrambled password for the store's remember-password feature; the
// scrambling is no protection, so neither the record nor any token, code or password is logged.
#include "KsCommonLoginDialog.h"

#include "KsCheckNetworkStateWorkThread.h"
#include "KsCloudOperator.h"
#include "KsCommonCodePopPage.h"
#include "KsCommonWarningWidget.h"
#include "KsLoginKeys.h"
#include "KsLoginTimings.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"
#include "KsMakeUpanForLogin.h"
#include "KsMakeUpanLoginOk.h"
#include "KsOrganizationBindPage.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

namespace {

const QString kLoginSelf = QStringLiteral("PantouraLoginSelf");
const QString kAccountLogin = QStringLiteral("AccountLogin");
const QString kOrganizationLogin = QStringLiteral("OrganizationLogin");
const QString kFaceRegSuccess = QStringLiteral("ID_FACE_REG_SUCCESS");
const QString kPdfOpenFailed = QStringLiteral("ID_PDF_FILE_OPEN_FAILED");
const QString kMakeUpanOk = QStringLiteral("makeUpanOk");

// Used as the agreement's file name when the translations name none.
const char *const kBuiltInAgreementTitle = "用户服务协议";

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

QString translated(const char *key)
{
    return QObject::tr(key);
}

// The uid as text: servers send it as text or as a number.
QString uidText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers only, within the exact range of a double.
        if (number == std::floor(number) && std::fabs(number) < 9007199254740992.0)
            return QString::number(qint64(number));
    }
    return QStringLiteral("0");
}

bool isEvaluationProduct(const QString &appName)
{
    return appName == QLatin1String("Gradeon") || appName == QLatin1String("Fenwarde")
        || appName == QLatin1String("Ostrivel");
}

} // namespace

// ---- Errors ------------------------------------------------------------------------------

void KsCommonLoginDialog::sltHttpNetError(QString mark)
{
    // The operator's own text is technical; the user sees the general one.
    Q_UNUSED(mark)
    emit sglHttpNetError(false, translated("ID_NetWork_Connect_Error"));
}

void KsCommonLoginDialog::sltHttpAuthenticateError()
{
    emit sglHttpNetError(false, translated("ID_Cloud_Authenticate_Error"));
}

void KsCommonLoginDialog::sltHttpConnectError()
{
    emit sglHttpNetError(false, translated("ID_NetWork_Connect_Error"));
}

void KsCommonLoginDialog::slthttptimeout()
{
    emit sglHttpNetError(false, translated("ID_NetWork_Connect_Error"));
}

// ---- Login results -----------------------------------------------------------------------

bool KsCommonLoginDialog::isLoginWithoutUser(const QJsonObject &data) const
{
    const QString uid = uidText(data.value(QLatin1String("uid")));
    return uid.isEmpty() || uid == QLatin1String("0");
}

bool KsCommonLoginDialog::isProfileIncomplete() const
{
    return m_realName.isEmpty() || m_subject.isEmpty() || m_grade.isEmpty() || m_schoolName.isEmpty();
}

void KsCommonLoginDialog::keepLoginValues(QJsonObject &data)
{
    m_uid = uidText(data.value(QLatin1String("uid")));
    data.insert(QStringLiteral("uid"), m_uid);
    m_realName = text(data, "realname");
    m_subject = text(data, "subject");
    m_grade = text(data, "grade");
    m_schoolName = text(data, "defaultSchoolName");

    m_loginRecord = QJsonObject();
    m_loginRecord.insert(QStringLiteral("uid"), m_uid);
    for (const char *key : { "subject", "grade", "gradesub", "token", "subjectid", "username", "realname", "avatar",
             "h4token", "usertoken", "imsign", "tcSignature", "usertype", "mobile" })
        m_loginRecord.insert(QLatin1String(key), text(data, key));
    m_loginRecord.insert(QStringLiteral("executeStyle"), QStringLiteral("1"));
}

void KsCommonLoginDialog::sltInfoMain(QJsonObject reply)
{
    const bool success = reply.value(QLatin1String("success")).toBool();
    const QString message = text(reply, "message");
    QJsonObject data = reply.value(QLatin1String("data")).toObject();

    // Without a user there is nobody to log in: handing over uid "0" would make the store take
    // an empty account as the current user.
    if (isLoginWithoutUser(data)) {
        emit sigloginResult(false, message.isEmpty() ? translated("ID_NetWork_Connect_Error") : message);
        return;
    }

    keepLoginValues(data);
    const int userStatus = text(data, "userstatus").toInt();
    if (userStatus == 5 || text(data, "mobile").isEmpty())
        emit sigCheckLoginPhone(reply);

    if (m_settings.value(QStringLiteral("inputMoreInfoAfterLogin")).toString() == QLatin1String("true")
        && isProfileIncomplete()) {
        showPage(5);
        return;
    }

    const QString loginType = text(reply, "loginType");
    data.insert(QStringLiteral("executeStyle"), QStringLiteral("1"));
    data.insert(QStringLiteral("remPassword"), QString::number(m_rememberMe));
    // Only the account login that kept the password may carry it: any other way of logging in
    // belongs to a user who may not be the one who last typed a password here.
    data.insert(QStringLiteral("password"), loginType == kAccountLogin ? m_password : QString());
    if (reply.contains(QLatin1String("loginType")))
        data.insert(QStringLiteral("loginType"), loginType);
    if (loginType == kOrganizationLogin)
        data.insert(QStringLiteral("ulogintype"), reply.value(QLatin1String("ulogintype")));
    finishLogin(data, success, message);
}

void KsCommonLoginDialog::sltGoToLoginSelf(bool flag, QString message, QJsonObject profile)
{
    const QList<QPair<QString, QString>> kept { { QStringLiteral("uid"), m_uid },
        { QStringLiteral("subject"), m_subject }, { QStringLiteral("grade"), m_grade },
        { QStringLiteral("realname"), m_realName } };
    for (const auto &pair : kept)
        m_loginRecord.insert(pair.first, profile.contains(pair.first) ? profile.value(pair.first) : pair.second);
    finishLogin(m_loginRecord, flag, message);
}

void KsCommonLoginDialog::finishLogin(QJsonObject record, bool ok, const QString &message)
{
    if (isEvaluationProduct(m_settings.value(QStringLiteral("appname")).toString())) {
        record.insert(QStringLiteral("message"), message);
        m_operator->oylaUidConvertToken(record);
        return;
    }
    emitLoginSelf(record, ok, message);
}

void KsCommonLoginDialog::sltOylaUidConvertToken(bool success, QJsonObject data)
{
    if (!success) {
        // The page waits for a result with its login button disabled: tell it the login failed.
        emit sigloginResult(false, translated("ID_NetWork_Connect_Error"));
        return;
    }
    const QString message = text(data, "message");
    data.remove(QStringLiteral("message"));
    emitLoginSelf(data, true, message);
}

void KsCommonLoginDialog::emitLoginSelf(const QJsonObject &record, bool ok, const QString &message)
{
    emit siggoToCommonLogin(kLoginSelf, record);
    emit sigloginResult(ok, message);
}

// ---- Account and token login -------------------------------------------------------------

void KsCommonLoginDialog::sltLoginProcess(QString username, QString password, int rememberMe, bool issign)
{
    m_rememberMe = rememberMe;
    m_password = password;
    base64SwapCase(m_password);
    m_operator->loginProcess(username, password, rememberMe, issign);
}

void KsCommonLoginDialog::sltQuckLoginProcess(QString uid, QString token, bool rememberMe, bool issign)
{
    m_rememberMe = rememberMe ? 1 : 0;
    emit sglCheckStateBeforeQuckLogin(token);
    m_operator->quckLoginProcess(uid, token, rememberMe, issign);
}

// ---- Scan-code login ---------------------------------------------------------------------

void KsCommonLoginDialog::sltStartCodeLogin(QString enstr, QString actiontype)
{
    m_code = enstr;
    m_actionType = actiontype;
    if (!m_codeTimer) {
        m_codeTimer = new QTimer(this);
        m_codeTimer->setInterval(KsLoginTimings::codePollIntervalMs());
        connect(m_codeTimer, &QTimer::timeout, this, &KsCommonLoginDialog::sltCodeLoginTimeOut);
    }
    m_codeTimer->start();
}

void KsCommonLoginDialog::sltCodeLoginTimeOut()
{
    m_operator->startCodeLogin(m_code, m_actionType);
}

void KsCommonLoginDialog::sltCodeLoginInfoMain(QJsonObject reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const int confirm = data.value(QLatin1String("confirm")).toInt();
    if (confirm == -1) {
        emit sglCodeLoginCenterProcess(-1, data);
        return;
    }
    const QString token = text(data, "token");
    if (!token.isEmpty()) {
        if (m_codeTimer)
            m_codeTimer->stop();
        sltQuckLoginProcess(text(data, "uid"), token, false, false);
        return;
    }
    // Scanned on the phone but not confirmed yet: the page shows who scanned.
    if (!text(data, "avatar").isEmpty() || !text(data, "realname").isEmpty())
        emit sglCodeLoginCenterProcess(confirm, data);
}

// ---- Registration and password retrieval -------------------------------------------------

void KsCommonLoginDialog::sltCheckUserExist(QString mobile)
{
    m_operator->checkUserExist(mobile);
}

void KsCommonLoginDialog::slotCheckMobileFormatByApi(QString mobile)
{
    m_operator->checkMobileFormatByApi(mobile);
}

void KsCommonLoginDialog::slotCheckMobileOrEmailCode(QString mobileOrEmail, QString code)
{
    m_operator->checkMobileOrEmailCode(mobileOrEmail, code);
}

void KsCommonLoginDialog::sltSendCheckCode(QString account, bool isMobile, QString type)
{
    m_operator->sendCheckCode(account, isMobile, type);
}

void KsCommonLoginDialog::slotSendVoiceCode(QString mobile, QString uid)
{
    m_operator->sendVoiceCode(mobile, uid);
}

void KsCommonLoginDialog::slotGotoDoReg(QString username, QString code, QString password, int usertype)
{
    m_operator->gotoDoReg(username, code, password, usertype);
}

void KsCommonLoginDialog::sltDoReg(int code, QString message, QString username)
{
    Q_UNUSED(message)
    if (code != 0)
        m_registeredUser = username;
}

void KsCommonLoginDialog::sltonResetPwd(QString mobile, QString code)
{
    m_resetMobile = mobile;
    m_resetCode = code;
}

void KsCommonLoginDialog::sltDoResetPwd(QString newPassword)
{
    m_operator->doResetPwd(m_resetMobile, m_resetCode, newPassword);
}

void KsCommonLoginDialog::sltmodfiypassword(int code, QString message)
{
    Q_UNUSED(message)
    if (code == 1)
        emit sigAfterModfiypassword(
            QJsonObject { { QStringLiteral("userName"), m_resetMobile }, { QStringLiteral("type"), "update" } });
}

// ---- Profile after login -----------------------------------------------------------------

void KsCommonLoginDialog::sltgetAllSubjects()
{
    m_operator->getAllSubjects();
}

void KsCommonLoginDialog::sltGetAllSubjects(QVariantList subjects)
{
    emit sglGetAllSubjects(subjects);
}

void KsCommonLoginDialog::sltGetSubjects(QVariantMap subject)
{
    m_subjects = subject;
    emit sglGetSubjects(subject);
}

void KsCommonLoginDialog::sltGetGrades(QString subjectId)
{
    m_operator->getGrades(subjectId);
}

void KsCommonLoginDialog::sltFindSchoolInfo(
    QString cityName, QString districtName, QString keyword, int limit, int currentPage)
{
    m_operator->findSchoolInfo(cityName, districtName, keyword, limit, currentPage);
}

void KsCommonLoginDialog::sltGetCityInfo(int pid, int level)
{
    m_operator->getCityInfo(pid, level);
}

void KsCommonLoginDialog::sltCreateSchoolInfo(int areaId, QString schoolName)
{
    m_operator->createSchoolInfo(areaId, schoolName);
}

QString KsCommonLoginDialog::gradeIdOf(const QString &gradeName) const
{
    return m_operator->gradeIdByName(gradeName);
}

void KsCommonLoginDialog::sltSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade,
    QString subjectid, QString gradeid, QString usertype, QString issign)
{
    if (gradeid == QLatin1String("needObtainAgain"))
        gradeid = gradeIdOf(grade);
    m_operator->saveMoreUserInfoMakeTwo(uid, realname, subject, grade, subjectid, gradeid, usertype, issign);
}

void KsCommonLoginDialog::sltSaveMoreUserInfoMakeThree(
    QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid)
{
    m_operator->saveMoreUserInfoMakeThree(uid, usertype, schoolid, schoolname, areaid);
}

void KsCommonLoginDialog::sltQueryBrenuConnection()
{
    m_operator->queryBrenuConnection();
}

// ---- USB-disk and face login -------------------------------------------------------------

void KsCommonLoginDialog::sltAutoUpanLogin(QString usertoken)
{
    m_operator->autoUpanLogin(usertoken);
}

void KsCommonLoginDialog::sltAutoFaceLogin(QString usertoken)
{
    m_operator->autoFaceLogin(usertoken);
}

void KsCommonLoginDialog::sltAutoFaceLoginProcess(QString token)
{
    m_operator->autoFaceLogin(makeUpanToken(token, KsLoginKeys::upanWord()));
}

void KsCommonLoginDialog::slotPollingFaceRegResulut(QString token, QString host)
{
    m_operator->pollingFaceRegResult(token, host);
}

void KsCommonLoginDialog::sltShowMakePanOkWidget(QString messageOne, QString messageTwo)
{
    // The next showing of the making page connects it again.
    if (m_makeUpanPage)
        disconnect(m_makeUpanPage, SIGNAL(sigShowMakePanOkWidget(QString, QString)), this,
            SLOT(sltShowMakePanOkWidget(QString, QString)));
    // A child that deletes itself when it closes.
    auto *toast = new KsMakeUpanLoginOk(m_scale, this);
    connect(toast, &KsMakeUpanLoginOk::sglWarningClose, this, &KsCommonLoginDialog::sltWarningClose);
    toast->initWidget({ { QStringLiteral("message_one"), messageOne }, { QStringLiteral("message_two"), messageTwo },
        { QStringLiteral("type"), kMakeUpanOk } });
    toast->setGeometry(x() + KsLoginWidgetStyle::px(447, m_scale), y() + int((height() - 144 * m_scale) / 2),
        KsLoginWidgetStyle::px(206, m_scale), KsLoginWidgetStyle::px(144, m_scale));
    toast->activateWindow();
    toast->showNormal();
}

// ---- Organisation login and binding ------------------------------------------------------

void KsCommonLoginDialog::sltQueryOrganization()
{
    m_operator->queryOrganization();
}

void KsCommonLoginDialog::sltQueryOrganizationLogin(
    QString username, QString password, QString ulogintype, int usertype, int rememberMe)
{
    m_operator->queryOrganizationLogin(username, password, ulogintype, usertype, rememberMe);
}

void KsCommonLoginDialog::connectBindPage()
{
    // Every binding request comes here; made once, so one click sends one binding.
    using B = KsOrganizationBindPage;
    using D = KsCommonLoginDialog;
    connect(m_bindPage.data(), &B::sigGotoOrganizationBindByUserName, this, &D::sltGotoOrganizationBindByUserName,
        Qt::UniqueConnection);
    connect(this, SIGNAL(sigloginResult(bool, QString)), m_bindPage.data(), SLOT(slotLoginResult(bool, QString)),
        Qt::UniqueConnection);
    connect(
        m_bindPage.data(), &B::giveUpBind, this, &D::sltGoToOrganizationPageFromOrganizationBind, Qt::UniqueConnection);
    connect(m_bindPage.data(), &B::sigGoToRegisterPage, this, &D::sltGoToRegisterPageFromOrganizationBind,
        Qt::UniqueConnection);
    connect(m_bindPage.data(), &B::sigGoToDownloadAppCodePage, this, &D::sltGoToDownloadAppCodePageFromOrganizationBind,
        Qt::UniqueConnection);
}

void KsCommonLoginDialog::sltGoToOrganizationBind(QString ulogintype, QString uopenid)
{
    hide();
    if (!m_bindPage) {
        m_bindPage = new KsOrganizationBindPage(m_scale);
        m_bindPage->initWidget(m_settings);
    }
    m_bindPage->setBindInfo(ulogintype, uopenid);
    connectBindPage();
    m_bindPage->show();
}

void KsCommonLoginDialog::releaseBindPage(bool now)
{
    // A window without parent: nothing else would take it down with the dialog. On closing it may
    // be the one whose signal led here, so it goes once control is back in the event loop.
    if (!m_bindPage)
        return;
    if (now) {
        delete m_bindPage.data();
        return;
    }
    m_bindPage->hide();
    m_bindPage->deleteLater();
}

void KsCommonLoginDialog::sltGotoOrganizationBindByUserName(
    QString username, QString password, QString ulogintype, QString uopenid)
{
    m_operator->bindOrganizationByUserName(username, password, 0, 1, ulogintype, uopenid);
}

// ---- Tips, app code, agreement -----------------------------------------------------------

void KsCommonLoginDialog::showWarning(const QString &message, const QString &type)
{
    // A child that closes itself after its countdown.
    auto *tip = new KsCommonWarningWidget(m_scale, this);
    connect(tip, &KsCommonWarningWidget::sglWarningClose, this, &KsCommonLoginDialog::sltWarningClose);
    const int h = type == kPdfOpenFailed ? 80 : type.isEmpty() ? 40 : 130;
    const int left = type == kFaceRegSuccess ? 475 : 465;
    // Sized before it is built: the toast lays its panels out at this size (a widget not yet
    // sized is 100 x 30, which left the message unreadable), and grows for a longer message.
    tip->setFixedSize(KsLoginWidgetStyle::px(170, m_scale), KsLoginWidgetStyle::px(h, m_scale));
    tip->initWidget({ { QStringLiteral("message"), message }, { QStringLiteral("type"), type } });
    const int grown = tip->width() - KsLoginWidgetStyle::px(170, m_scale);
    const int top = tip->height() == KsLoginWidgetStyle::px(h, m_scale) ? int((height() - h * m_scale) / 2)
                                                                        : (height() - tip->height()) / 2;
    tip->move(x() + KsLoginWidgetStyle::px(left, m_scale) - grown / 2, y() + top);
    tip->showNormal();
    tip->activateWindow();
}

void KsCommonLoginDialog::slotGoToNoGeneralTips(QString message, QString type)
{
    showWarning(message, type);
}

void KsCommonLoginDialog::sltWarningClose(QString type)
{
    if (type == kMakeUpanOk)
        emit sglExecuteAutoUpanLogin();
    if (type == kFaceRegSuccess || type == kPdfOpenFailed)
        return;
    slotGoToLoginPage();
    emit sglRemRegAndFindPasswordUser(m_registeredUser, type);
}

void KsCommonLoginDialog::showAppCodePage()
{
    // A new pop-up at every call; a child of the dialog that closes itself.
    auto *popup = new KsCommonCodePopPage(m_scale, this);
    popup->setGeometry(x() + KsLoginWidgetStyle::px(380, m_scale), y() + int((height() - 340 * m_scale) / 2),
        KsLoginWidgetStyle::px(340, m_scale), KsLoginWidgetStyle::px(340, m_scale));
    popup->initWidget(m_settings);
    popup->showNormal();
    popup->activateWindow();
}

void KsCommonLoginDialog::sltGoToDownloadAppCodePage()
{
    showAppCodePage();
}

void KsCommonLoginDialog::sltGoToDownloadAppCodePageFromOrganizationBind()
{
    setVisible(true);
    showAppCodePage();
}

void KsCommonLoginDialog::slotOpenAgreement()
{
    QString title = translated("ID_AGREEMENT_DOC");
    if (title == QLatin1String("ID_AGREEMENT_DOC"))
        title = QString::fromUtf8(kBuiltInAgreementTitle);
    const QString file = QCoreApplication::applicationDirPath() + QLatin1Char('/') + title + QStringLiteral(".pdf");
    if (openWithShell(file, QString()) <= 32)
        showWarning(translated("ID_PDF_FILE_OPEN_FAILED"), kPdfOpenFailed);
}

// ---- Network check -----------------------------------------------------------------------

void KsCommonLoginDialog::sltGetNetworkStatusbythread(QString type)
{
    // One thread per check; it deletes itself once finished, and its single result is queued
    // into this thread.
    auto *check = new KsCheckNetworkStateWorkThread();
    connect(check, &KsCheckNetworkStateWorkThread::resultReady, this, &KsCommonLoginDialog::sglNetworkStatus);
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    check->type = type;
    check->start();
}
