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
    void slotCheckCode(int a0, QString a1);
    void slotGetSendVoiceCode(bool a0, QString a1);
    void slotHttpNetError(bool a0, QString a1);
    void slotDoReg(int a0, QString a1, QString a2);
    void slotCheckMobileFormatReturn(bool a0, QString a1, QString a2);
    void sltPosChanged(int a0, int a1);

private:
    QMap<QString, QVariant> m_settings;
};
