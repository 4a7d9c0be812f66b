#pragma once

#include "RpcInterfaceId.h"

#include <cstdint>
#include <string>

// The camera-sharing interface on the wire. A request carries the operation's [in] values in
// the order below; an answer is the result byte, then, only when it is nonzero, the [out]
// values. Strings travel as UTF-16; a null [in] string reads as empty.
namespace UsbSharedWire {

enum Op : uint32_t {
    EnumCameras = 0, // -> string camera list
    OpenCamera = 1, // string hardware id -> string camera id
    IsCameraOpened = 2, // string camera id
    ReadCamera = 3, // string camera id
    CloseCamera = 4, // string camera id
    GetCameraProperty = 5, // string camera id, int32 property, double value -> double value
    SetCameraProperty = 6, // string camera id, int32 property, double value
    OpenCameraGetHandle = 7, // string hardware id -> string camera id, int64 handle
    ReadHandle = 8, // string camera id -> int64 handle
};
constexpr uint32_t kOpCount = 9;

// 8447094a-84c3-43c8-9a13-7588f7e300a6, version 1.0.
RpcInterfaceId interfaceId();

constexpr const char *kEndpoint = "com.zum.rpc.IUsbSharedHelper";
constexpr const char *kInstanceMutex = "com.zum.tusbshared.instance.mutex";
constexpr int kMaxConcurrentCalls = 100;

// The endpoint's socket in the user's runtime folder; empty when there is none.
std::string socketPath();

std::u16string toWire(const std::wstring &s);
std::wstring fromWire(const std::u16string &s);

} // namespace UsbSharedWire
