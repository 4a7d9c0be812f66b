/*
 * Tests TUsbSharedHelperPS, the client for the camera-sharing RPC interface, against a
 * LocalRpcServer in a temporary folder whose handler each test writes. The handler records in Seen
 * what the proxy sent and answers with a result byte followed by the values for that operation.
 * The tests cover the request and reply layout of each operation and replies that say false or are
 * cut short. They also cover transport failures: no server, a different interface version, a slow
 * or silent server and an empty path.
 */
#include "LocalRpcServer.h"
#include "TUsbSharedHelperPS.h"
#include "UnixSocket.h"
#include "UsbSharedWire.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// A server of the camera-sharing interface (or another) whose handler the test writes.
class FakeService
{
public:
    using Handler = LocalRpcServer::Handler;
    // Starts listening at once on rpc in a fresh temporary folder; started keeps the result so a
    // test can assert on it before connecting.
    FakeService(Handler handler, RpcInterfaceId id = UsbSharedWire::interfaceId())
        : server(id, std::move(handler))
    {
        path = dir.path().toStdString() + "/rpc";
        started = server.start(path, 4);
    }
    // Declared before server, so the folder exists when the socket is made and is removed only
    // after the server is destroyed.
    QTemporaryDir dir;
    std::string path;
    LocalRpcServer server;
    bool started = false;
};

// What the handler last received; textNull starts true so a string that really was sent shows up
// as non-null.
struct Seen
{
    uint32_t op = 99;
    std::u16string text;
    bool textNull = true;
    int32_t property = 0;
    double value = 0;
};

} // namespace

TEST(UsbSharedProxy, EachOperationSendsItsValuesAndTakesItsAnswer)
{
    Seen seen;
    FakeService fake([&](uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &) {
        // Reset on every call so values left by an earlier operation cannot pass a later check.
        seen = Seen();
        seen.op = op;
        // Every operation except EnumCameras starts with the camera string, and the two property
        // calls follow it with an int32 id and a double.
        if (op != UsbSharedWire::EnumCameras)
            in.getString(&seen.text, &seen.textNull);
        if (op == UsbSharedWire::GetCameraProperty || op == UsbSharedWire::SetCameraProperty)
            in.getInt32(&seen.property), in.getDouble(&seen.value);
        // Each reply leads with a result byte of 1, then the values for that operation.
        out.putByte(1);
        switch (op) {
        case UsbSharedWire::EnumCameras:
            out.putString(u"{\"cameras\":[]} \u4e2d");
            break;
        case UsbSharedWire::OpenCamera:
            out.putString(u"id:" + seen.text);
            break;
        case UsbSharedWire::OpenCameraGetHandle:
            out.putString(u"id:" + seen.text);
            // A value wider than 32 bits checks that the handle keeps all 64 bits.
            out.putInt64(0x123456789abLL);
            break;
        case UsbSharedWire::GetCameraProperty:
            // Adds one to the value the proxy sent, so the proxy must both send the caller's value
            // and overwrite it with the reply.
            out.putDouble(seen.value + 1);
            break;
        case UsbSharedWire::ReadHandle:
            out.putInt64(-2);
            break;
        default:
            break;
        }
        return true;
    });
    ASSERT_TRUE(fake.started);
    TUsbSharedHelperPS proxy(fake.path, 5000);

    std::wstring text;
    ASSERT_TRUE(proxy.enumCameras(text));
    EXPECT_EQ(text, L"{\"cameras\":[]} \u4e2d");
    EXPECT_EQ(seen.op, UsbSharedWire::EnumCameras);

    // A non-ASCII character checks the conversion between wide strings and UTF-16 in both
    // directions.
    ASSERT_TRUE(proxy.openCamera(L"hw\u00e9", text));
    EXPECT_EQ(seen.op, UsbSharedWire::OpenCamera);
    EXPECT_EQ(seen.text, u"hw\u00e9");
    EXPECT_FALSE(seen.textNull) << "an empty or filled string is never sent as null";
    EXPECT_EQ(text, L"id:hw\u00e9");

    int64_t handle = 0;
    // An empty camera id still goes over the wire as an empty, non-null string.
    ASSERT_TRUE(proxy.openCameraGetHandle(L"", text, &handle));
    EXPECT_EQ(seen.op, UsbSharedWire::OpenCameraGetHandle);
    EXPECT_EQ(seen.text, u"");
    EXPECT_FALSE(seen.textNull);
    EXPECT_EQ(text, L"id:");
    EXPECT_EQ(handle, 0x123456789abLL);

    double value = 41.5;
    ASSERT_TRUE(proxy.getCameraProperty(L"c", 5, &value));
    EXPECT_EQ(seen.property, 5);
    EXPECT_EQ(seen.value, 41.5) << "the caller's value goes in";
    EXPECT_EQ(value, 42.5) << "the service's value comes back";
    ASSERT_TRUE(proxy.setCameraProperty(L"c", 3, 1280.9));
    EXPECT_EQ(seen.op, UsbSharedWire::SetCameraProperty);
    EXPECT_EQ(seen.value, 1280.9);
    ASSERT_TRUE(proxy.readHandle(L"c", &handle));
    EXPECT_EQ(handle, -2);

    // Operations that answer with the result byte only; each must still send the camera string.
    const struct
    {
        std::function<bool()> call;
        uint32_t op;
    } simple[] = {
        { [&] { return proxy.isCameraOpened(L"c"); }, UsbSharedWire::IsCameraOpened },
        { [&] { return proxy.readCamera(L"c"); }, UsbSharedWire::ReadCamera },
        { [&] { return proxy.closeCamera(L"c"); }, UsbSharedWire::CloseCamera },
    };
    for (const auto &s : simple) {
        EXPECT_TRUE(s.call()) << s.op;
        EXPECT_EQ(seen.op, s.op);
        EXPECT_EQ(seen.text, u"c");
    }
}

TEST(UsbSharedProxy, FalseResultsAndBrokenAnswersLeaveOutValuesAlone)
{
    // Answers: false; true without its values; a result byte only.
    std::atomic<int> mode { 0 };
    // Mode 0 replies with a false result byte, and mode 1 replies with true and a cut-short
    // payload, which the proxy must also treat as failure.
    FakeService fake([&](uint32_t, RpcReader &, RpcWriter &out, const LocalRpcServer::Caller &) {
        out.putByte(mode == 0 ? 0 : 1);
        if (mode == 1)
            out.putByte(1); // too short for a string, a double or an int64
        return true;
    });
    ASSERT_TRUE(fake.started);
    TUsbSharedHelperPS proxy(fake.path, 5000);
    // In both modes every out-parameter must keep its starting value.
    for (int m : { 0, 1 }) {
        mode = m;
        std::wstring text = L"untouched";
        int64_t handle = 7;
        double value = 2.5;
        EXPECT_FALSE(proxy.enumCameras(text)) << m;
        EXPECT_FALSE(proxy.openCamera(L"x", text)) << m;
        EXPECT_FALSE(proxy.openCameraGetHandle(L"x", text, &handle)) << m;
        EXPECT_FALSE(proxy.getCameraProperty(L"x", 3, &value)) << m;
        EXPECT_FALSE(proxy.readHandle(L"x", &handle)) << m;
        EXPECT_EQ(text, L"untouched");
        EXPECT_EQ(handle, 7);
        EXPECT_EQ(value, 2.5);
    }
    mode = 0;
    // isCameraOpened returns the result byte itself, so a 0 reply gives false.
    EXPECT_FALSE(proxy.isCameraOpened(L"x"));
}

TEST(UsbSharedProxy, TransportFailuresAreFalse)
{
    std::wstring text = L"untouched";
    // Nobody there.
    QTemporaryDir empty;
    // The socket path does not exist, so connecting fails.
    EXPECT_FALSE(TUsbSharedHelperPS(empty.path().toStdString() + "/none", 5000).enumCameras(text));

    // Another interface identity on the endpoint.
    RpcInterfaceId other = UsbSharedWire::interfaceId();
    // A different minor number alone is enough for the proxy to refuse the server.
    other.minor = 1;
    FakeService stranger(
        [](uint32_t, RpcReader &, RpcWriter &out, const LocalRpcServer::Caller &) {
            out.putByte(1);
            out.putString(u"x");
            return true;
        },
        other);
    ASSERT_TRUE(stranger.started);
    EXPECT_FALSE(TUsbSharedHelperPS(stranger.path, 5000).enumCameras(text));

    // A service that takes longer than the caller's patience, and one that hangs up.
    std::atomic<bool> release { false };
    // Waits until release for every operation except CloseCamera, which the handler rejects
    // without writing an answer.
    FakeService silent([&](uint32_t op, RpcReader &, RpcWriter &out, const LocalRpcServer::Caller &) {
        if (op == UsbSharedWire::CloseCamera)
            return false;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        out.putByte(1);
        out.putString(u"late");
        return true;
    });
    ASSERT_TRUE(silent.started);
    // 100 ms of patience against a handler that waits for release, so enumCameras gives up first.
    TUsbSharedHelperPS impatient(silent.path, 100);
    EXPECT_FALSE(impatient.enumCameras(text));
    // Lets the handler that is still waiting finish.
    release = true;
    EXPECT_FALSE(impatient.closeCamera(L"x")) << "closed without an answer";
    // The late answer must not reach text.
    EXPECT_EQ(text, L"untouched");

    // No runtime folder: nothing to call.
    EXPECT_FALSE(TUsbSharedHelperPS(std::string(), 5000).enumCameras(text));
}
