#pragma once

#include <QProcess>
#include <QStringList>

// Runs the ffmpeg program quietly, overwriting its outputs; true when it ended with 0.
inline bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}
