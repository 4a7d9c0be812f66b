/*
 * Fakes for driving the video module in tests with no real clock, capture or file output. The test
 * moves ManualMediaTime by storing ms and pushes pictures in with FakeScreen::deliver or
 * FakeBooth::deliver, which call the registered callback on the test's own thread. It reads the
 * results back from CollectingLocalFile (written packets) and RecordingCameraCallback (errors,
 * stops, frame counts, preview pictures). Both collectors append under a mutex and notify a
 * condition variable, so a test can block in waitFor or waitForErrors until a module thread has
 * produced enough.
 */
#pragma once

#include "IKsBooth.h"
#include "IKsMediaPacket.h"
#include "IKsMediaTime.h"
#include "IKsModuleCamera.h"
#include "IKsModuleLocalFile.h"
#include "IKsYUVDataCallBack.h"
#include "IScreenAPI.h"
#include "KsVideoPacketInfo.h"

#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// A clock the test moves by hand.
class ManualMediaTime : public IKsMediaTime
{
public:
    // Pausing is ignored, so time moves only when the test writes ms, and a stop that holds the
    // clock changes nothing here.
    int64_t pause(const bool &) override { return 0; }
    // Zeroing here means a test that advanced ms before the module starts sees the time line begin
    // again at 0.
    int reset() override
    {
        ms = 0;
        return 0;
    }
    int64_t getTime() override { return ms; }
    // Atomic because the test thread writes it while module threads read it through getTime.
    std::atomic<int64_t> ms { 0 };
};

// Collects what the pool's output thread writes.
class CollectingLocalFile : public IKsModuleLocalFile
{
public:
    // One written packet: its video info, its byte size, and whether the payload begins with a 3-
    // or 4-byte start code.
    struct Written
    {
        KsVideoPacketInfo info;
        int size = 0;
        bool startsWithStartCode = false;
    };

    int init() override { return 0; }
    int setFileManager(IKsModuleFileManager *) override { return 0; }
    void registerCallback(KsToLocalFileCbk *) override { }
    int start(const KsLocalFileParams *) override { return 0; }
    int writePacket(IKsMediaPacket *packet) override
    {
        Written w;
        packet->getVideoInfo(&w.info);
        w.size = packet->getSize();
        const uint8_t *d = packet->getData();
        // The size above 4 keeps all four reads inside the buffer; 00 00 01 xx and 00 00 00 01
        // both count, and a packet of exactly 4 bytes never does.
        w.startsWithStartCode = w.size > 4 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || (d[2] == 0 && d[3] == 1));
        // The packet is read before locking, so the mutex covers only the append and the notify.
        std::lock_guard<std::mutex> guard(lock);
        written.push_back(w);
        changed.notify_all();
        return 0;
    }
    int stop() override { return 0; }
    int uninit() override { return 0; }

    // Returns a copy made under the lock, so the caller can iterate while the writer thread keeps
    // appending.
    std::vector<Written> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return written;
    }
    // Returns false if fewer than n packets arrive in time; the predicate is checked first, so an
    // already met count returns at once, and spurious wakeups re-check it.
    bool waitFor(size_t n, int seconds = 30)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(seconds), [&] { return written.size() >= n; });
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Written> written;
};

// Records what the module reports.
class RecordingCameraCallback : public IKsModuleCamera::ICallBack
{
public:
    // The text is copied into a std::string, so the caller's buffer need not outlive the call.
    void error(int code, const char *text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        errors.push_back({ code, text });
        changed.notify_all();
    }
    // These counters are atomic and bumped without the lock or a notify, so neither wait helper
    // wakes for them.
    void stopped() override { ++stops; }
    void frameCount(int, int) override { ++frameCounts; }
    // Only the data pointer is kept, not a copy of the pixels.
    void videoFrame(void *data, int width, int height) override
    {
        std::lock_guard<std::mutex> guard(lock);
        frames.push_back({ data, width, height });
        changed.notify_all();
    }

    struct Error
    {
        int code;
        std::string text;
    };
    struct Frame
    {
        void *data;
        int width;
        int height;
    };
    size_t errorCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return errors.size();
    }
    // Same rule as the packet wait: false on timeout, immediate return when n errors are already
    // in.
    bool waitForErrors(size_t n, int seconds = 10)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(seconds), [&] { return errors.size() >= n; });
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Error> errors;
    std::vector<Frame> frames;
    std::atomic<int> stops { 0 };
    std::atomic<int> frameCounts { 0 };
};

// A screen library that delivers frames only when the test asks.
class FakeScreen : public IScreenAPI
{
public:
    int init(int) override { return 0; }
    int setCallBack(ICallBack *cb) override
    {
        callback = cb;
        return 0;
    }
    // Fills the Y plane with the first byte of the BGRA frame, chroma with 128.
    int convertToI420(const ScreenFrameInfo *info, const unsigned char *src, unsigned char *dst) override
    {
        const int w = info->width, h = info->height;
        std::memset(dst, src[0], size_t(w) * h);
        std::memset(dst + w * h, 128, size_t(w) * h / 2);
        // Returns the I420 byte count, which dst must hold: 64x48 gives 3072 luma plus 1536
        // chroma, 4608 bytes.
        return w * h * 3 / 2;
    }
    int start() override
    {
        ++starts;
        return 0;
    }
    int switchPause() override
    {
        ++pauses;
        return 0;
    }
    int stop() override
    {
        ++stops;
        return 0;
    }
    int setCaptureRect(const RECT *r) override
    {
        rect = *r;
        return 0;
    }
    int getCaptureRect(RECT *r) override
    {
        *r = rect;
        return 0;
    }
    void setFrameRate(float f) override { fps = f; }
    float getFrameRate() override { return fps; }
    void setShowCursor(bool) override { }
    void setClickHighlight(const ClickHighlightInfo *info) override { click = *info; }
    void setCursorHighlight(const CursorHighlightInfo *) override { }
    // Deletes the object, so the screen must be heap-allocated and not touched after release is
    // called.
    void release() override { delete this; }

    // The BGRA buffer has width*height*4 equal bytes with a stride of width*4, is handed over
    // synchronously, and is freed when deliver returns; setCallBack must have run first.
    void deliver(int width, int height, uint8_t value)
    {
        std::vector<uint8_t> bgra(size_t(width) * height * 4, value);
        ScreenFrameInfo info { 3, width, height, width * 4, 25.0f };
        callback->ScreenData_Arrive(&info, bgra.data());
    }

    ICallBack *callback = nullptr;
    RECT rect {};
    float fps = 25;
    ClickHighlightInfo click {};
    // Plain ints, so they should be read only from the thread that calls start, stop and
    // switchPause.
    int starts = 0, stops = 0, pauses = 0;
};

// A camera whose samples are already I420 pictures; the test hands them in.
class FakeBooth : public IKsBooth
{
public:
    QObject *getObject() override { return nullptr; }
    void release() override { delete this; }
    int setYUVDataCallBack(IKsYUVDataCallBack *s) override
    {
        sink = s;
        return 0;
    }
    int setRequestedFormat(int, int) override { return 0; }
    // A test sets openResult to make opening the camera fail with that code.
    int openCamera(const KsCameraEntry *) override { return openResult; }
    int openCameraReadingProcAmp(const QString *) override { return 0; }
    int getCurrentFormat(QJsonObject *format) override
    {
        *format = QJsonObject { { "width", width }, { "height", height }, { "fps", fps }, { "format", fourcc } };
        return 0;
    }
    // Always fails, so only the raw conversion path can produce pictures.
    int convertFrame(const uchar *, const int *, KsYUVImage *) override { return -1; }
    // Accepts only a sample of exactly one I420 picture at the current size: 64x48 needs 4608
    // bytes; any other length returns -11 without touching out.
    int convertFrameRaw(const uchar *data, const int *length, uchar *out) override
    {
        const int size = width * height * 3 / 2;
        if (*length != size)
            return -11;
        std::memcpy(out, data, size_t(size));
        return size;
    }
    int closeCamera() override { return 0; }
    int startCapture() override
    {
        capturing = true;
        return 0;
    }
    int stopCapture() override
    {
        capturing = false;
        return 0;
    }
    bool isCapturing() override { return capturing; }
    void onGraphEvent(const int *) override { }
    int setRotation(const unsigned *) override { return 0; }
    int getCameraList(QStringList *names) override
    {
        *names = QStringList { "Fake Cam" };
        return 1;
    }
    int getCameraList(QVector<KsCameraEntry> *entries) override;
    int setBrightness(int, bool) override { return 0; }
    int setContrast(int, bool) override { return 0; }
    int setSaturation(int, bool) override { return 0; }
    int getBrightness() override { return 0; }
    int getContrast() override { return 0; }
    int getSaturation() override { return 0; }

    // One sample whose every byte is value.
    void deliver(uint8_t value)
    {
        // Sized as convertFrameRaw expects, so a delivered sample passes its length check as long
        // as width and height are not changed in between; setYUVDataCallBack must have run first.
        std::vector<uint8_t> sample(size_t(width) * height * 3 / 2, value);
        sink->onYUVData(sample.data(), int(sample.size()));
    }

    IKsYUVDataCallBack *sink = nullptr;
    // These feed both getCurrentFormat and the sample size, so a test changes them before the
    // module reads the format.
    int width = 64, height = 48;
    double fps = 30.0;
    int fourcc = 0x32595559;
    int openResult = 0;
    bool capturing = false;
};
