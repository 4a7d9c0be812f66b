#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the second step of the password retrieval: the dialog's protocol and signals, no form yet.
class RetrievePasswordConfirmPage : public KsInterimPage
{
    Q_OBJECT

public:
    RetrievePasswordConfirmPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void resetPage();
    void setPageVisible(bool visible);

signals:
    void sigDoResetPwd(QString);
    void sigGoToLoginPage();
    void sigGoToNoGeneralTips(QString, QString);

public slots:
    void slotResetPwd(int value, QString text);
    void slotHttpNetError(bool flag, QString text);
    void sltPosChanged(int value1, int value2);

private:
    QMap<QString, QVariant> m_settings;
};
