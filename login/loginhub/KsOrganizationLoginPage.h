#pragma once

#include "KsCapsLockNotice.h"

#include <QJsonArray>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsComboBox;
class KsLineEdit;
class QBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

// Page 8 of the login dialog: login with an account of an outside organisation. In the inner
// mode the user picks the organisation from the server's list and logs in with its password;
// in the outer mode the page shows where the login goes and, after a short wait, hands the
// login to the host application and closes the window. The page asks the dialog for every
// request by a signal and receives the answers in its slots.
class KsOrganizationLoginPage : public QWidget
{
    Q_OBJECT
public:
    KsOrganizationLoginPage(double scale, QWidget *parent = nullptr);
    ~KsOrganizationLoginPage() override;

    void initInnerOrganizationWidget(const QMap<QString, QVariant> &settings);
    void initOutOrganizationWidget(const QMap<QString, QVariant> &settings);

signals:
    void sigGoToRetrievePasswordPage();
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();
    void sigUseDirect();
    void sigCloseWindow(bool sendSignal);
    void sigGovementLogin();
    void sigQueryOrganization();
    void sigQueryOrganizationLogin(
        QString username, QString password, QString ulogintype, int usertype, int rememberMe);

public slots:
    void sltLinePhoneTextChanged(QString text);
    void sltLinePwdTextChanged(QString text);
    void slotCapsLockState(bool state);
    void sltSetToastPos(QString type);
    void sltEditingFinished();
    void slotClickedBottomUseDirectOperator(bool checked = false);
    void slotClickedLoginButton(bool checked = false);
    void sltMouseClick(QString type);
    void sltReturnOrganizationInfo(bool flag, QJsonArray infos);
    void slotLoginResult(bool flag, QString message);
    void slotHttpNetError(bool flag, QString message);
    void slotGotoOutOrganizationLogin();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QString setting(const char *key) const;
    void readSettings(const QMap<QString, QVariant> &settings);
    QWidget *createContent(const QString &sheet);
    void buildInner();
    void addComboRow(QBoxLayout *body);
    void addInputRows(QBoxLayout *body);
    void addErrorRow(QBoxLayout *body);
    void addButtonRows(QBoxLayout *body);
    void styleComboPopup();
    void buildOuter();
    void showContent(QWidget *content);
    KsLineEdit *createEdit(const QString &hint, QWidget *parent);
    QString refusalText(const QString &message) const;
    void setError(const QString &text);

    double m_scale;
    QPointer<QWidget> m_dialog;
    QVariantMap m_settings;
    QString m_language = QStringLiteral("zh_CN");
    QWidget *m_innerContent = nullptr;
    QWidget *m_outerContent = nullptr;
    KsComboBox *m_organizationCombo = nullptr;
    KsLineEdit *m_accountEdit = nullptr;
    KsLineEdit *m_passwordEdit = nullptr;
    QWidget *m_passwordRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_loginButton = nullptr;
    QTimer *m_redirectTimer;
    KsCapsLockNotice m_capsLockNotice;
    bool m_rememberMe = false;
    QString m_account;
    QString m_password;
    // Organisation name → its login type; a later entry of the same name replaces an earlier one.
    QVariantMap m_organizations;
};
