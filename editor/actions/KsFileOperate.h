#pragma once

class QString;

// Checks on media files before the editor opens them.
class KsFileOperate
{
public:
    // True for a non-empty file whose first video stream has a width and a height: an
    // audio-only file, a file the media library cannot read and a missing file are invalid.
    static bool isValidFile(const QString &path);
};
