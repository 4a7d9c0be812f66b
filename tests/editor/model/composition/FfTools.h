#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The ffmpeg and ffprobe command lines, for fixtures and for reading back what was written.
namespace FfTools {

// Runs a program with its arguments (no shell); its standard output, empty on failure.
QByteArray run(const QString &program, const QStringList &args, bool *ok = nullptr, int timeoutMs = 120000);
bool ffmpeg(const QStringList &args);
// One entry of ffprobe's compact output: "stream=codec_name" style entries.
QString probe(const QString &file, const QString &select, const QString &entries);

// Frame index n of a file's first video stream, decoded to packed RGB24 at its own size.
QByteArray rgbFrame(const QString &file, int index, int width, int height, const QString &filter = QString());

// PSNR in dB over the rows [y0, y1) of two RGB24 pictures of the same width.
double psnr(const QByteArray &a, const QByteArray &b, int width, int y0, int y1);

} // namespace FfTools
