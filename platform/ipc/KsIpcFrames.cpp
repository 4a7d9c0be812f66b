/*
 * Turns texts into length-prefixed frames and takes whole frames off the front of the receive
 * buffer; next leaves a partial frame in place until later appends complete it.
 */
#include "KsIpcFrames.h"

#include <QtEndian>

QByteArray KsIpcFrames::encode(const QByteArray &text)
{
    QByteArray frame;
    frame.reserve(kHeaderBytes + text.size());
    // The header bytes come out big-endian on any host: a 5-byte text gets 00 00 00 05.
    const quint32 length = qToBigEndian(quint32(text.size()));
    frame.append(reinterpret_cast<const char *>(&length), kHeaderBytes);
    frame.append(text);
    return frame;
}

KsIpcFrames::Next KsIpcFrames::next(QByteArray *text)
{
    if (m_buffer.size() < kHeaderBytes)
        return Next::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // The length is checked before any wait for the body, so a bogus length is refused as soon as
    // its 4 header bytes arrive.
    if (length > quint32(kMaxText))
        return Next::Invalid;
    if (quint32(m_buffer.size() - kHeaderBytes) < length)
        return Next::NeedMore;
    *text = m_buffer.mid(kHeaderBytes, int(length));
    m_buffer.remove(0, kHeaderBytes + int(length));
    return Next::Text;
}
