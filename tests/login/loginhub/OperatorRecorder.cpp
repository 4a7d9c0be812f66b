/*
 * Records each outcome signal of one KsCloudOperator as a short text in events, so a test can
 * compare what arrived, and in which order, as a plain string list. The constructor connects every
 * signal to a lambda that turns its arguments into text and appends it through add. Flags become
 * "true" or "false", and JSON objects and arrays become compact one-line JSON. The recorder itself
 * is the context of each connection, so the connections end when it is destroyed. waitFor runs the
 * event loop until enough texts have arrived.
 */
#include "OperatorRecorder.h"

#include "KsCloudOperator.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Compact JSON keeps an object on one line inside an event text, e.g. {"uid":"7"} with no spaces
// or line breaks.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

OperatorRecorder::OperatorRecorder(KsCloudOperator *op)
{
    using Op = KsCloudOperator;
    connect(op, &Op::sigHttpNetError, this, [this](const QString &mark) { add("net:" + mark); });
    connect(op, &Op::sigHttpAuthenticateError, this, [this] { add("auth"); });
    connect(op, &Op::sighttptimeout, this, [this] { add("timeout"); });
    // Only the reply's loginType field is kept, so a successful account login reads
    // "info:AccountLogin".
    connect(op, &Op::sigInfoMain, this,
        [this](const QJsonObject &reply) { add("info:" + reply.value("loginType").toString()); });
    connect(op, &Op::sigloginResult, this,
        [this](bool ok, const QString &message) { add("login:" + flag(ok) + ":" + message); });
    connect(op, &Op::sigMakeUpanLogin, this, [this](bool ok, const QJsonObject &data, const QString &message) {
        add("upan:" + flag(ok) + ":" + compact(data) + ":" + message);
    });
    connect(op, &Op::sglLoginTokenReturn, this, [this](bool ok, const QString &token, const QString &message) {
        add("token:" + flag(ok) + ":" + token + ":" + message);
    });
    // The code-login reply is reduced to "code:true", which shares its prefix with
    // sigCodeLoginResult's "code:false:message".
    connect(op, &Op::sigCodeLoginInfoMain, this, [this](const QJsonObject &) { add("code:true"); });
    connect(op, &Op::sigCodeLoginResult, this,
        [this](bool ok, const QString &message) { add("code:" + flag(ok) + ":" + message); });
    connect(op, &Op::sglGoToOrganizationBind, this,
        [this](const QString &type, const QString &openId) { add("bind:" + type + ":" + openId); });
    connect(op, &Op::sglCheckUserExist, this,
        [this](bool ok, const QString &message) { add("exists:" + flag(ok) + ":" + message); });
    connect(op, &Op::sglFaceRegResultReturn, this, [this](int code, int result, const QString &message) {
        add(QString("face:%1:%2:%3").arg(code).arg(result).arg(message));
    });
    connect(op, &Op::sglOylaUidConvertToken, this,
        [this](bool ok, const QJsonObject &record) { add("oyla:" + flag(ok) + ":" + compact(record)); });
    // Grade names are joined by commas, e.g. two grades become "grades:Grade 7,Grade 8".
    connect(op, &Op::sglGetGrades, this, [this](const QVariantList &grades) {
        QStringList names;
        for (const QVariant &grade : grades)
            names.append(grade.toMap().value("techName").toString());
        add("grades:" + names.join(","));
    });
    // Each school is written as "name/id", so one school gives "schools:Demo North School/501".
    connect(op, &Op::sglfindSchoolInfo, this, [this](const QVariantList &schools) {
        QStringList names;
        for (const QVariant &school : schools)
            names.append(school.toMap().value("s_name").toString() + "/" + school.toMap().value("school_id").toString());
        add("schools:" + names.join(","));
    });
    connect(op, &Op::sglGetCityInfo, this, [this](const QJsonArray &cities) {
        add("cities:" + QString::fromUtf8(QJsonDocument(cities).toJson(QJsonDocument::Compact)));
    });
}

// Returns true as soon as at least count events have arrived. It then waits another 150 ms either
// way, so one extra late event still lands in events before the caller checks the list.
bool OperatorRecorder::waitFor(int count, int timeoutMs)
{
    const bool arrived = QTest::qWaitFor([&] { return events.size() >= count; }, timeoutMs);
    QTest::qWait(150);
    return arrived;
}
