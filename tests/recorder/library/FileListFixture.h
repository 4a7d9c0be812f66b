#pragma once

#include "FakePlayer.h"
#include "FakeProcess.h"
#include "FakeUploadDialog.h"
#include "IKsModuleFileManager.h"
#include "KsFileListWidget.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "LibraryCloud.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A private home whose recordings table holds `videos` videos (ids 1000.., 5 s and more) and
// `pictures` snapshots (ids 2000..), all with their files, and a list dialog over the real
// recorded-file manager.
class FileListFixture : public ::testing::Test
{
protected:
    static QString mediaFolder();
    // A one-second clip and a picture made by ffmpeg once per run.
    static QString sampleVideo();
    static QString samplePicture();

    void SetUp() override { }
    void TearDown() override;

    void makeLibrary(int videos, int pictures, bool withPlayer = false);
    QString recordings() const { return m_recordings; }
    QString videoPath(int i) const { return m_recordings + QStringLiteral("/video_%1.mp4").arg(i); }
    QString picturePath(int i) const { return m_recordings + QStringLiteral("/snap_%1.png").arg(i); }

    KsListItemWidget *videoRow(int position) const
    {
        return list->videoList()->rowWidget(list->videoList()->item(position));
    }
    QStringList videoIndexes() const;

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ScopedEnv> homeEnv;
    std::unique_ptr<ScopedEnv> configEnv;
    FakeProcess process;
    IKsModuleFileManager *manager = nullptr;
    std::unique_ptr<KsFileListWidget> list;
    FakePlayer *player = nullptr;
    FakeUploadDialog *uploadDialog = nullptr;

private:
    void writeTable(int videos, int pictures);
    QString m_recordings;
};
