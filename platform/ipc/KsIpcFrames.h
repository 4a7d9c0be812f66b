#pragma once

#include <QByteArray>

// The framing of texts on an IPC socket: a 4-byte big-endian length, then the UTF-8 text.
// Bytes read from a socket are appended; whole texts are taken off the front.
class KsIpcFrames
{
public:
    enum class Next { Text, NeedMore, Invalid };

    // A text larger than this is refused on sending and ends the connection on receiving: a
    // peer announcing more is broken, and its buffer would grow without bound.
    static constexpr int kMaxText = 16 * 1024 * 1024;
    static constexpr int kHeaderBytes = 4;

    static QByteArray encode(const QByteArray &text);

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // Invalid: an oversized length; the stream cannot be resynchronised and must be dropped.
    Next next(QByteArray *text);

private:
    QByteArray m_buffer;
};
