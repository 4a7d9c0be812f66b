/*
 * Receives a finished reply, parses the body only when the server answered 200 with no network
 * error, logs the answer when it is a non-empty JSON object, and schedules the reply for deletion
 * in every case.
 */
#include "aiTest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QVariantMap>

aiTest::aiTest(QObject *parent)
    : QObject(parent)
{ }

void aiTest::sltFinish(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply with no HTTP status, such as a failed connection, reads as 0 here and is not parsed.
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
        // "{}" is a document with data to Qt, yet an empty answer: only an object with members counts.
        const QJsonObject answer = QJsonObject::fromVariantMap(document.toVariant().toMap());
        // A top-level array converts to an empty map, so an array answer is not logged either.
        if (error.error == QJsonParseError::NoError && !document.isNull() && !answer.isEmpty()) {
            qDebug() << "aiTest::sltFinish"
                     << "KsAiCloudInterface Return Data:" << answer;
        }
    }
    // The reply is handed over inside a signal, so it is deleted later from the event loop rather
    // than at once.
    reply->deleteLater();
}
