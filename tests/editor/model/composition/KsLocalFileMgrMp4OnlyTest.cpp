/*
 * Checks the return codes of KsLocalFileMgr built as Mp4Only. stop before any start gives 2, a
 * photo packet is taken with 0 and a null packet gives 2. A video packet whose file cannot be
 * created gives 3, and stop then gives 3 as well.
 */
#include "IKsMediaPacket.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "Releaser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace { } // namespace

// The export's build of the local-file module: one MP4 writer, photos dropped, every failure
// of the file reported.
TEST(editor_composition_KsLocalFileMgrMp4Only, dropsPhotosAndReportsAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    KsLocalFileMgr module(KsLocalFileMgr::Mp4Only);
    EXPECT_EQ(module.stop(), 2) << "nothing started";
    std::unique_ptr<IKsMediaPacket, Releaser> photo(IKsMediaPacket::create());
    photo->setType(IKsMediaPacket::Photo);
    KsLocalFileParams params;
    // The temporary folder exists but the file's own folder does not, so start still returns 0 and
    // only the first video write fails.
    params.path = dir.filePath("missing-folder/out.mp4").toStdString();
    params.folder = dir.path().toStdString() + "/";
    ASSERT_EQ(module.start(&params), 0);
    EXPECT_EQ(module.writePacket(photo.get()), 0);
    EXPECT_EQ(module.writePacket(nullptr), 2);

    std::unique_ptr<IKsMediaPacket, Releaser> video(IKsMediaPacket::create());
    video->setType(IKsMediaPacket::Video);
    const uint8_t bytes[] = { 0, 0, 0, 1, 0x65, 0x88 };
    video->allocate(sizeof bytes);
    video->writeData(bytes, sizeof bytes);
    KsVideoPacketInfo info;
    info.keyFrame = true;
    info.timeBaseDen = 25;
    video->setVideoInfo(info);
    EXPECT_EQ(module.writePacket(video.get()), 3) << "the file's folder does not exist";
    EXPECT_EQ(module.stop(), 3);
    // Nothing beside the file: no snapshot folder, no image.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}
