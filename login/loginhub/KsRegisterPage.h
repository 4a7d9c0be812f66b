#pragma once

#include "KsCapsLockNotice.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsCodeCountdown;
class KsLineEdit;
class QBoxLayout;
class QLabel;
class QPushButton;

// Page 2 of the login dialog: a new account for a mobile number, with an SMS code (a voice call
// once the SMS wait ran out) and the password typed twice. The page asks the dialog for every
// request by a signal and receives the answers in its slots.
class KsRegisterPage : public QWidget
{
    Q_OBJECT
public:
    KsRegisterPage(double scale, QWidget *parent = nullptr);
    ~KsRegisterPage() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    // Hiding also hides the Caps Lock bubble.
    void setPageVisible(bool visible);
    // Back to a blank page: inputs cleared, count-downs ended.
    void resetPage();

signals:
    void sglSendCheckCode(QString username, bool bmobile, QString type);
    void sigCheckMobileFormatByApi(QString mobile);
    void sigSendVoiceCode(QString mobile, QString uid);
    void sigGotoDoReg(QString username, QString code, QString password, int usertype);
    void sigOpenAgreement();
    void sigGoToLoginPage();
    void sigGoToNoGeneralTips(QString message, QString type);

public slots:
    void slotCheckCode(int result, QString message);
    void slotGetSendVoiceCode(bool ok, QString message);
    void slotCheckMobileFormatReturn(bool flag, QString mobile, QString message);
    void slotDoReg(int result, QString message, QString mobile);
    void slotHttpNetError(bool ok, QString message);
    void sltPosChanged(int dx, int dy);

    void sltLinePhoneTextChanged(QString text);
    void sltCodeTextChanged(QString text);
    void sltLinePwdTextChanged(QString text);
    void sltLinePwdConfirmTextChanged(QString text);
    void slotClickedSendCode(bool checked = false);
    void slotClickedSpeechCode(bool checked = false);
    void slotClickedNextButton(bool checked = false);
    void slotClickedLoginNow(bool checked = false);
    void slotClickedOpenAgreement(bool checked = false);
    void slotCapsLockState(bool state);
    void sltSetToastPos(QString type);
    void slotTimemark();
    void slotTimeVoiceCode();

private:
    QString setting(const char *key) const;
    KsLineEdit *createEdit(const QString &hint, const QString &name, QWidget *parent);
    void buildBody();
    void addInputRows(QBoxLayout *body);
    void addCodeRow(QBoxLayout *body);
    void addErrorAndVoiceRows(QBoxLayout *body);
    void addLinkRows(QBoxLayout *body);
    QPushButton *createTextButton(const QString &text, double fontSize, int height, QWidget *parent);

    bool checkInputValid();
    void stopCountdowns();
    void clearInputs();
    void showVoiceIdle();
    void setError(const QString &text);
    QString codeRequestError(const QString &message) const;
    QString registrationError(const QString &message) const;

    double m_scale;
    QPointer<QWidget> m_dialog;
    QVariantMap m_settings;
    KsCodeCountdown *m_smsCountdown;
    KsCodeCountdown *m_voiceCountdown;
    KsLineEdit *m_phoneEdit = nullptr;
    KsLineEdit *m_codeEdit = nullptr;
    KsLineEdit *m_passwordEdit = nullptr;
    KsLineEdit *m_confirmEdit = nullptr;
    QWidget *m_passwordRow = nullptr;
    QWidget *m_confirmRow = nullptr;
    QPushButton *m_sendCodeButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_voiceHintLabel = nullptr;
    QPushButton *m_voiceCodeButton = nullptr;
    KsCapsLockNotice m_capsLockNotice;
};
