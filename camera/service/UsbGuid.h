#pragma once

#include <cstdint>
#include <cstring>

// A 16-byte identifier in the layout of a COM GUID; names interfaces and media subtypes.
struct UsbGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    bool operator==(const UsbGuid &o) const
    {
        return data1 == o.data1 && data2 == o.data2 && data3 == o.data3 && std::memcmp(data4, o.data4, 8) == 0;
    }
};

// {00000000-0000-0000-C000-000000000046}
constexpr UsbGuid kIidIUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
// {78C352B7-D5C9-4F30-A5C8-3B6467BE4D83}
constexpr UsbGuid kIidIUSBCamera = { 0x78C352B7, 0xD5C9, 0x4F30, { 0xA5, 0xC8, 0x3B, 0x64, 0x67, 0xBE, 0x4D, 0x83 } };
// The NV12 video subtype {3231564E-0000-0010-8000-00AA00389B71}.
constexpr UsbGuid kSubtypeNv12 = { 0x3231564E, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };

// Status codes of camera operations, with the values callers of the interface know.
namespace UsbStatus {
constexpr int32_t kOk = 0;
constexpr int32_t kNoInterface = int32_t(0x80004002);
constexpr int32_t kPointer = int32_t(0x80004003);
constexpr int32_t kAccessDenied = int32_t(0x80070005);
constexpr int32_t kNotFound = int32_t(0xC00D36D5);
constexpr int32_t kDeviceBusy = int32_t(0x800700AA);
constexpr int32_t kFail = int32_t(0x80004005);
} // namespace UsbStatus
