#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QWidget>

class KsCloudOperator;

// Stand-in of the login dialog for the page tests: it connects a page by the same signal and
// slot texts the dialog uses while the page is shown, records every request the page makes,
// and emits the dialog's answers on demand. With an account operator it also relays the requests
// to the cloud and the answers back, as the dialog does.
class FakeDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Page { Register, Retrieve, Confirm };
    struct Call
    {
        QString slot;
        QVariantList args;
    };

    FakeDialog();

    // Makes (on) or removes (off) the connections of the page while it is the page shown.
    void connectPage(Page kind, QObject *page, bool on);
    void setOperator(KsCloudOperator *cloudOperator);

    QList<Call> calls;
    QList<Call> callsTo(const QString &slot) const;

signals:
    void sglcheckcode(int, QString);
    void sglgetSendVoiceCode(bool, QString);
    void sglCheckMobileFormatReturn(bool, QString, QString);
    void sigDoReg(int, QString, QString);
    void sglHttpNetError(bool, QString);
    void sigPosChanged(int, int);
    void sglCheckMobileOrEmailCode(bool, QString);
    void sglmodfiypassword(int, QString);

public slots:
    void sltSendCheckCode(QString username, bool bmobile, QString type);
    void slotGoToLoginPage();
    void slotGoToNoGeneralTips(QString message, QString type);
    void slotGotoDoReg(QString username, QString code, QString password, int usertype);
    void slotSendVoiceCode(QString mobile, QString uid);
    void slotOpenAgreement();
    void slotCheckMobileFormatByApi(QString mobile);
    void sltonResetPwd(QString mobile, QString code);
    void slotGoToRetrievePasswordConfirmPage();
    void slotCheckMobileOrEmailCode(QString mobileOrEmail, QString code);
    void sltDoResetPwd(QString newpassword);

private slots:
    void relayNetworkError();
    void relayAuthenticationError();

private:
    void record(const char *slot, const QVariantList &args);

    KsCloudOperator *m_operator = nullptr;
    QString m_keptMobile;
    QString m_keptCode;
};
