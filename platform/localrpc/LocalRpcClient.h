#pragma once

#include "RpcInterfaceId.h"
#include "RpcMessage.h"

#include <cstdint>
#include <string>
#include <vector>

// One local call: connect, send, read the answer, close. Any failure on the way (nobody
// listening, a refused or broken connection, a short or oversized answer, an answer from
// another interface, timeoutMs of silence) is a false result.
namespace LocalRpcClient {

constexpr int kDefaultTimeoutMs = 30000;

// answer receives what the server's handler wrote (after the interface identity).
bool call(const std::string &path, const RpcInterfaceId &id, uint32_t op, const RpcWriter &args,
    std::vector<uint8_t> *answer, int timeoutMs = kDefaultTimeoutMs);

} // namespace LocalRpcClient
