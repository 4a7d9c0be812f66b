#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

// The logged-in user: the whole record as it came and sixteen texts read from it, each under
// its own name or the lower-case key of a login reply.
class KsCurrentUser
{
public:
    // An empty object clears the record.
    void set(const QJsonObject &record);
    const QJsonObject &json() const { return m_json; }
    // One of the sixteen texts by its name (case-sensitive); empty for any other key.
    QString value(const QString &key) const;
    QVariant variant(const QString &key) const;

private:
    QJsonObject m_json;
    QVariantHash m_texts;
};
