#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <memory>

class TCapture;
struct TSharedFrameBlock;

// The face pages' one link to the camera: the capture object, the frame block every read
// goes into, the camera lists, and the registration code's picture file.
class KsFaceLoginUtils : public QObject
{
    Q_OBJECT

public:
    // Takes a capture object from the capture factory (may be none).
    explicit KsFaceLoginUtils(QObject *parent);
    // Uses the given capture object (may be empty): tests hand in their own.
    KsFaceLoginUtils(std::shared_ptr<TCapture> capture, QObject *parent);
    ~KsFaceLoginUtils() override;

    QString getCameraListJson();
    QStringList getDefaultCameraNames();
    bool hasSupportedCamera();
    int openFaceCamera(const QString &hardwareId);
    bool isCameraOpened();
    void closeCamera();
    // The newest frame as a mirrored square cut from the bottom centre; null when no frame
    // could be read.
    QImage readFaceImage();
    // Writes the registration code of text to dir + fileName (dir ends with "/"), readable by
    // the user only; "file:///" + path, or "" when the text makes no code.
    QString makeQRCodeFile(const QString &text, const QString &fileName, const QString &dir);

    // The square cut, on a frame already in R,G,B order; exposed for the benchmark and tests.
    static QImage cropMirroredSquare(const QImage &bgrFrame);

private:
    std::shared_ptr<TCapture> m_capture;
    std::unique_ptr<TSharedFrameBlock> m_block;
};
