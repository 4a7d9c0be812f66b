#pragma once

#include "KsInterimPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the success toast after making a USB disk: the dialog's protocol and signals, no form yet.
class KsMakeUpanLoginOk : public KsInterimPage
{
    Q_OBJECT

public:
    KsMakeUpanLoginOk(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);

signals:
    void sglWarningClose(QString);

private:
    QMap<QString, QVariant> m_settings;
};
