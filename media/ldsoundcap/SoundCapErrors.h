#pragma once

// Result codes of the capture library.
namespace SoundCapErrors {
enum : long {
    NotOpened = 1,
    ThreadFailed = 2,
    AlreadyStarted = 3,
    EnumeratorFailed = 0x1000001,
    EndpointNotFound = 0x1000002,
    ActivateFailed = 0x1000003,
    MixFormatFailed = 0x1000004,
    InitializeFailed = 0x1000006,
    ClientStartFailed = 0x1000008,
    CaptureClientFailed = 0x100000a,
    PacketSizeFailed = 0x100000b,
    PacketFetchFailed = 0x100000c,
    NotificationFailed = 0x1000016,
    UnsupportedFormat = 0x2000002,
};
}
