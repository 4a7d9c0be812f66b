/*
 * Builds, encodes and handles the JSON message that a later start of the recorder passes to the
 * running one. build tags the message with the activation key and adds the first argument when it
 * names an existing path. handle parses the text, asks for the controller, and then separately
 * decides whether to restore the windows and whether to open a project file.
 */
#include "KsInstanceMessage.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const char *const kKey = "key";
const char *const kFile = "file";
const char *const kActive = "TavoZeb_active";

} // namespace

namespace KsInstanceMessage {

QJsonObject build(const QStringList &arguments)
{
    QJsonObject message { { kKey, kActive } };
    // arguments.at(0) is the program itself, so the file is the first real argument; a path that
    // does not exist is left out.
    if (arguments.size() > 1 && QFileInfo::exists(arguments.at(1)))
        message.insert(kFile, arguments.at(1));
    return message;
}

QString encode(const QJsonObject &message)
{
    // toJson produces UTF-8 bytes and fromLatin1 maps each byte to one character; handle reverses
    // this with toLatin1.
    return QString::fromLatin1(QJsonDocument(message).toJson(QJsonDocument::Indented));
}

bool isProjectFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path) && path.endsWith(QLatin1String(".kswk"), Qt::CaseInsensitive);
}

QString projectFileOf(const QJsonObject &message)
{
    const QJsonValue file = message.value(kFile);
    // A non-string "file", a missing path or another extension all give an empty string.
    return file.isString() && isProjectFile(file.toString()) ? file.toString() : QString();
}

void handle(const QString &text, const std::function<std::optional<Target>()> &findTarget)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toLatin1(), &error);
    // The error text is logged even when parsing succeeds.
    qDebug() << "app recv msg. parsing error:" << error.errorString();
    if (error.error != QJsonParseError::NoError)
        return;
    // Valid JSON that is not an object carries neither member.
    const QJsonObject message = document.object();
    // An empty findTarget is treated as having no controller.
    const std::optional<Target> target = findTarget ? findTarget() : std::nullopt;
    if (!target) {
        qDebug() << "error. no controller.";
        return;
    }
    const QJsonValue key = message.value(kKey);
    // Restoring and opening are separate checks, so one message may trigger both, either or
    // neither.
    if (key.isString() && key.toString() == QLatin1String(kActive) && target->restoreWindows)
        target->restoreWindows();
    const QString project = projectFileOf(message);
    if (!project.isEmpty() && target->openFile)
        target->openFile(project);
}

} // namespace KsInstanceMessage
