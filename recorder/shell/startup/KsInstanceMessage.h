#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The message a later start of the recorder sends to the running instance, and how the running
// instance acts on it.
namespace KsInstanceMessage {

// {"key": "TavoZeb_active"} plus "file": arguments[1] when that path exists.
QJsonObject build(const QStringList &arguments);

// The indented UTF-8 JSON, one character per byte, so any path survives the channel.
QString encode(const QJsonObject &message);

// An existing file or folder whose name ends in ".kswk", in any case.
bool isProjectFile(const QString &path);

// The project a start was given: the message's "file" when isProjectFile(), else empty.
QString projectFileOf(const QJsonObject &message);

// What the running instance calls on its controller.
struct Target
{
    std::function<void()> restoreWindows;
    std::function<void(const QString &)> openFile;
};

// Handles one received message: a message that does not parse is logged and dropped;
// findTarget() is asked only for a parsed message and gives nothing when there is no
// controller. "key" equal to "TavoZeb_active" restores the windows; independently, a "file"
// that isProjectFile() is opened.
void handle(const QString &text, const std::function<std::optional<Target>()> &findTarget);

} // namespace KsInstanceMessage
