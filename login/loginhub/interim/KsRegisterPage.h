/*
 * Declares the registration page on KsInterimPage: three calls for set-up and display, seven
 * signals, six slots taking a number or flag plus text, and the kept settings.
 */
#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the registration page: the dialog's protocol and signals, no form yet.
class KsRegisterPage : public KsInterimPage
{
    Q_OBJECT

public:
    // scale is handed to KsInterimPage unchanged.
    KsRegisterPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void resetPage();
    void setPageVisible(bool visible);

signals:
    void sglSendCheckCode(QString, bool, QString);
    void sigGoToLoginPage();
    void sigGoToNoGeneralTips(QString, QString);
    void sigGotoDoReg(QString, QString, QString, int);
    void sigSendVoiceCode(QString, QString);
    void sigOpenAgreement();
    void sigCheckMobileFormatByApi(QString);

public slots:
    void slotCheckCode(int value, QString text);
    void slotGetSendVoiceCode(bool flag, QString text);
    void slotHttpNetError(bool flag, QString text);
    void slotDoReg(int value, QString text1, QString text2);
    void slotCheckMobileFormatReturn(bool flag, QString text1, QString text2);
    void sltPosChanged(int value1, int value2);

private:
    // The map from the last initWidget call; it is empty before the first one.
    QMap<QString, QVariant> m_settings;
};
