/*
 * Checks KsFileOperate::isValidFile against real media that ffmpeg writes into a temporary folder,
 * and against files that only look like media by their name. Each case fixes the expected verdict
 * for one path. The repeated calls at the end check that one answer does not carry over into the
 * next call.
 */
#include "KsFileOperate.h"
#include "RunFfmpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when the file opens for writing and every byte is written; an empty array gives a
    // zero-length file.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

TEST(editor_actions_FileOperate, OnlyNonEmptyFilesWithAVideoStreamAreValid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString video = dir.filePath("a.mp4");
    const QString audio = dir.filePath("voice.m4a");
    // A one-second 160x120 H.264 clip that serves as the valid reference.
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "libx264", "-preset",
        "ultrafast", "-pix_fmt", "yuv420p", video }));
    // Audio only, so it must be rejected for lacking a video stream.
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac", audio }));
    // Non-ASCII names reach the library as wide text.
    const QString unicode = dir.filePath(QString::fromUtf8("课程 1.mp4"));
    ASSERT_TRUE(QFile::copy(video, unicode));
    ASSERT_TRUE(writeFile(dir.filePath("empty.mp4"), {}));
    ASSERT_TRUE(writeFile(dir.filePath("notes.mp4"), "not a movie at all"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mp4"));

    struct Case
    {
        QString path;
        bool valid;
    } const cases[] = {
        { video, true },
        { unicode, true },
        { dir.path() + "/./a.mp4", true },
        { audio, false },
        { dir.filePath("empty.mp4"), false },
        { dir.filePath("notes.mp4"), false },
        { dir.filePath("missing.mp4"), false },
        { dir.filePath("folder.mp4"), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KsFileOperate::isValidFile(c.path), c.valid) << c.path.toStdString();
    // The process-wide handle must not keep an answer from the previous file.
    EXPECT_TRUE(KsFileOperate::isValidFile(video));
    EXPECT_FALSE(KsFileOperate::isValidFile(audio));
}

} // namespace
