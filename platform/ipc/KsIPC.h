#pragma once

#include "KsIpcExport.h"

#include <QObject>
#include <QString>

#include <memory>

class KsIpcChannel;

// Local message passing between the programs of one user. Every KsIPC on a port, in this
// process or another, receives each text sent on that port, the sender included.
//
// The channel is a Unix socket named after the port in the user's runtime folder, user-only
// (0600); a peer of another user is refused by its kernel credentials. The first object on a
// port relays for the others; when it goes away another takes over.
//
// The object works in the thread that constructs it, which needs an event loop; sigRecvInfo
// is emitted there, never from inside sentInfo.
class KSIPC_EXPORT KsIPC : public QObject
{
    Q_OBJECT
public:
    // flag: true keeps this object's own texts from coming back to it (the other peers still
    // get them); false delivers them to it too, like every other text on the port.
    KsIPC(int port, bool flag, QObject *parent = nullptr);
    ~KsIPC() override;

    // 0 when the text was handed to the channel (or kept until the channel is back), -1 when
    // it cannot be sent: no runtime folder, or a text above the channel's size limit.
    int sentInfo(QString info);

    int port() const;
    // True while this object relays for the others on its port.
    bool isRelay() const;
    // True when a text sent now reaches at least one other object on the port (a program that
    // has only just been started may not be there yet).
    bool hasPeers();

signals:
    void sigRecvInfo(QString info);
    // Another object has come onto the port as this one's peer; emitted from the event loop.
    void sigPeerJoined();

private:
    std::unique_ptr<KsIpcChannel> m_channel;
};
