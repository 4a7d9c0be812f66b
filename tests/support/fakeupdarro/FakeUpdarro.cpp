/*
 * Scripted fake of the update service: receiveText decodes each Base64 JSON text, keeps only the
 * three request event ids, logs them and signals requestReceived, then either hands download and
 * stop requests to the installer (real mode) or replays the script's answers for that event id.
 * Answers pass through substitute, which fills the placeholder strings anywhere in nested objects
 * and arrays with the request's property values. They then leave through sendText, at once or
 * after a single-shot timer owned by this object. encode and decode are the inverse pair used on
 * the line.
 */
#include "FakeUpdarro.h"

#include "FakeUpdarroInstaller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

// Only these event ids count as requests; anything else on the line, including the service's own
// answers coming back, is dropped before it is logged.
const QStringList kRequests { "ID_Update_New_Version", "ID_update_To_Server", "ID_Stop_Update_To_Server" };

// Only a whole string equal to a placeholder is replaced, e.g. "$appname" becomes the property's
// appname ("" when the request has none) while "$appname-2" stays as written; objects and arrays
// are rebuilt element by element, other values pass unchanged.
QJsonValue substitute(const QJsonValue &value, const QJsonObject &property)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text == "$appname")
            return property.value("appname").toString();
        if (text == "$url")
            return property.value("url").toString();
        if (text == "$version")
            return property.value("version").toString();
        return value;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = substitute(it.value(), property);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(substitute(element, property));
        return array;
    }
    return value;
}

} // namespace

// In real mode the installer's events leave on the same line as scripted answers, encoded the same
// way.
FakeUpdarro::FakeUpdarro(const QJsonObject &script, QObject *parent)
    : QObject(parent)
    , m_script(script)
{
    if (script.value("real").toBool()) {
        m_installer = std::make_unique<FakeUpdarroInstaller>(script);
        connect(m_installer.get(), &FakeUpdarroInstaller::event, this,
            [this](const QJsonObject &event) { emit sendText(encode(event)); });
    }
}

FakeUpdarro::~FakeUpdarro() = default;

QJsonObject FakeUpdarro::scriptFromEnvironment()
{
    QFile file(QProcessEnvironment::systemEnvironment().value("TAVO_FAKE_UPDARRO_SCRIPT"));
    // An unset variable gives an empty file name, caught before any open is tried.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // A file that is not a JSON object yields an empty script: no answers and no real mode.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString FakeUpdarro::encode(const QJsonObject &message)
{
    return QString::fromLatin1(QJsonDocument(message).toJson(QJsonDocument::Indented).toBase64());
}

QJsonObject FakeUpdarro::decode(const QString &text, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(text.toUtf8()), &error);
    // ok is true only when the bytes parse and the top level is an object; otherwise the caller
    // gets an empty object.
    if (ok)
        *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

int FakeUpdarro::receivedCount(const QString &eventId) const
{
    int count = 0;
    for (const QJsonObject &request : m_received)
        count += request.value("eventid").toString() == eventId ? 1 : 0;
    return count;
}

void FakeUpdarro::receiveText(const QString &text)
{
    bool ok = false;
    const QJsonObject message = decode(text, &ok);
    const QString eventId = message.value("eventid").toString();
    if (!ok || !kRequests.contains(eventId))
        return;
    m_received.append(message);
    emit requestReceived(message);
    const QJsonObject property = message.value("property").toObject();
    // In real mode only download and stop requests go to the installer; "ID_Update_New_Version" is
    // still answered from the script.
    if (m_installer && eventId == "ID_update_To_Server")
        m_installer->start(property);
    else if (m_installer && eventId == "ID_Stop_Update_To_Server")
        m_installer->stop(property.value("appname").toString());
    else
        answerScripted(eventId, property);
}

void FakeUpdarro::answerScripted(const QString &eventId, const QJsonObject &property)
{
    // An event id the script does not list gives an empty array, so the request gets no answer;
    // each step's delay counts from now, not from the previous step.
    const QJsonArray answers = m_script.value("events").toObject().value(eventId).toArray();
    for (const QJsonValue &answer : answers) {
        const QJsonObject step = answer.toObject();
        sendLater(step.value("delayMs").toInt(0), substitute(step.value("send"), property).toObject());
    }
}

void FakeUpdarro::sendLater(int delayMs, const QJsonObject &event)
{
    // A zero or negative delay emits synchronously, before receiveText returns.
    if (delayMs <= 0) {
        emit sendText(encode(event));
        return;
    }
    // With this as the timer's context, a pending answer is dropped if the fake is destroyed
    // first.
    QTimer::singleShot(delayMs, this, [this, event] { emit sendText(encode(event)); });
}
