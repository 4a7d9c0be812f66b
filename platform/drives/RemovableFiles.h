#pragma once

#include <QByteArray>
#include <QString>

// Files on removable media, which anyone may have prepared.
namespace RemovableFiles {

// Reads path without following a link and without waiting on a FIFO or device: only a regular
// file of at most maxBytes is read. False (out empty) for anything else or on a read error.
bool readSmallRegularFile(const QString &path, qint64 maxBytes, QByteArray &out);

// Marks the file hidden, system and archive where the file system keeps such attributes (FAT);
// elsewhere there is nothing to do and the answer is true. False when the volume refused.
bool markHiddenSystemArchive(const QString &path);

} // namespace RemovableFiles
