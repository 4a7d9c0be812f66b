#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the first step of the password retrieval: the dialog's protocol and signals, no form yet.
class KsRetrievePasswordPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsRetrievePasswordPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void resetPage();

signals:
    void sglSendCheckCode(QString, bool, QString);
    void sigResetPwd(QString, QString);
    void sigGoToRetrievePasswordConfirmPage();
    void sigSendVoiceCode(QString, QString);
    void sigCheckMobileOrEmailCode(QString, QString);
    void sigGoToLoginPage();
    void sigCheckMobileFormatByApi(QString);

public slots:
    void slotCheckMobileOrEmailCode(bool a0, QString a1);
    void slotCheckCode(int a0, QString a1);
    void slotGetSendVoiceCode(bool a0, QString a1);
    void slotHttpNetError(bool a0, QString a1);
    void slotCheckMobileFormatReturn(bool a0, QString a1, QString a2);

private:
    QMap<QString, QVariant> m_settings;
};
