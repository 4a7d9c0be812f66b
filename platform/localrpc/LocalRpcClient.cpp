/*
 * Makes one blocking call over a Unix socket. SocketGuard closes the connection on every return
 * path, requestFrame builds the length-prefixed request, and call writes it, reads a 4-byte length
 * and that many bytes, checks the echoed interface identity and strips it off.
 */
#include "LocalRpcClient.h"

#include "LocalRpcServer.h"
#include "UnixSocket.h"

#include <unistd.h>

namespace {

class SocketGuard
{
public:
    explicit SocketGuard(int fd)
        : m_fd(fd)
    { }
    ~SocketGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard &) = delete;
    SocketGuard &operator=(const SocketGuard &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::vector<uint8_t> requestFrame(const RpcInterfaceId &id, uint32_t op, const RpcWriter &args)
{
    RpcWriter frame;
    // The length covers the 16-byte identifier, its two 2-byte version fields and the 4-byte op:
    // 16 + 4 + 4 = 24 bytes before the arguments.
    const size_t headerBytes = id.uuid.size() + 4 + 4;
    frame.putUInt32(uint32_t(headerBytes + args.bytes().size()));
    frame.putInterface(id);
    frame.putUInt32(op);
    std::vector<uint8_t> bytes = frame.bytes();
    bytes.insert(bytes.end(), args.bytes().begin(), args.bytes().end());
    return bytes;
}

} // namespace

bool LocalRpcClient::call(const std::string &path, const RpcInterfaceId &id, uint32_t op, const RpcWriter &args,
    std::vector<uint8_t> *answer, int timeoutMs)
{
    SocketGuard socket(UnixSocket::connectTo(path, timeoutMs));
    if (socket.fd() < 0)
        return false;
    const std::vector<uint8_t> request = requestFrame(id, op, args);
    if (!UnixSocket::writeAll(socket.fd(), request.data(), request.size(), timeoutMs))
        return false;

    uint8_t header[4];
    if (!UnixSocket::readAll(socket.fd(), header, sizeof header, timeoutMs))
        return false;
    uint32_t length = 0;
    RpcReader(header, sizeof header).getUInt32(&length);
    // Refused before allocating, so a corrupt length cannot make payload huge.
    if (length > LocalRpcServer::kMaxFrameBytes)
        return false;
    std::vector<uint8_t> payload(length);
    if (!UnixSocket::readAll(socket.fd(), payload.data(), length, timeoutMs))
        return false;
    RpcReader reader(payload.data(), payload.size());
    RpcInterfaceId answered;
    // An answer for another interface or version counts as a failure, like a broken connection.
    if (!reader.getInterface(&answered) || answered != id)
        return false;
    // Skips the 20 bytes getInterface consumed (16 of identifier, 4 of version), so answer holds
    // only the handler's output.
    const size_t idBytes = id.uuid.size() + 4;
    answer->assign(payload.begin() + long(idBytes), payload.end());
    return true;
}
