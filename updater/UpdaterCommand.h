#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The updater's command line: one argument, the Base64 form of a JSON object that describes the
// application to update; or, as a short form, "key|value".
namespace UpdaterCommand {

// The JSON object of an argument (Base64, UTF-8, JSON); empty when it is none.
QJsonObject decodeArgument(const QString &argument);

// The entry after the program path, or empty.
QString firstArgument(const QStringList &arguments);

// property.appname of the decoded argument; empty when the argument is not Base64 JSON.
QString appNameFromArgument(const QString &argument);

// The command object handed to the scenario manager; companion marks a second start's command.
QJsonObject parseCommand(const QString &argument, bool companion);

// parseCommand of the first argument, not a companion.
QJsonObject parseArguments(const QStringList &arguments);

} // namespace UpdaterCommand
