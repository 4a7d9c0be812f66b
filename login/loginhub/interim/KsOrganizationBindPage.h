#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the window that binds an organisation account to a user account: the dialog's protocol and signals, no
// form yet.
class KsOrganizationBindPage : public KsInterimPage
{
    Q_OBJECT

public:
    KsOrganizationBindPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void setBindInfo(const QString &ulogintype, const QString &uopenid);

signals:
    void sigGotoOrganizationBindByUserName(QString, QString, QString, QString);
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();

public slots:
    void slotLoginResult(bool flag, QString text);

private:
    QMap<QString, QVariant> m_settings;
    QString m_bindType;
    QString m_bindOpenId;
};
