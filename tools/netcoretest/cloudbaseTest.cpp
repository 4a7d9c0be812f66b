/*
 * Each slot writes one debug line naming itself; the request-finish slot adds the request mark and
 * the answer object, and the error slots drop their arguments.
 */
#include "cloudbaseTest.h"

#include <QDebug>

cloudbaseTest::cloudbaseTest(QObject *parent)
    : QObject(parent)
{ }

// The function name is printed twice, as tag and as message, and the request URL is not logged.
void cloudbaseTest::slotHttpRequestFinish(QString mark, QJsonObject jsonObj, QString)
{
    qDebug() << "cloudbaseTest::slotHttpRequestFinish"
             << "cloudbaseTest::slotHttpRequestFinish" << mark << jsonObj;
}

void cloudbaseTest::slotHttpAuthenticateError()
{
    qDebug() << "cloudbaseTest::slotHttpAuthenticateError"
             << "slotHttpAuthenticateError##";
}

// Mark, code and URL are unnamed and not logged, so the line does not tell which request failed.
void cloudbaseTest::slotHttpRequestError(QString, int, QString)
{
    qDebug() << "cloudbaseTest::slotHttpRequestError"
             << "slotHttpRequestError##";
}

void cloudbaseTest::slotHttpConnectError()
{
    qDebug() << "cloudbaseTest::slotHttpConnectError"
             << "slotHttpConnectError##";
}

void cloudbaseTest::slothttptimeout()
{
    qDebug() << "cloudbaseTest::slothttptimeout"
             << "slothttptimeout##";
}
