#include "KsServiceLinkDefault.h"

#include "KsIPC.h"

#include <QDebug>
#include <QStringList>

namespace {

// The update service listens on this port of the machine's local IPC.
const int kUpdateServicePort = 23336;

// The program's line: the user's IPC channel on the update service's port. Its own texts come
// back to it as to every peer (flag false); the window drops them, as none is an event it reads.
//
// The service the updater has just started takes a moment to come onto the port, and a text
// sent before would reach no one: texts wait, in order, until another program is there.
class IpcServiceLink : public UpdateServiceLink
{
public:
    IpcServiceLink()
        : m_ipc(kUpdateServicePort, false)
    {
        connect(&m_ipc, &KsIPC::sigRecvInfo, this, &UpdateServiceLink::sigRecvInfo);
        connect(&m_ipc, &KsIPC::sigPeerJoined, this, [this] { sendHeld(); });
    }
    int sentInfo(const QString &text) override
    {
        if (m_held.isEmpty() && m_ipc.hasPeers())
            return m_ipc.sentInfo(text);
        qInfo() << "IpcServiceLink: the service is not on its port yet; the text waits for it";
        m_held.append(text);
        return 0;
    }

private:
    void sendHeld()
    {
        while (!m_held.isEmpty() && m_ipc.hasPeers())
            m_ipc.sentInfo(m_held.takeFirst());
    }

    KsIPC m_ipc;
    QStringList m_held;
};

} // namespace

std::unique_ptr<UpdateServiceLink> makeDefaultServiceLink()
{
    return std::make_unique<IpcServiceLink>();
}
