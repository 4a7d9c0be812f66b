/*
 * Declares the login page's members, whose code is split over three sources: building,
 * account-view behaviour, and quick login with remembered users. A password login flows out
 * through sigCheckUserExist and sigLoginProcess, and its answers come back in slotCheckUserExist,
 * slotLoginResult and slotHttpNetError. initWidget must run before the input and login slots,
 * because it creates the edits they use directly. Avatar pictures come through the page's own
 * m_network, limited by m_avatarTimeoutMs.
 */
#pragma once

#include "KsCapsLockNotice.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsLineEdit;
class KsMaskLabel;
class QBoxLayout;
class QLabel;
class QNetworkAccessManager;
class QPushButton;

// Page 0 of the login dialog: an account (mobile number) and password, the remembered user the
// store offers, and a second view that logs in the user another program of this machine has
// announced with one click on the avatar. The page asks the dialog for every request by a signal
// and hears the answers in its slots; it downloads only the avatar pictures itself.
class KsCommonLoginPage : public QWidget
{
    Q_OBJECT
public:
    KsCommonLoginPage(double scale, QWidget *parent = nullptr);
    ~KsCommonLoginPage() override;

    // Reads colours, style, app name, language and check-box pictures, then builds both views and
    // puts them in this widget's layout; call it once, before the page is shown.
    void initWidget(const QMap<QString, QVariant> &settings);
    // Showing empties the error label; hiding hides the Caps Lock bubble.
    void setPageVisible(bool visible);

    // Each avatar transfer ends after this long without an answer (default: the login timings').
    void setAvatarTimeoutMs(int timeoutMs) { m_avatarTimeoutMs = timeoutMs; }

signals:
    void sigGoToNoGeneralTips(QString message, QString type);
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();
    void sigGoToRetrievePasswordPage();
    void sigCheckUserExist(QString account);
    void sigCloseWindow(bool sendSignal);
    void sigLeftPageContentVisible(bool visible);
    // rememberMe carries the remember flag as 1 or 0.
    void sigLoginProcess(QString username, QString password, int rememberMe, bool issign);
    void sigQuckLoginProcess(QString uid, QString token, bool rememberMe, bool issign);
    void sigCheckQuckLoginInfo(QString username);
    void sigUseDirect();
    void sigGovementLogin();
    void sigGoToFaceLogin();
    // The type string returns unchanged in sltNetworkStatus.
    void siggetNetworkStatusbythread(QString type);

public slots:
    void sltLinePhoneTextChanged(QString text);
    void sltLinePwdTextChanged(QString text);
    void slotCapsLockState(bool state);
    void sltSetToastPos(QString type);
    void sltEditingFinished();
    void sltPosChanged(int dx, int dy);
    void slotClickedBottomOperator(bool checked = false);
    void slotClickedBottomSwitchOperator(bool checked = false);
    void slotClickedBottomUseDirectOperator(bool checked = false);
    void slotClickedBottomGovementLoginOperator(bool checked = false);
    void slotClickedCheckButton(bool checked = false);
    void slotClickedForgetPassword(bool checked = false);
    void slotClickedLoginButton(bool checked = false);
    void slotLoginResult(bool success, QString message);
    void slotHttpNetError(bool flag, QString text);
    void slotLoginUserData(QJsonObject user);
    void slotUserOtherUserAccount();
    void slotUserAccountForLogin(QJsonObject user);
    void slotSendQuckLoginUserInfo(QJsonObject user);
    void slotNullLoginUserData(QString type);
    void slotCheckQuckLoginInfoResult(QJsonObject user, bool ok);
    void slotRemRegAndFindPasswordUser(QString userName, QString type);
    void slotCheckUserExist(bool exists, QString message);
    void slotClickedSwitchAccountLoginBtn(bool checked = false);
    void slotClickedSwitchQuickLogin(bool checked = false);
    void slotHeadShowError(QNetworkReply::NetworkError code);
    void slotAvatarFinished(QNetworkReply *reply);
    void sltNetworkStatus(bool reachable, QString type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (KsCommonLoginPageBuild.cpp).
    QString setting(const char *key) const;
    QWidget *createView();
    void buildAccountView();
    void addAvatarRow(QBoxLayout *body);
    void addInputRows(QBoxLayout *body);
    void addRememberRow(QBoxLayout *body);
    void addErrorRow(QBoxLayout *body);
    void addLoginRow(QBoxLayout *body);
    void addSwitchRow(QBoxLayout *body);
    void addBottomRow(QBoxLayout *body);
    void buildQuickView();
    void addQuickAvatarAndName(QBoxLayout *body);
    void addQuickErrorRow(QBoxLayout *body);
    KsLineEdit *createEdit(const QString &hint, const QString &name);
    QPushButton *createLinkButton(const QString &text, QWidget *parent);
    QLabel *createLabel(QWidget *parent, double fontSize, const QString &color);
    void setCheckBoxStyle(bool checked);

    // Account view behaviour (KsCommonLoginPage.cpp).
    bool checkInputValid();
    void clearPassword();
    void clearInputs();
    void setLoginButtonIdle();
    void setError(const QString &text);
    QString loginFailureText(const QString &message) const;
    void setRemember(bool remember);

    // Quick login and remembered users (KsCommonLoginPageQuick.cpp).
    void showLoginView(const QString &view);
    void checkQuckLoginInfo();
    void takeOverUser(const QJsonObject &user);
    void applyRememberedPassword(const QJsonObject &user);
    void forgetTakenOverAccount();
    void setDefaultAvatar(bool set);
    void loadAccountAvatar(const QString &url);
    void loadQuckLoginAvatar(const QString &url);
    void requestAvatar(const QString &url);

    double m_scale;
    QPointer<QWidget> m_dialog;
    QVariantMap m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_disableColor;
    QString m_styleId;
    QString m_appName;
    // Used only until initWidget replaces it with the setting, even an empty one; any value other
    // than "zh_CN" gets the filtered failure texts.
    QString m_language = QStringLiteral("zh_CN");
    QString m_checkedBox;
    QString m_checkedBoxHover;
    QString m_checkedBoxPress;
    bool m_supportAutoLogin = false;

    // Stays null until initWidget runs; the login slots return early while it is null.
    QWidget *m_accountView = nullptr;
    QWidget *m_quickView = nullptr;
    KsLineEdit *m_accountEdit = nullptr;
    KsLineEdit *m_passwordEdit = nullptr;
    QWidget *m_passwordRow = nullptr;
    QPushButton *m_checkBox = nullptr;
    QPushButton *m_loginButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_quickErrorLabel = nullptr;
    KsMaskLabel *m_accountAvatar = nullptr;
    KsMaskLabel *m_quickAvatar = nullptr;
    QLabel *m_quickNameLabel = nullptr;
    QWidget *m_switchQuickRow = nullptr;
    // Held by value and set up at the end of initWidget with the dialog and this page.
    KsCapsLockNotice m_capsLockNotice;

    // Toggled by both remember buttons and sent as 1 or 0 with the login.
    bool m_rememberPassword = false;
    // sltLinePhoneTextChanged compares each new account text with this name; a different text
    // drops the remembered password.
    QString m_rememberedUserName;
    // Follows the password edit on every change and is cleared after a successful login.
    QString m_passwordText;
    // The value 2 routes network errors to the quick view's label.
    int m_viewMode = 1;
    bool m_quickUserPresent = false;
    QJsonObject m_selectedUser;
    QJsonObject m_shownRememberedUser;
    int m_justRegistered = 0;
    QString m_registeredUserName;
    QString m_accountAvatarUrl;
    QString m_quickAvatarUrl;

    // Created with this page as parent, so the page owns it.
    QNetworkAccessManager *m_network;
    int m_avatarTimeoutMs;
};
