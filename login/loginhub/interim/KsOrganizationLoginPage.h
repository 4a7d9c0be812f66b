/*
 * Declares the organisation login page's signals and slots for the login dialog to connect. Two
 * init functions, for inner and outer organisations, share one settings map. The call record and
 * receiverCount from KsInterimPage show which slots ran and how many connections each signal, such
 * as "sigQueryOrganization()", has.
 */
#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the organisation login page: the dialog's protocol and signals, no form yet.
class KsOrganizationLoginPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsOrganizationLoginPage(double scale, QWidget *parent = nullptr);

    void initInnerOrganizationWidget(const QMap<QString, QVariant> &settings);
    void initOutOrganizationWidget(const QMap<QString, QVariant> &settings);

signals:
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();
    void sigGoToRetrievePasswordPage();
    void sigQueryOrganizationLogin(QString, QString, QString, int, int);
    void sigCloseWindow(bool);
    void sigUseDirect();
    void sigGovementLogin();
    void sigQueryOrganization();

public slots:
    void sltReturnOrganizationInfo(bool flag, QJsonArray array);
    void slotHttpNetError(bool flag, QString text);
    void slotLoginResult(bool flag, QString text);

private:
    QMap<QString, QVariant> m_settings;
};
