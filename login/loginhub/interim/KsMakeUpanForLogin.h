#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the page that writes a login key to a USB disk: the dialog's protocol and signals, no form yet.
class KsMakeUpanForLogin : public KsInterimPage
{
    Q_OBJECT

public:
    KsMakeUpanForLogin(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);

signals:
    void sigGoToUpanAutoLoginPage();
    void sigGoToLoginPage();
    void sigShowMakePanOkWidget(QString, QString);
    void sigRefreshUPan();

public slots:
    void slotHttpNetError(bool flag, QString text);
    void slotUDiskAdd(QJsonObject object);
    void slotUDiskRemove(QJsonObject object);
    void sltExecuteAutoUpanLogin();

private:
    QMap<QString, QVariant> m_settings;
};
