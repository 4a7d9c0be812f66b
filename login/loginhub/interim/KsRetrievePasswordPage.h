/*
 * Declares the first retrieval page: initWidget and resetPage for set-up, seven signals, and five
 * slots that each take a flag or number plus text.
 */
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
    // scale goes to KsInterimPage as is.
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
    void slotCheckMobileOrEmailCode(bool flag, QString text);
    void slotCheckCode(int value, QString text);
    void slotGetSendVoiceCode(bool flag, QString text);
    void slotHttpNetError(bool flag, QString text);
    void slotCheckMobileFormatReturn(bool flag, QString text1, QString text2);

private:
    // Holds the map from the last initWidget call; it is empty before that call.
    QMap<QString, QVariant> m_settings;
};
