#pragma once

#include "KsIpcFrames.h"
#include "KsIpcSocket.h"

#include <deque>
#include <functional>

// A peer's connection to its port's relay. Texts from the relay go to deliver; the end of the
// connection, or a relay that sends garbage, to lost (once), with the texts that had not left
// this process yet, so they can go to the next relay.
class KsIpcLink
{
public:
    using Deliver = std::function<void(const QByteArray &text)>;
    using Lost = std::function<void(std::deque<QByteArray> unsent)>;

    KsIpcLink(Deliver deliver, Lost lost);
    KsIpcLink(const KsIpcLink &) = delete;
    KsIpcLink &operator=(const KsIpcLink &) = delete;

    // False when no relay of this user listens at path.
    bool connectTo(const QString &socketPath);
    void send(const QByteArray &text);
    bool isConnected() const { return bool(m_socket); }

private:
    void readAll();
    void written(qint64 bytes);
    void lose();

    Deliver m_deliver;
    Lost m_lost;
    KsIpcSocketPtr m_socket;
    KsIpcFrames m_frames;
    std::deque<QByteArray> m_unsent;
    qint64 m_frontWritten = 0; // bytes of the first unsent text's frame already out
};
