#pragma once

#include <QByteArray>
#include <QString>

struct AVPacket;

// The picture encoder's delay, measured on the recording's own pictures: its first frames are
// decoded and encoded again by libx264 with the recorder's settings (the same as the ffmpeg
// reference's: bit rate, GOP, four slice threads), counting the frames sent that have not
// come out as packets yet. That many frames are lost when the process dies, whatever the
// file's form.
struct EncoderDelay
{
    bool ok = false;
    int framesHeld = 0; // the most frames the encoder held at once
    int frames = 0; // frames encoded
    QByteArray options; // libx264's settings, as written into the first packet

    static EncoderDelay measure(const QString &recording, int bitRateKbps, int gop, int frames = 60);
    // The settings libx264 writes into a stream's first access unit; empty when none.
    static QByteArray x264Options(const AVPacket &packet);
};
