/*
 * Builds a throwaway home for media-library tests: a temporary HOME and XDG_CONFIG_HOME, a
 * recordings folder holding a SQLite table of video and picture rows, and fake process, player and
 * upload-dialog hooks, then opens a KsFileListWidget on its video tab. makeLibrary must run before
 * the widget is used; TearDown undoes it with the widget first, then the static hooks, then the
 * environment and the folder. Sample media are made once per process by ffmpeg into one shared
 * folder.
 */
#include "FileListFixture.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// True only when ffmpeg starts and exits normally with code 0 within 60 s; -y lets it overwrite an
// existing output.
bool runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace

QString FileListFixture::mediaFolder()
{
    // Static, so one folder serves the whole process and goes away at exit.
    static QTemporaryDir folder;
    return folder.path();
}

QString FileListFixture::sampleVideo()
{
    // Made on the first call only; a failed run is kept as an empty path and never retried.
    static const QString path = [] {
        const QString file = mediaFolder() + QStringLiteral("/sample.mp4");
        const bool made = runFfmpeg({ "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=1", "-f", "lavfi",
            "-i", "sine=frequency=440:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
            file });
        return made ? file : QString();
    }();
    return path;
}

QString FileListFixture::samplePicture()
{
    static const QString path = [] {
        const QString file = mediaFolder() + QStringLiteral("/sample.png");
        const bool made = runFfmpeg({ "-f", "lavfi", "-i", "testsrc2=size=160x120", "-frames:v", "1", file });
        return made ? file : QString();
    }();
    return path;
}

void FileListFixture::writeTable(int videos, int pictures)
{
    const QString name = QStringLiteral("library-fixture");
    {
        // The inner block ends every QSqlDatabase and QSqlQuery copy before removeDatabase, as Qt
        // needs for the connection to be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_recordings + QStringLiteral("/ZebData.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "create table if not exists ZebData(id integer primary key autoincrement,path text,duration integer)")));
        db.transaction();
        // A failed ASSERT inside the lambda returns only from the lambda, not from writeTable.
        auto insert = [&](int id, const QString &path, int duration) {
            query.prepare(QStringLiteral("insert into ZebData(id,path,duration) values(?,?,?)"));
            query.addBindValue(id);
            query.addBindValue(path);
            query.addBindValue(duration);
            ASSERT_TRUE(query.exec());
        };
        // Video rows point at files of plain bytes, not decodable video: i = 2 gives a 1002-byte
        // file with id 1002 and duration 5002; ids stay clear of the 2000 range while videos is at
        // most 1000.
        for (int i = 0; i < videos; ++i) {
            QFile file(videoPath(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000 + i, 'v'));
            insert(1000 + i, videoPath(i), 5000 + i);
        }
        for (int i = 0; i < pictures; ++i) {
            // QFile::copy does not overwrite, so this fails if the picture file already exists.
            ASSERT_TRUE(QFile::copy(samplePicture(), picturePath(i)));
            insert(2000 + i, picturePath(i), 0);
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void FileListFixture::makeLibrary(int videos, int pictures, bool withPlayer)
{
    resetLibraryCloud();
    home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home->isValid());
    // Kept in members so the variables stay set until TearDown resets them.
    homeEnv = std::make_unique<ScopedEnv>("HOME", QFile::encodeName(home->path()));
    configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(home->path() + "/config"));
    m_recordings = home->path() + QStringLiteral("/Documents/Corvisa/TavoZeb");
    ASSERT_TRUE(QDir().mkpath(m_recordings));
    writeTable(videos, pictures);

    TavoProcess::setInstance(&process);
    if (withPlayer) {
        // The list owns what the factory returns, so player stays valid only while that object
        // lives.
        KsFileListWidget::setPlayerFactory([this] {
            auto made = std::make_unique<FakePlayer>();
            player = made.get();
            return std::unique_ptr<IKsFileListPlayer>(std::move(made));
        });
    }
    // Same ownership as the player; the number passed in is ignored.
    KsFileListWidget::setUploadDialogFactory([this](QWidget *parent, double) {
        auto made = std::make_unique<FakeUploadDialog>(parent);
        uploadDialog = made.get();
        return std::unique_ptr<IKsUploadShareDialog>(std::move(made));
    });

    manager = IKsModuleFileManager::getInstance();
    manager->init();
    list = std::make_unique<KsFileListWidget>();
    list->setIKsModuleFileManager(manager);
    list->on_m_pbVideo_clicked();
}

void FileListFixture::TearDown()
{
    // The list goes first, taking the player and dialog it owns with it, before the raw pointers
    // and factories are cleared.
    list.reset();
    player = nullptr;
    uploadDialog = nullptr;
    KsFileListWidget::setPlayerFactory(nullptr);
    KsFileListWidget::setUploadDialogFactory(nullptr);
    TavoProcess::setInstance(nullptr);
    configEnv.reset();
    homeEnv.reset();
    home.reset();
}

QStringList FileListFixture::videoIndexes() const
{
    QStringList indexes;
    for (int i = 0; i < list->videoList()->count(); ++i)
        indexes << videoRow(i)->fileIndex();
    return indexes;
}
