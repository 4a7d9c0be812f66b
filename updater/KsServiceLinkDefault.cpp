#include "KsServiceLinkDefault.h"

#include "KsIPC.h"

namespace {

// The update service listens on this port of the machine's local IPC.
const int kUpdateServicePort = 23336;

// The program's line: the user's IPC channel on the update service's port. Its own texts come
// back to it as to every peer (flag false); the window drops them, as none is an event it reads.
class IpcServiceLink : public UpdateServiceLink
{
public:
    IpcServiceLink()
        : m_ipc(kUpdateServicePort, false)
    {
        connect(&m_ipc, &KsIPC::sigRecvInfo, this, &UpdateServiceLink::sigRecvInfo);
    }
    int sentInfo(const QString &text) override { return m_ipc.sentInfo(text); }

private:
    KsIPC m_ipc;
};

} // namespace

std::unique_ptr<UpdateServiceLink> makeDefaultServiceLink()
{
    return std::make_unique<IpcServiceLink>();
}
