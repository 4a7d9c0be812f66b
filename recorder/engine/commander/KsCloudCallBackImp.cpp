/*
 * Relays the cloud panel's callbacks. Network state and user status are logged and re-emitted as
 * signals, while errors, stops and login-window visibility are only logged and their arguments are
 * dropped.
 */
#include "KsCloudCallBackImp.h"

#include <QDebug>

KsCloudCallBackImp::KsCloudCallBackImp(QObject *parent)
    : QObject(parent)
{ }

KsCloudCallBackImp::~KsCloudCallBackImp()
{
    qDebug() << "KsCloudCallBackImp::~KsCloudCallBackImp";
}

void KsCloudCallBackImp::error(qint32, qint32)
{
    qDebug() << "KsCloudCallBackImp::error";
}

void KsCloudCallBackImp::onStoped()
{
    qDebug() << "KsCloudCallBackImp::onStoped";
}

void KsCloudCallBackImp::netStatusChanged(bool online)
{
    qDebug() << "KsCloudCallBackImp::netStatusChanged"
             << "isOnline: " << online;
    emit sigNetworkStatusChanged(online);
}

void KsCloudCallBackImp::loginWindowState(bool)
{
    qDebug() << "KsCloudCallBackImp::loginWindowState";
}

// Name and avatar path arrive by value and reach the signal unchanged.
void KsCloudCallBackImp::userStatusChanged(bool loggedIn, QString userName, QString avatarPath)
{
    qDebug() << "KsCloudCallBackImp::userStatusChanged"
             << ", login: " << loggedIn << "avatarPath: " << avatarPath << "userName: " << userName;
    emit sigUserLoginResult(loggedIn, userName, avatarPath);
}
