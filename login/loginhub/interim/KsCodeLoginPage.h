/*
 * Declares the scan-code login page's signals and slots on top of KsInterimPage. Its recorded
 * calls and receiverCount let a check see which of these slots ran and how many connections each
 * signal has. A signature given to receiverCount must match a declaration here, as in
 * "sigCloseWindow(bool)".
 */
#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the scan-code login page: the dialog's protocol and signals, no form yet.
class KsCodeLoginPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsCodeLoginPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void checkNetworkStatus(const QString &text);

signals:
    void sglStartCodeLogin(QString, QString);
    void sglGeneratorLoginCode();
    void sigCloseWindow(bool);
    void siggetNetworkStatusbythread(QString);

public slots:
    void sltCodeLoginResult(bool flag, QString text);
    void sltSendLoginCode(QString text1, QString text2, QString text3);
    void sltCodeLoginCenterProcess(int value, QJsonObject object);
    void sltHttpNetError(bool flag, QString text);
    void sltNetworkStatus(bool flag, QString text);

private:
    QMap<QString, QVariant> m_settings;
};
