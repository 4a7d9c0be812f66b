#pragma once

#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QVariantMap>
#include <QWidget>

class KsCodeCountdown;
class KsLineEdit;
class QBoxLayout;
class QLabel;
class QPushButton;

// Page 3 of the login dialog, the first step of a forgotten password: the account's mobile
// number and a code sent to it by SMS (or a voice call once the SMS wait ran out). When the
// service accepts number and code together, the dialog keeps them and moves on to page 4.
class KsRetrievePasswordPage : public QWidget
{
    Q_OBJECT
public:
    KsRetrievePasswordPage(double scale, QWidget *parent = nullptr);
    ~KsRetrievePasswordPage() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    // Back to a blank page: inputs cleared, count-downs ended.
    void resetPage();

signals:
    void sglSendCheckCode(QString username, bool bmobile, QString type);
    void sigCheckMobileFormatByApi(QString mobile);
    void sigSendVoiceCode(QString mobile, QString uid);
    void sigCheckMobileOrEmailCode(QString mobileOrEmail, QString code);
    void sigResetPwd(QString mobile, QString code);
    void sigGoToRetrievePasswordConfirmPage();
    void sigGoToLoginPage();

public slots:
    void slotCheckCode(int result, QString message);
    void slotGetSendVoiceCode(bool ok, QString message);
    void slotCheckMobileOrEmailCode(bool ok, QString message);
    void slotCheckMobileFormatReturn(bool flag, QString mobile, QString message);
    void slotHttpNetError(bool ok, QString message);

    void sltLinePhoneTextChanged(QString text);
    void sltCodeTextChanged(QString text);
    void slotClickedSendCode(bool checked = false);
    void slotClickedSpeechCode(bool checked = false);
    void slotClickedNextButton(bool checked = false);
    void slotClickedLoginNow(bool checked = false);
    void slotTimemark();
    void slotTimeVoiceCode();

private:
    QString setting(const char *key) const;
    QString stepOnePicture() const;
    KsLineEdit *createEdit(const QString &hint, const QString &name, QWidget *parent);
    void buildBody();
    void addStepRows(QBoxLayout *body);
    void addInputRows(QBoxLayout *body);
    void addErrorAndVoiceRows(QBoxLayout *body);
    void addLinkRows(QBoxLayout *body);
    QPushButton *createTextButton(const QString &text, double fontSize, QWidget *parent);

    bool checkInputValid();
    void stopCountdowns();
    void clearInputs();
    void showVoiceIdle();
    void setError(const QString &text);
    QString languageOr(const QString &message, const QString &mapped) const;

    double m_scale;
    QPointer<QWidget> m_dialog;
    QVariantMap m_settings;
    KsCodeCountdown *m_smsCountdown;
    KsCodeCountdown *m_voiceCountdown;
    KsLineEdit *m_phoneEdit = nullptr;
    KsLineEdit *m_codeEdit = nullptr;
    QPushButton *m_sendCodeButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_voiceHintLabel = nullptr;
    QPushButton *m_voiceCodeButton = nullptr;
    // Number and code of each check sent and not answered yet, oldest first: an accepted check
    // hands on what the service checked, not what the fields hold by then.
    QQueue<QPair<QString, QString>> m_checksOut;
};
