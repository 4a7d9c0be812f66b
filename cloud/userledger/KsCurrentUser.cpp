/*
 * Keeps the current user's whole record, plus a fixed table of sixteen fields stored as texts,
 * each read under its own name or under a login-reply fallback key.
 */
#include "KsCurrentUser.h"

namespace {

struct Field
{
    const char *name;
    const char *fallback; // the login reply's key when the record lacks the name
};

// Example: a record with "subject":"Math" and no "subjectName" gives value("subjectName") ==
// "Math"; when both keys are present, the named key wins.
const Field kFields[] = {
    { "uid", nullptr },
    { "subjectName", "subject" },
    { "gradeName", "grade" },
    { "subjectGrade", "gradesub" },
    { "token", nullptr },
    { "subjectID", "subjectid" },
    { "realName", "realname" },
    { "userName", "username" },
    { "userAvatar", "avatar" },
    { "h4token", nullptr },
    { "usertoken", nullptr },
    { "executeStyle", nullptr },
    { "imsign", nullptr },
    { "tcSignature", nullptr },
    { "usertype", nullptr },
    { "OylaToken", nullptr },
};

} // namespace

void KsCurrentUser::set(const QJsonObject &record)
{
    m_json = record;
    m_texts.clear();
    for (const Field &field : kFields) {
        const QString name = QLatin1String(field.name);
        // A field with no fallback is always read under its own name; a missing key reads as
        // undefined and becomes an empty text.
        const QString key = (field.fallback && !record.contains(name)) ? QLatin1String(field.fallback) : name;
        // QJsonValue::toString gives an empty text for any value that is not a string, a number
        // included.
        m_texts.insert(name, record.value(key).toString());
    }
}

QString KsCurrentUser::value(const QString &key) const
{
    return m_texts.value(key).toString();
}

QVariant KsCurrentUser::variant(const QString &key) const
{
    // Unlike value(), this reads any key of the whole record and keeps its type; an absent key
    // gives an invalid QVariant.
    return m_json.contains(key) ? m_json.value(key).toVariant() : QVariant();
}
