#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The window's line to the local update service: every text it sends reaches the service, and
// every text on the line (its own included) comes back through sigRecvInfo.
class UpdateServiceLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int sentInfo(const QString &text) = 0;

signals:
    void sigRecvInfo(QString text);
};

using UpdateServiceLinkFactory = std::function<std::unique_ptr<UpdateServiceLink>()>;
