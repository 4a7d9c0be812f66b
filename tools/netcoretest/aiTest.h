#pragma once

#include <QObject>

class QNetworkReply;

// Logs an AI-cloud answer that is a non-empty JSON document.
class aiTest : public QObject
{
    Q_OBJECT
public:
    explicit aiTest(QObject *parent = nullptr);

public slots:
    void sltFinish(QNetworkReply *reply);
};
