// facehub_bench: the face plug-in offscreen, over a capture object that copies a prepared
// 1920x1080 B,G,R frame into the frame block (what the sharing service's read costs).
//   1. readFaceImage at 1080p (median of 60; target < 8 ms), against the plain order of work
//      (swap and mirror the whole frame, then cut) in the same run.
//   2. PNG and Base64 of the 560-pixel square, as the check worker does (median of 20; target
//      < 40 ms), against the PNG encoding alone.
//   3. The GUI thread for 3 s of capturing at 10 frames a second with the ring turning and the
//      checks running: its CPU share (target < 20 %) and the longest gap between two frame
//      reads (target < 130 ms).
//   4. startCaptureImage to the login token with a face service that answers at once (default
//      intervals; target < 2 s).
//   5. 20 open-and-close cycles of the face page: resident growth (target < 5 MB), threads
//      and open cameras afterwards against before.
#include "BenchSupport.h"
#include "KsCheckFaceThread.h"
#include "KsFaceLoginPage.h"
#include "KsFaceLoginUtils.h"
#include "KsFacehub.h"
#include "TCapture.h"
#include "TSharedFrameBlock.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class PreparedCapture : public TCapture
{
public:
    // noiseBits: sensor-like noise on a gradient; 0 gives a smooth picture that PNG packs well,
    // 4 one that it packs about as badly as a real grainy camera picture.
    explicit PreparedCapture(int noiseBits)
        : m_pixels(size_t(kWidth) * kHeight * 3)
    {
        quint32 noise = 12345;
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const unsigned grain = noiseBits ? noise >> (32 - noiseBits) : 0;
            m_pixels[i] = static_cast<unsigned char>(((i / 3) % kWidth) * 200 / kWidth + grain);
        }
    }

    std::atomic<bool> opened { false };
    std::vector<qint64> readTimesMs;
    QElapsedTimer clock;

    bool enumCamera(std::string &list) override
    {
        list = R"({"cameras":[{"friendlyName":"Bench Cam","hardwareId":"/dev/video0"}]})";
        return true;
    }
    bool openCamera(const std::string &) override { return false; }
    int openCameraGetHandle(const std::string &, int, int) override
    {
        opened = true;
        return 0;
    }
    bool isCameraOpened() override { return opened; }
    void closeCamera() override { opened = false; }
    bool readFrame(void *) override { return false; }
    int readTexture(TTexture2D **, int, int) override { return 1; }
    int readImage(void *block, int) override
    {
        if (clock.isValid())
            readTimesMs.push_back(clock.elapsed());
        auto *frame = static_cast<TSharedFrameBlock *>(block);
        frame->width = kWidth;
        frame->height = kHeight;
        std::memcpy(frame->pixels, m_pixels.data(), m_pixels.size());
        return 0;
    }
    bool setCameraProperty(long, double) override { return false; }
    double getCameraProperty(long) override { return 0; }
    bool downloadCameraList(std::string &list) override
    {
        list = R"({"defaultUSBDevice":[{"cameraName":"Bench Cam","hardwareType":"usb"}]})";
        return true;
    }
    const unsigned char *pixels() const { return m_pixels.data(); }

private:
    std::vector<unsigned char> m_pixels;
};

double medianMs(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "OVER TARGET";
}

void frameReads(const std::shared_ptr<PreparedCapture> &capture)
{
    KsFaceLoginUtils utils(capture, nullptr);
    QImage keep;
    const double ours = medianMs([&] { keep = utils.readFaceImage(); }, 60);
    std::vector<unsigned char> block(size_t(kWidth) * kHeight * 3);
    const double plain = medianMs(
        [&] {
            std::memcpy(block.data(), capture->pixels(), block.size());
            const QImage frame(block.data(), kWidth, kHeight, kWidth * 3, QImage::Format_RGB888);
            keep = frame.rgbSwapped().mirrored(true, false).copy(680, 520, 560, 560);
        },
        60);
    std::printf("1. readFaceImage 1080p: median %.2f ms (target < 8: %s); whole-frame swap+mirror+cut %.2f ms "
                "(ratio %.2f)\n",
        ours, verdict(ours < 8), plain, ours / plain);
}

void checkEncoding(const std::shared_ptr<PreparedCapture> &capture, const char *picture)
{
    KsFaceLoginUtils utils(capture, nullptr);
    const QImage square = utils.readFaceImage();
    QString uri;
    const double ours = medianMs([&] { uri = KsCheckFaceThread::toDataUri(square); }, 20);
    const double pngOnly = medianMs(
        [&] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            square.save(&buffer, "PNG");
        },
        20);
    std::printf("2. PNG + Base64 of 560x560, %s: median %.2f ms (target < 40: %s), %d characters; PNG alone %.2f ms\n",
        picture, ours, verdict(ours < 40), int(uri.size()), pngOnly);
}

void guiThreadWhileCapturing(const std::shared_ptr<PreparedCapture> &capture)
{
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    KsFaceLoginUtils utils(capture, nullptr);
    KsFaceLoginPage page(settings, &utils, nullptr);
    page.initWidget(QJsonObject());
    KsFaceServiceCalls calls;
    // Every check fails at once: the page keeps capturing and checking (five re-arms fit in 3 s).
    calls.detect = [](const std::string &, std::string *) { return 1; };
    calls.search = [](const std::string &, std::string *) { return 1; };
    page.setFaceServiceCalls(calls);
    page.show();
    QTest::qWait(50);
    capture->readTimesMs.clear();
    capture->clock.start();
    const double cpuBefore = BenchSupport::threadCpuSeconds("facehub_bench");
    QElapsedTimer wall;
    wall.start();
    page.startCapture();
    QTest::qWait(3000);
    const double cpu = BenchSupport::threadCpuSeconds("facehub_bench") - cpuBefore;
    const double seconds = wall.nsecsElapsed() / 1e9;
    page.stopCapture();
    qint64 gap = 0;
    for (size_t i = 1; i < capture->readTimesMs.size(); ++i)
        gap = std::max(gap, capture->readTimesMs[i] - capture->readTimesMs[i - 1]);
    capture->clock.invalidate();
    const double share = 100.0 * cpu / seconds;
    std::printf("3. GUI thread capturing: %zu frames in %.2f s, CPU %.1f %% of a core (target < 20: %s), longest "
                "gap %lld ms (target < 130: %s)\n",
        capture->readTimesMs.size(), seconds, share, verdict(share < 20), static_cast<long long>(gap),
        verdict(gap < 130));
}

void startToToken(const std::shared_ptr<PreparedCapture> &capture)
{
    KsFacehub hub(capture);
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    QWidget dialog;
    auto *page = static_cast<KsFaceLoginPage *>(hub.createFaceLoginPage(settings, &dialog));
    KsFaceServiceCalls calls;
    calls.detect = [](const std::string &, std::string *answer) {
        *answer = R"({"sorce":80})";
        return 0;
    };
    calls.search = [](const std::string &, std::string *answer) {
        *answer = R"({"Tocken":"tok-1"})";
        return 0;
    };
    page->setFaceServiceCalls(calls);
    dialog.show();
    QSignalSpy token(page, SIGNAL(sigAutoFaceLogin(QString)));
    QElapsedTimer timer;
    timer.start();
    hub.startCaptureImage();
    token.wait(10000);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("4. startCaptureImage to the login token: %.0f ms (target < 2000: %s)\n", ms,
        verdict(!token.isEmpty() && ms < 2000));
    hub.closeCamera();
    hub.closeFaceLoginPage(&dialog);
}

void openCloseCycles(const std::shared_ptr<PreparedCapture> &capture)
{
    KsFacehub hub(capture);
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    QWidget dialog;
    dialog.show();
    const auto cycle = [&] {
        auto *page = static_cast<KsFaceLoginPage *>(hub.createFaceLoginPage(settings, &dialog));
        KsFaceServiceCalls calls;
        calls.detect = [](const std::string &, std::string *) { return 1; };
        calls.search = calls.detect;
        page->setFaceServiceCalls(calls);
        page->setIntervals(20, 40);
        page->show();
        hub.startCaptureImage();
        QTest::qWait(150);
        hub.closeCamera();
        hub.closeFaceLoginPage(&dialog);
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    cycle(); // first use loads pictures and styles once
    const long rssBefore = BenchSupport::residentKb();
    const int threadsBefore = BenchSupport::threadCount();
    for (int i = 0; i < 20; ++i)
        cycle();
    QTest::qWait(100);
    const long growthKb = BenchSupport::residentKb() - rssBefore;
    // Freed memory the allocator keeps for its threads' arenas is not a leak: hand it back.
    malloc_trim(0);
    const long trimmedKb = BenchSupport::residentKb() - rssBefore;
    const int threadsAfter = BenchSupport::threadCount();
    std::printf("5. 20 open-and-close cycles: resident growth %ld KiB, %ld KiB after malloc_trim (target < 5120: %s), "
                "threads %d -> %d (%s), camera open afterwards: %s\n",
        growthKb, trimmedKb, verdict(trimmedKb < 5120), threadsBefore, threadsAfter,
        verdict(threadsAfter <= threadsBefore), capture->opened ? "yes (WRONG)" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(facehub);
    auto capture = std::make_shared<PreparedCapture>(4);
    frameReads(capture);
    checkEncoding(std::make_shared<PreparedCapture>(0), "smooth picture");
    checkEncoding(capture, "grainy picture");
    guiThreadWhileCapturing(capture);
    startToToken(capture);
    openCloseCycles(capture);
    return 0;
}
