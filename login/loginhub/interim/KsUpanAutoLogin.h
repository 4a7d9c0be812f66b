#pragma once

#include "KsInterimPage.h"

#include <QAbstractNativeEventFilter>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

// Stand-in for the USB-disk key login page: the dialog's protocol and signals, no form yet.
// Filters no native event: drive changes are not watched yet.
class KsUpanAutoLogin : public KsInterimPage, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    KsUpanAutoLogin(double scale, QWidget *parent = nullptr);

    void initWidget(const QMap<QString, QVariant> &settings);
    void refreshUDiskList();
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

signals:
    void sigGoToMakeUpanAutoLoginPage();
    void sigAutoUpanLogin(QString);
    void sigCloseWindow(bool);
    void sigUDiskAddToTable(QJsonObject);
    void sigUDiskRemoveToTable(QJsonObject);

public slots:
    void slotHttpNetError(bool flag, QString text);
    void slotLoginResult(bool flag, QString text);
    void slotRefreshUDisk();

private:
    QMap<QString, QVariant> m_settings;
};
