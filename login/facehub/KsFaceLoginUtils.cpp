#include "KsFaceLoginUtils.h"

#include "KsFaceJson.h"
#include "KsQREncode.h"
#include "TCaptureFactory.h"
#include "TSharedFrameBlock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

namespace {

// DXGI_FORMAT_B8G8R8X8_UNORM: the block gets packed B, G, R bytes.
constexpr int bgrFormat = 88;
// The camera is asked for full HD; the picture is cut from it.
constexpr int openWidth = 1920;
constexpr int openHeight = 1080;
// Frames wider than full HD get a square twice the size, so the face keeps its share.
constexpr int smallSide = 560;
constexpr int largeSide = 1120;
constexpr int moduleSize = 5;

QStringList connectedNames(const QString &cameraListJson)
{
    QStringList names;
    const QJsonArray cameras = stringToJson(cameraListJson).value(QLatin1String("cameras")).toArray();
    for (const QJsonValue &camera : cameras)
        names << camera.toObject().value(QLatin1String("friendlyName")).toString();
    return names;
}

} // namespace

KsFaceLoginUtils::KsFaceLoginUtils(QObject *parent)
    : KsFaceLoginUtils(TCaptureFactory().newTCapture(TCaptureType_USBShared), parent)
{ }

KsFaceLoginUtils::KsFaceLoginUtils(std::shared_ptr<TCapture> capture, QObject *parent)
    : QObject(parent)
    , m_capture(std::move(capture))
    // Value-initialised: zero width and height until a frame has really been written.
    , m_block(std::make_unique<TSharedFrameBlock>())
{ }

KsFaceLoginUtils::~KsFaceLoginUtils() = default;

QString KsFaceLoginUtils::getCameraListJson()
{
    if (!m_capture)
        return QString();
    std::string list;
    m_capture->enumCamera(list);
    return QString::fromStdString(list);
}

QStringList KsFaceLoginUtils::getDefaultCameraNames()
{
    QStringList names;
    if (!m_capture)
        return names;
    std::string list;
    m_capture->downloadCameraList(list);
    const QJsonArray models
        = stringToJson(QString::fromStdString(list)).value(QLatin1String("defaultUSBDevice")).toArray();
    for (const QJsonValue &model : models)
        names << model.toObject().value(QLatin1String("cameraName")).toString();
    return names;
}

bool KsFaceLoginUtils::hasSupportedCamera()
{
    if (!m_capture)
        return false;
    const QStringList supported = getDefaultCameraNames();
    const QStringList connected = connectedNames(getCameraListJson());
    for (const QString &name : supported) {
        if (connected.contains(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}

int KsFaceLoginUtils::openFaceCamera(const QString &hardwareId)
{
    if (!m_capture)
        return -1;
    return m_capture->openCameraGetHandle(hardwareId.toStdString(), openWidth, openHeight);
}

bool KsFaceLoginUtils::isCameraOpened()
{
    return m_capture && m_capture->isCameraOpened();
}

void KsFaceLoginUtils::closeCamera()
{
    if (m_capture)
        m_capture->closeCamera();
}

QImage KsFaceLoginUtils::readFaceImage()
{
    if (!m_capture)
        return QImage();
    if (m_capture->readImage(m_block.get(), bgrFormat) != 0)
        return QImage();
    const int width = m_block->width;
    const int height = m_block->height;
    if (width <= 0 || height <= 0 || !FrameBlock::fits(width, height))
        return QImage();
    // The block's rows are packed (width x 3 bytes): say so, or rows drift for odd widths.
    const QImage frame(m_block->pixels, width, height, width * 3, QImage::Format_RGB888);
    return cropMirroredSquare(frame);
}

QImage KsFaceLoginUtils::cropMirroredSquare(const QImage &bgrFrame)
{
    const int width = bgrFrame.width();
    const int height = bgrFrame.height();
    const int side = width > openWidth ? largeSide : smallSide;
    const int left = (width - side) / 2;
    const int top = height - side;
    // Cutting before swapping and mirroring touches only the square, not the whole frame:
    // the mirrored picture's columns [left, left + side) are the frame's [width - left - side,
    // width - left). Outside the frame copy() gives zero bytes, i.e. black.
    const QImage square = bgrFrame.copy(width - left - side, top, side, side);
    return square.rgbSwapped().mirrored(true, false);
}

QString KsFaceLoginUtils::makeQRCodeFile(const QString &text, const QString &fileName, const QString &dir)
{
    const QString path = dir + fileName;
    QFile::remove(path);
    const QImage code = KsQREncode::createLoginCode(text, moduleSize);
    if (code.isNull()) {
        qWarning() << "KsFaceLoginUtils::makeQRCodeFile: the text makes no code";
        return QString();
    }
    // The code carries a one-time token: only its user may read the file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !code.save(&file, QFileInfo(path).suffix().toLatin1().constData()) || !file.commit())
        qWarning() << "KsFaceLoginUtils::makeQRCodeFile: cannot write" << path << file.errorString();
    return QStringLiteral("file:///") + path;
}
