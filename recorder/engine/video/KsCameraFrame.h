#pragma once

#include <QByteArray>
#include <QMetaType>

// An I420 camera picture copied on the camera thread for the user interface. Handles share
// the pixels (atomic reference count), so a frame stays valid as long as anyone holds one,
// whatever the camera thread does with its own records.
class KsCameraFrame
{
public:
    KsCameraFrame() = default;

    // Copies size bytes of an I420 picture into a frame of the recent-frames ring (reusing a
    // buffer nobody else holds) and returns a handle on it.
    static KsCameraFrame publish(const uchar *i420, int size, int width, int height);
    // The frame among the recent ones whose pixels start at data; a null frame once it has
    // left the ring. Receivers of a bare pixel pointer call this to keep the frame.
    static KsCameraFrame find(const void *data);

    bool isNull() const { return m_bytes.isEmpty(); }
    const uchar *data() const { return reinterpret_cast<const uchar *>(m_bytes.constData()); }
    int size() const { return m_bytes.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // How many recent frames stay findable.
    static constexpr int kRecentFrames = 8;

private:
    QByteArray m_bytes;
    int m_width = 0;
    int m_height = 0;
};

Q_DECLARE_METATYPE(KsCameraFrame)
