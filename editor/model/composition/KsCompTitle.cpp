/*
 * Draws a title's text onto pictures and keeps its settings, which load from JSON or are replaced
 * whole. Each change raises two flags under one mutex: one makes drawPlanar rebuild its text
 * graph, the other makes getPreviewImage redraw its cached image. drawTitle picks the path by
 * picture layout. Packed 32-bit pictures are painted with QPainter at the stored coordinates.
 * Planar ones go through a DrawTextEffecter whose settings are scaled from a 1920 x 1080
 * reference.
 */
#include "KsCompTitle.h"

#include "DrawTextEffecter.h"
#include "IKsVideoFrame.h"
#include "KsFrameFormats.h"
#include "KsWritableFrame.h"

#include <QDebug>
#include <QJsonObject>
#include <QPainter>

std::shared_ptr<IKsCompTitle> IKsCompTitle::create()
{
    return std::make_shared<KsCompTitle>();
}

KsCompTitle::KsCompTitle() = default;

KsCompTitle::~KsCompTitle() = default;

bool KsCompTitle::getJSONObj(QJsonObject &node)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    node.insert(QStringLiteral("type"), QStringLiteral("title"));
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    node.insert(QStringLiteral("x"), m_info.x);
    node.insert(QStringLiteral("y"), m_info.y);
    node.insert(QStringLiteral("cx"), m_info.cx);
    node.insert(QStringLiteral("cy"), m_info.cy);
    node.insert(QStringLiteral("text"), m_info.text);
    node.insert(QStringLiteral("font_name"), m_info.fontName);
    node.insert(QStringLiteral("font_size"), m_info.fontSize);
    node.insert(QStringLiteral("font_color"), m_info.fontColor.name());
    return true;
}

// Missing or non-numeric fields keep their current values, except text, which becomes empty when
// absent; an unparsable color keeps the old one.
bool KsCompTitle::fromJSONObj(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type != QLatin1String("title")) {
        qDebug() << "KsCompTitle::fromJSONObj"
                 << "title type: " << type;
        return false;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    m_info.x = node.value(QStringLiteral("x")).toInt(m_info.x);
    m_info.y = node.value(QStringLiteral("y")).toInt(m_info.y);
    m_info.cx = node.value(QStringLiteral("cx")).toInt(m_info.cx);
    m_info.cy = node.value(QStringLiteral("cy")).toInt(m_info.cy);
    m_info.text = node.value(QStringLiteral("text")).toString();
    m_info.fontName = node.value(QStringLiteral("font_name")).toString(m_info.fontName);
    m_info.fontSize = node.value(QStringLiteral("font_size")).toInt(m_info.fontSize);
    const QColor color(node.value(QStringLiteral("font_color")).toString());
    if (color.isValid())
        m_info.fontColor = color;
    m_graphChanged = m_previewChanged = true;
    return true;
}

// A title yields no frames of its own; both getters report success and leave out untouched.
int KsCompTitle::getVideoFrame(int64_t, std::shared_ptr<IKsVideoFrame> &)
{
    return 0;
}

int KsCompTitle::getAudioFrame(int64_t, int64_t, std::shared_ptr<IKsAudioFrame> &)
{
    return 0;
}

// The format itself is ignored; only a rebuild of graph and preview is requested.
int KsCompTitle::setVideoFormat(const VideoFormat *)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_graphChanged = m_previewChanged = true;
    return 0;
}

int KsCompTitle::setAudioFormat(const AudioFormat *)
{
    return 0;
}

int KsCompTitle::setTitleInfo(const TitleInfo *info)
{
    if (!info)
        return 0;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_info = *info;
    m_graphChanged = m_previewChanged = true;
    return 0;
}

int KsCompTitle::getTitleInfo(TitleInfo *info)
{
    if (info) {
        std::lock_guard<std::mutex> guard(m_mutex);
        *info = m_info;
    }
    return 0;
}

std::shared_ptr<DrawTextEffecter> KsCompTitle::effecter()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_effecter;
}

int KsCompTitle::drawTitle(int64_t, std::shared_ptr<IKsVideoFrame> &frame)
{
    if (!frame || !frame->data[0])
        return 0;
    VideoFrameFormat format {};
    frame->getFormat(&format);
    if (format.width <= 0 || format.height <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Chroma 1 is the packed 32-bit layout; every other value takes the graph path.
    if (format.chroma == 1)
        paintRgb32(frame, format.width, format.height);
    else
        drawPlanar(frame, format.chroma, format.width, format.height);
    return 0;
}

void KsCompTitle::paintRgb32(std::shared_ptr<IKsVideoFrame> &frame, int width, int height)
{
    if (m_info.text.isEmpty())
        return;
    // The picture may be shared with a cache or another consumer: never title it twice.
    if (!makeFrameWritable(frame))
        return;
    // QImage wraps the frame's bytes without copying, so the painter draws straight into the
    // picture, with coordinates and font size unscaled.
    QImage image(frame->data[0], width, height, frame->linesize[0], QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_info.fontColor);
    QFont font(m_info.fontName);
    font.setPixelSize(std::max(1, m_info.fontSize));
    painter.setFont(font);
    painter.drawText(QRect(m_info.x, m_info.y, m_info.cx, m_info.cy), Qt::AlignLeft, m_info.text);
}

void KsCompTitle::drawPlanar(std::shared_ptr<IKsVideoFrame> &frame, int chroma, int width, int height)
{
    const int pixFmt = chromaToPixelFormat(chroma);
    // The graph is bound to one picture size and pixel format, so a picture differing in any of
    // them forces a rebuild even without a settings change.
    const bool otherPicture = m_effecter
        && (m_effecter->width() != width || m_effecter->height() != height || m_effecter->pixFmt() != pixFmt);
    if (m_graphChanged || otherPicture) {
        DrawTextEffecter::Settings s;
        s.text = m_info.text;
        s.width = width;
        s.height = height;
        s.pixFmt = pixFmt;
        // Position and line spacing scale from 1920 x 1080 with integer division, e.g. x 960 on a
        // 1280-wide picture becomes 640.
        s.x = m_info.x * width / 1920;
        s.y = m_info.y * height / 1080;
        s.lineSpacing = m_info.lineSpacing * height / 1080;
        const QColor &c = m_info.fontColor;
        // Packed as 0xRRGGBBAA, red in the top byte and alpha in the bottom.
        s.color = uint32_t(c.red()) << 24 | uint32_t(c.green()) << 16 | uint32_t(c.blue()) << 8 | uint32_t(c.alpha());
        // Scaled by width alone, e.g. size 48 at width 1280 becomes 32.
        s.fontSize = float(m_info.fontSize) * float(width) / 1920.0f;
        s.fontName = m_info.fontName;
        s.fontFile = m_info.fontFile;
        m_effecter = std::make_shared<DrawTextEffecter>(s);
        m_graphChanged = false;
    }
    if (m_effecter)
        m_effecter->apply(frame);
}

int KsCompTitle::getPreviewImage(QImage *out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Redrawn only after a change and then reused; it measures cx by cy, at least 1 x 1, and
    // source composition makes its translucent fill replace the pixels rather than blend.
    if (m_previewChanged) {
        QImage image(std::max(1, m_info.cx), std::max(1, m_info.cy), QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), QColor(128, 64, 16, 10));
        painter.setPen(QColor(16, 64, 128, 255));
        QFont font(QStringLiteral("宋体"));
        font.setPointSize(48);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignLeft, QStringLiteral("Test Text"));
        painter.end();
        m_preview = image;
        m_hasPreview = true;
        m_previewChanged = false;
    }
    // Before the first settings change no preview has been drawn, so -1 is returned.
    if (!m_hasPreview)
        return -1;
    if (out)
        *out = m_preview;
    return 0;
}
