/*
 * Declares the login dialog whose slots pass page requests on to a KsCloudOperator and whose
 * signals carry the replies back to the pages and to the caller. A successful login reply is
 * turned into a record in sltInfoMain. That record goes out through finishLogin, either directly
 * or after a token conversion round trip through the operator. Scan-code login is polled by a
 * timer the dialog creates on first use. The organisation binding page is a parentless window held
 * by a QPointer, so its deletion is noticed.
 */
#pragma once

#include "KsBaseDialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class IKsFacehub;
class KsCloudOperator;
class KsCodeLoginPage;
class KsCommonLoginLeftPage;
class KsCommonLoginPage;
class KsCommonLoginRightPageTitle;
class KsMakeUpanForLogin;
class KsOrganizationBindPage;
class KsOrganizationLoginPage;
class KsRegisterMoreInfoPage;
class KsRegisterMoreInfoWidget;
class KsRegisterPage;
class KsRetrievePasswordPage;
class KsUpanAutoLogin;
class QFrame;
class QTimer;
class RetrievePasswordConfirmPage;

// The login window: remembered users on the left, the tab strip and one page at a time on the
// right. Pages are made once, only those the settings switch on; while a page is shown its
// signals are wired to the dialog, so replies reach the page the user sees and no other.
class KsCommonLoginDialog : public KsLoginBaseDialog
{
    Q_OBJECT

public:
    KsCommonLoginDialog(double scale, QList<QWidget *> extraPages, IKsFacehub *facehub, QWidget *parent = nullptr);
    ~KsCommonLoginDialog() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    Q_INVOKABLE void showPage(int pageNumber);
    QWidget *getPage(const QString &pageId);
    void connectPage(QWidget *page, bool connect);

signals:
    // Emitted by the dialog's own code.
    void sglHttpNetError(bool, QString);
    void siggoToCommonLogin(QString, QJsonObject);
    // Also connected to the bind page's slotLoginResult, so a binding attempt's outcome reaches
    // that window too.
    void sigloginResult(bool, QString);
    void sigCheckLoginPhone(QJsonObject);
    void sglLoginWindowState(bool);
    void sglQueryQuckLoginUser();
    void sglQueryLoginUser();
    void sglGetQuckLoginUserInfo();
    void sglCheckStateBeforeQuckLogin(QString);
    void sglCheckQuckLoginInfo(QString);
    void sglGetAllSubjects(QVariantList);
    void sglGetSubjects(QVariantMap);
    void sglCodeLoginCenterProcess(int, QJsonObject);
    void sglRemRegAndFindPasswordUser(QString, QString);
    void sglExecuteAutoUpanLogin();
    void sigAfterModfiypassword(QJsonObject);
    void sigPosChanged(int, int);
    void sglNetworkStatus(bool, QString);
    // Relayed from the operator.
    void sglCheckMobileOrEmailCode(bool, QString);
    void sglcheckcode(int, QString);
    void sglgetSendVoiceCode(bool, QString);
    void sglmodfiypassword(int, QString);
    void sigCheckReg(int, QString, QString);
    void sigDoReg(int, QString, QString);
    void sglContainSchoolInfo(bool);
    void sglfindSchoolInfo(QVariantList);
    void sglGetGrades(QVariantList);
    void sglGetCityInfo(QJsonArray);
    void sigCodeLoginResult(bool, QString);
    void sigInfoMain(QJsonObject);
    void sigCodeLoginInfoMain(QJsonObject);
    void sglCheckLoginPhoneresult(int, QString);
    void sglsendmcoderesult(int, QString);
    void sglMoreInfoMakeTwo(bool, QString);
    void sglMoreInfoMakeThree(bool, QString);
    void sglCheckUserExist(bool, QString);
    void sglReturnOrganizationInfo(bool, QJsonArray);
    void sglCheckMobileFormatReturn(bool, QString, QString);
    void sglStremoraAdminDetailReturn(bool, QJsonObject, QString);
    void sglFaceRegResultReturn(int, int, QString);
    // Relayed from the caller's receiver.
    void sglAllLoginUserData(QJsonArray);
    void sglLoginUserData(QJsonObject);
    void sglSendQuckLoginUserInfo(QJsonObject);
    void sglNullLoginUserData(QString);
    void sglSendLoginCode(QString, QString, QString);
    void sglCheckQuckLoginInfoResult(QJsonObject, bool);
    // Relayed from the pages.
    void sglLeftPageContentVisible(bool);
    void sglUserOtherUserAccount();
    void sglUserAccountForLogin(QJsonObject);
    void sglDeleteLoginUser(QJsonObject);
    void sglStartCodeLogin(QString, QString);
    void sglGeneratorLoginCode();
    void sglClickLoginTab(QJsonObject);
    void sigUseDirect();
    void sigGovementLogin();

public slots:
    // Navigation, tabs, moving, painting and closing.
    void sltGoToRegisterPage();
    void sltGoToRetrievePasswordPage();
    void slotGoToRetrievePasswordConfirmPage();
    void sltGoToUpanAutoLoginPage();
    void sltGoToMakeUpanAutoLoginPage();
    void sltGoToFaceLogin();
    void sltGotoRegFacePage();
    void slotGoToLoginPage();
    void sltGoToRegisterPageFromOrganizationBind();
    void sltGoToOrganizationPageFromOrganizationBind();
    void sltLoginSheet(int index, QString objectName);
    void sltPosChanged(int dx, int dy);
    void sltpaintEvent();
    void sltCloseWindow(bool sendSignal);
    void sltCheckQuckLoginInfo(QString userName);

    // Login results, requests and flows (KsCommonLoginDialogFlows.cpp).
    void sltHttpNetError(QString mark);
    void sltHttpAuthenticateError();
    void sltHttpConnectError();
    void slthttptimeout();
    // Example: data.uid 0, missing or fractional yields sigloginResult(false) and nothing is kept.
    // A numeric uid 42 becomes "42"; with no mobile, sigCheckLoginPhone fires. If the setting
    // inputMoreInfoAfterLogin is the text "true" and the profile is incomplete, showPage(5)
    // replaces finishing.
    void sltInfoMain(QJsonObject reply);
    // confirm -1 is passed on as is, and a non-empty token stops polling and starts a token login.
    // Otherwise a reply is passed on only if it names an avatar or realname; any other reply is
    // dropped.
    void sltCodeLoginInfoMain(QJsonObject reply);
    // Answer to finishLogin's operator call: on success the message that finishLogin added to the
    // record is taken out again before emitting. On failure only a network error goes out, and no
    // record reaches the receiver.
    void sltOylaUidConvertToken(bool success, QJsonObject data);
    // The password kept for the record is the base64SwapCase form, while the operator gets the
    // password as typed.
    void sltLoginProcess(QString username, QString password, int rememberMe, bool issign);
    // sltCodeLoginInfoMain also calls this with rememberMe false, so a scanned login records
    // remPassword "0".
    void sltQuckLoginProcess(QString uid, QString token, bool rememberMe, bool issign);
    void sltCheckUserExist(QString mobile);
    void slotCheckMobileFormatByApi(QString mobile);
    void slotCheckMobileOrEmailCode(QString mobileOrEmail, QString code);
    void sltSendCheckCode(QString account, bool isMobile, QString type);
    void slotSendVoiceCode(QString mobile, QString uid);
    void slotGotoDoReg(QString username, QString code, QString password, int usertype);
    // The username is kept only for a non-zero code; sltWarningClose later sends it with
    // sglRemRegAndFindPasswordUser.
    void sltDoReg(int code, QString message, QString username);
    // Must come before sltDoResetPwd, which sends the mobile and code kept here along with the new
    // password.
    void sltonResetPwd(QString mobile, QString code);
    void sltDoResetPwd(QString newPassword);
    void sltmodfiypassword(int code, QString message);
    void sltgetAllSubjects();
    void sltGetAllSubjects(QVariantList subjects);
    void sltGetSubjects(QVariantMap subject);
    void sltGetGrades(QString subjectId);
    void sltFindSchoolInfo(QString cityName, QString districtName, QString keyword, int limit, int currentPage);
    void sltGetCityInfo(int pid, int level);
    void sltCreateSchoolInfo(int areaId, QString schoolName);
    // A gradeid of needObtainAgain is replaced by the id the operator finds for the grade name.
    void sltSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade, QString subjectid,
        QString gradeid, QString usertype, QString issign);
    void sltSaveMoreUserInfoMakeThree(
        QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid);
    // Completes a login held back for the profile page. Uid, subject, grade and realname in
    // m_loginRecord take the profile's values where present, else the values kept at login.
    void sltGoToLoginSelf(bool flag, QString message, QJsonObject profile);
    void sltQueryBrenuConnection();
    // A second call replaces the polled pair; each tick resends it until a reply carries a token.
    void sltStartCodeLogin(QString enstr, QString actiontype);
    void sltCodeLoginTimeOut();
    void sltAutoUpanLogin(QString usertoken);
    void sltAutoFaceLogin(QString usertoken);
    // Unlike sltAutoFaceLogin, the token is wrapped with makeUpanToken and the upan key first.
    void sltAutoFaceLoginProcess(QString token);
    void slotPollingFaceRegResulut(QString token, QString host);
    void sltQueryOrganization();
    void sltQueryOrganizationLogin(
        QString username, QString password, QString ulogintype, int usertype, int rememberMe);
    // Hides the dialog and creates the bind page only once. Its connections are unique, so coming
    // back here does not double them.
    void sltGoToOrganizationBind(QString ulogintype, QString uopenid);
    void sltGotoOrganizationBindByUserName(QString username, QString password, QString ulogintype, QString uopenid);
    void sltShowMakePanOkWidget(QString messageOne, QString messageTwo);
    void slotGoToNoGeneralTips(QString message, QString type);
    // makeUpanOk also emits sglExecuteAutoUpanLogin. Every type except face-registration success
    // and PDF failure then returns to the login page and reports the registered user.
    void sltWarningClose(QString type);
    void sltGoToDownloadAppCodePage();
    void sltGoToDownloadAppCodePageFromOrganizationBind();
    // Opens <application dir>/<title>.pdf through the shell; a result of 32 or less shows the PDF
    // failure tip.
    void slotOpenAgreement();
    // Each thread's single result is emitted unchanged as sglNetworkStatus.
    void sltGetNetworkStatusbythread(QString type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readSwitches(const QMap<QString, QVariant> &settings);
    void fillPageIds();
    QWidget *createPage(const QString &pageId);
    QWidget *createLeftPage();
    QWidget *createTitleStrip();
    QWidget *createStackPage(QWidget *page, int width, int height, const QString &style);
    void buildPagesAndLayout();
    void hideAllPages();
    bool showPageContent(int pageNumber);
    void setLeftContentVisible(bool visible);
    void showStartPage();
    void connectOperator();
    void connectLeftPage();
    void connectTitleStrip();
    void connectUpanLoginPage();
    void connectProfilePage(QWidget *page);
    void connectAccountPage(bool connect);
    void connectCodePage(bool connect);
    void connectRegisterPage(bool connect);
    void connectRetrievePage(bool connect);
    void connectRetrieveConfirmPage(bool connect);
    void connectMakeUpanPage(bool connect);
    void connectOrganizationPage(bool connect);
    void releaseFacePages();
    QString tabCaption(const char *key) const;
    // uidText yields "0" for an absent uid, a non-integer number or any other JSON type, so all of
    // these count as no user.
    bool isLoginWithoutUser(const QJsonObject &data) const;
    bool isProfileIncomplete() const;
    // Normalises uid to text in data itself. It then rebuilds m_loginRecord from uid, executeStyle
    // and 14 listed keys, with missing keys stored as empty strings.
    void keepLoginValues(QJsonObject &data);
    // For the evaluation app names the message rides inside the record to the operator's token
    // conversion, answered in sltOylaUidConvertToken. Other names emit at once.
    void finishLogin(QJsonObject record, bool ok, const QString &message);
    // The record goes to the receiver before the page hears the result.
    void emitLoginSelf(const QJsonObject &record, bool ok, const QString &message);
    QString gradeIdOf(const QString &gradeName) const;
    // Height is 40 for an empty type, 80 for PDF failure and 130 otherwise. Example at scale 1: a
    // 170 x 130 tip sits at dialog x + 465, centred vertically. If it grows to width 190, it
    // shifts left by 10.
    void showWarning(const QString &message, const QString &type);
    void showAppCodePage();
    void connectBindPage();
    // now deletes at once; otherwise the page is hidden and deleted from the event loop.
    void releaseBindPage(bool now);

    double m_scale;
    KsCloudOperator *m_operator = nullptr;
    QString m_resetMobile;
    QString m_resetCode;
    // 0 or 1; written into the record as remPassword text.
    int m_rememberMe = 0;
    // Set only by sltLoginProcess, so a later account login of another user overwrites it.
    QString m_password;
    QString m_uid;
    QString m_realName;
    QString m_schoolName;
    QString m_grade;
    QString m_subject;
    QVariantMap m_subjects;
    KsCommonLoginLeftPage *m_leftPage = nullptr;
    KsCommonLoginRightPageTitle *m_titleStrip = nullptr;
    QFrame *m_frame = nullptr;
    KsCommonLoginPage *m_accountPage = nullptr;
    KsCodeLoginPage *m_codePage = nullptr;
    KsRegisterPage *m_registerPage = nullptr;
    KsRetrievePasswordPage *m_retrievePage = nullptr;
    RetrievePasswordConfirmPage *m_retrieveConfirmPage = nullptr;
    KsRegisterMoreInfoPage *m_moreInfoPage = nullptr;
    KsRegisterMoreInfoWidget *m_moreInfoWidget = nullptr;
    KsUpanAutoLogin *m_upanLoginPage = nullptr;
    KsMakeUpanForLogin *m_makeUpanPage = nullptr;
    KsOrganizationLoginPage *m_organizationPage = nullptr;
    // A top-level window of its own: the dialog hides while it is up and takes it down when it ends.
    QPointer<KsOrganizationBindPage> m_bindPage;
    // The face pages belong to the face plug-in, which may delete them.
    QPointer<QWidget> m_faceLoginPage;
    QPointer<QWidget> m_faceRegPage;
    QList<QWidget *> m_extraPages;
    QList<QString> m_extraCaptions;
    QMap<QString, QVariant> m_settings;
    QJsonObject m_loginRecord;
    QString m_code;
    QString m_actionType;
    // Created on the first scan-code start as a child of the dialog; stopped only when a token
    // arrives.
    QTimer *m_codeTimer = nullptr;
    int m_painted = 0;
    // Set by sltDoReg and read by sltWarningClose.
    QString m_registeredUser;
    QStringList m_pageIds;
    QString m_organizationTabType = QStringLiteral("OutOrganization");
    IKsFacehub *m_facehub = nullptr;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    bool m_titleDragging = false;
    bool m_moreInfoVariant = false;
    bool m_supportShake = false;
    bool m_inputMoreInfoAfterLogin = false;
    bool m_showUpanAutoLogin = false;
    bool m_showOrganizationLogin = false;
    bool m_faceLogin = false;
    bool m_faceReleased = false;
};
