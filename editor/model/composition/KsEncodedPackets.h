#pragma once

#include <memory>
#include <vector>

class IKsMediaPacket;

// The media packets one encode call appends, in stream order.
using KsEncodedPackets = std::vector<std::shared_ptr<IKsMediaPacket>>;
