/*
 * Turns the updater's command-line argument into the command object that goes to the scenario
 * manager. decodeDocument is the shared Base64-then-JSON step. parseCommand uses it for the full
 * form, falls back to shortForm's single pair, and then wraps the property object with a scenario,
 * a fixed event id and a sender.
 */
#include "UpdaterCommand.h"

#include <QJsonDocument>

namespace UpdaterCommand {

namespace {

bool decodeDocument(const QString &argument, QJsonDocument &document)
{
    const QByteArray text = QByteArray::fromBase64(argument.toUtf8());
    QJsonParseError error;
    // Going through QString replaces invalid UTF-8 bytes before parsing. A JSON array also passes
    // this check, and object() on it gives an empty object.
    document = QJsonDocument::fromJson(QString::fromUtf8(text).toUtf8(), &error);
    return error.error == QJsonParseError::NoError && !document.isNull();
}

QJsonObject shortForm(const QString &argument)
{
    QJsonObject property;
    const QStringList parts = argument.split('|', Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Exactly one "|" is needed: "appname|X" gives {"appname":"X"}, while "a|b|c" or text without
    // "|" gives an empty object.
    if (parts.size() == 2)
        property.insert(parts.at(0), parts.at(1));
    return property;
}

} // namespace

QJsonObject decodeArgument(const QString &argument)
{
    QJsonDocument document;
    if (!decodeDocument(argument, document))
        return QJsonObject();
    return document.object();
}

QString firstArgument(const QStringList &arguments)
{
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

QString appNameFromArgument(const QString &argument)
{
    return decodeArgument(argument).value("property").toObject().value("appname").toString();
}

QJsonObject parseCommand(const QString &argument, bool companion)
{
    QJsonObject command;
    command.insert("scenario", "ID_SCENARIO_UNKNOW");
    QJsonObject property;
    QJsonObject user;
    QJsonDocument document;
    if (decodeDocument(argument, document)) {
        const QJsonObject outer = document.object();
        property = outer.value("property").toObject();
        // A decoded argument without "scenario" replaces the unknown-scenario default with an
        // empty string.
        command.insert("scenario", outer.value("scenario").toString());
        user = property.value("user").toObject();
    } else {
        property = shortForm(argument);
    }
    // Drops a "user" that is not a non-empty object, so in the short form "user|x" yields an empty
    // property.
    if (user.isEmpty())
        property.remove("user");
    command.insert("eventid", "ID_TAVOSOFTWAREUPDATE_CMD");
    command.insert("from", companion ? "ID_TAVOSOFTWAREUPDATE_COMPANION" : "ID_PC_TAVOSOFTWAREUPDATE_APPLICATION");
    command.insert("property", property);
    return command;
}

QJsonObject parseArguments(const QStringList &arguments)
{
    return parseCommand(firstArgument(arguments), false);
}

} // namespace UpdaterCommand
