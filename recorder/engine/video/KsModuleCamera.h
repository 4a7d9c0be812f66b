#pragma once

#include "IKsModuleCamera.h"
#include "KsCameraEntry.h"
#include "KsVideoPipe.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IKsBooth;
class IScreenAPI;
class KsCamData;
class KsCamDisplay;
class KsCamEncoder;
class KsScreenData;
class KsSnapshot;
struct KsFrameRecord;

// The recorder's video module (see IKsModuleCamera). Created and driven on the GUI thread;
// frames arrive on the screen capture thread and the camera's streaming thread, and the
// encoder and display threads take them from the queues.
class KsModuleCamera : public IKsModuleCamera
{
public:
    // What the module builds its parts with; the defaults are the real ones.
    struct Deps
    {
        std::function<IScreenAPI *()> createScreen;
        std::function<IKsBooth *()> createBooth;
        // Monotonic ms for the camera watchdog.
        std::function<int64_t()> watchdogClock;

        static Deps real();
    };

    static constexpr int kQualityHighKbps = 4000;
    static constexpr int kQualityLowKbps = 2000;

    KsModuleCamera();
    explicit KsModuleCamera(Deps deps);
    ~KsModuleCamera() override;
    KsModuleCamera(const KsModuleCamera &) = delete;
    KsModuleCamera &operator=(const KsModuleCamera &) = delete;

    int init(IKsMediaTime *clock) override;
    int startRecord(int type) override;
    int pauseRecord() override;
    int stopRecord() override;
    int destory() override;
    int config(int kind, int value) override;
    int setPoolModule(IKsModulePoolMgr *pool) override;
    IKsModulePoolMgr *getPoolModule() override;
    int registerCallback(ICallBack *callback) override;
    int setPreviewBackground(quintptr window, const QColor &colour) override;
    int setCamera(const KsCameraEntry *camera) override;
    int setDefaultCamera(const wchar_t *name) override;
    bool hasCamera(const KsCameraEntry *camera) override;
    bool isCameraPresent(const wchar_t *name) override;
    int prepareStart() override;
    int getCameraSize(QSize *size) override;
    int clipImage() override;
    int getCameraNameList(QStringList *names) override;
    int getCameraFullNameList(QVector<KsCameraEntry> *entries) override;
    int refreshPreview() override;
    int startPreview(IKsMediaTime *clock) override;
    int stopPreview() override;
    int setQualityType(int type, bool force) override;
    int setCaptureRect(const QRect *rect) override;
    int getCaptureRect(QRect *rect) override;
    int setFrameRate(const float *fps) override;
    int setShowCursor(bool show) override;
    int setClickHighlight(const KsClickHighlight *info) override;
    int setCursorHighlight(const KsCursorHighlight *info) override;
    int getCameraFrameInfo(void **data, int *width, int *height) override;
    int setMaxDuration(int seconds) override;
    int repaint() override;
    int drain() override;

    bool isRecording() const { return m_recording; }
    bool isPreviewRunning() const { return m_previewRunning; }
    bool isPaused() const { return m_paused; }
    int qualityType() const { return m_qualityType; }
    // The bit rate the encoder will use for its next context, in kbit/s.
    int encoderBitRateKbps() const;
    KsVideoPipe &pipe() { return m_pipe; }

    // How long a stop waits for the display thread to pass on the recording's last camera
    // frames; it passes each within one poll, so this only bounds a stuck thread.
    static constexpr int kTailWaitMs = 1000;

private:
    void destroyParts();
    void stopSources();
    void waitForCameraTail();
    QString cameraPattern(const wchar_t *name) const;

    Deps m_deps;
    KsVideoPipe m_pipe;
    bool m_initialised = false;
    bool m_previewRunning = false;
    bool m_recording = false;
    bool m_drained = false;
    bool m_paused = false;
    bool m_cameraOpen = false;
    int m_recordType = 2;
    int m_qualityType = 0;
    quintptr m_window = 0;
    unsigned long m_colour = 0;
    QString m_defaultCamera;
    KsCameraEntry m_camera;
    IKsMediaTime *m_clock = nullptr;
    std::vector<std::unique_ptr<KsFrameRecord>> m_records;
    std::unique_ptr<KsSnapshot> m_snapshot;
    IScreenAPI *m_screen = nullptr;
    std::unique_ptr<KsScreenData> m_screenData;
    IKsBooth *m_booth = nullptr;
    std::unique_ptr<KsCamData> m_camData;
    std::unique_ptr<KsCamEncoder> m_encoder;
    std::unique_ptr<KsCamDisplay> m_display;
};
