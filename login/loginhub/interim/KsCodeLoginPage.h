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
    void sltCodeLoginResult(bool a0, QString a1);
    void sltSendLoginCode(QString a0, QString a1, QString a2);
    void sltCodeLoginCenterProcess(int a0, QJsonObject a1);
    void sltHttpNetError(bool a0, QString a1);
    void sltNetworkStatus(bool a0, QString a1);

private:
    QMap<QString, QVariant> m_settings;
};
