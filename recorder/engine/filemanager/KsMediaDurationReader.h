#pragma once

#include <QString>

// Reads a media file's length through the media-information library.
namespace KsMediaDurationReader {

// The general stream's duration in milliseconds; -1 when the file cannot be opened or
// carries no duration.
long long durationMs(const QString &path);

} // namespace KsMediaDurationReader
