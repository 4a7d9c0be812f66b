#pragma once

#include <array>
#include <cstdint>

// Which interface a local call is for: its identifier (16 bytes, in the order the textual form
// writes them) and version. Both ends send it, so a server or client of another interface or
// version is never mistaken for the right one.
struct RpcInterfaceId
{
    std::array<uint8_t, 16> uuid {};
    uint16_t major = 0;
    uint16_t minor = 0;

    bool operator==(const RpcInterfaceId &o) const { return uuid == o.uuid && major == o.major && minor == o.minor; }
    bool operator!=(const RpcInterfaceId &o) const { return !(*this == o); }
};
