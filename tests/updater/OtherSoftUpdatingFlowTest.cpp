#include "ApplicationConfig.h"
#include "FailOnConnectWarnings.h"
#include "KsOtherSoftUpdatingWidget.h"
#include "OwnProcesses.h"
#include "UpdateServiceControl.h"
#include "UpdaterResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

const int kFlowWaitMs = 5000;

KsOtherSoftUpdatingWidget *shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *notice = qobject_cast<KsOtherSoftUpdatingWidget *>(widget))
            if (notice->isVisible())
                return notice;
    return nullptr;
}

// Two sleeping copies of a program named "TavoSoftwareUpdate" in a folder of their own: the test
// process is not that executable, so one copy stands for this updater and one for the updater of
// another application.
class OtherSoftUpdatingFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_root.isValid() && m_app.isValid());
        m_updater = m_app.filePath("TavoSoftwareUpdate");
        ASSERT_TRUE(QFile::copy(UPDATER_STANDIN_PATH, m_updater));
        QFile(m_updater).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        for (auto &process : m_running) {
            process = std::make_unique<QProcess>();
            process->start(m_updater, QStringList());
            ASSERT_TRUE(process->waitForStarted());
        }
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return OwnProcesses::findByExecutable(m_updater).size() == 2; }, kFlowWaitMs));
    }
    void TearDown() override
    {
        for (auto &process : m_running) {
            if (process) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    QTemporaryDir m_root;
    QTemporaryDir m_app;
    QString m_updater;
    std::unique_ptr<QProcess> m_running[2];
};

// Application properties the notice reads, cleared again afterwards for the other tests.
struct NoticeProperties
{
    NoticeProperties()
    {
        qApp->setProperty("projectName", "TavoZeb");
        qApp->setProperty("defaultColor", "#AA3300");
        qApp->setProperty("btnDefaultColor", "#2255CC");
        qApp->setProperty("btnHoverColor", "#113388");
    }
    ~NoticeProperties()
    {
        for (const char *key : { "projectName", "defaultColor", "btnDefaultColor", "btnHoverColor", "style" })
            qApp->setProperty(key, QVariant());
    }
};

} // namespace

TEST_F(OtherSoftUpdatingFlowTest, TheNoticeShowsOnlyWhenAskedAndEitherWayTheUpdaterQuits)
{
    NoticeProperties properties;
    // The program's default language, so that the kept screenshots show its texts.
    initUpdaterResources();
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/TavoSoftwareUpdate_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    const struct
    {
        bool autoUpdate;
        double scale;
        const char *style;
        bool byButton; // else the Escape key
        QRgb title;
    } cases[] = {
        { false, 1.0, "2", true, 0 },
        { true, 0.8, "2", true, qRgb(0x00, 0xB2, 0x66) },
        { true, 0.8, "3", false, qRgb(0xAA, 0x33, 0x00) },
        { true, 2.0, "2", false, qRgb(0x00, 0xB2, 0x66) },
        { true, 2.0, "3", true, qRgb(0xAA, 0x33, 0x00) },
    };
    const QString shots = QStringLiteral(UPDATER_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(shots));
    for (const auto &c : cases) {
        const QString name = QString("other_soft_updating_style%1_scale%2").arg(c.style).arg(c.scale);
        SCOPED_TRACE(name.toStdString());
        qApp->setProperty("style", c.style);
        UpdateServiceControl service(m_root.path(), m_app.path() + '/', m_updater);

        QImage shot;
        bool closed = false;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            KsOtherSoftUpdatingWidget *notice = shownNotice();
            if (!notice || closed)
                return;
            closed = true;
            QApplication::processEvents();
            shot = notice->grab().toImage();
            if (c.byButton)
                notice->findChild<QToolButton *>()->click();
            else
                QTest::keyClick(notice, Qt::Key_Escape);
        });
        watcher.start();
        // Without an answer within the wait the notice is closed so that the run does not hang.
        QTimer::singleShot(kFlowWaitMs, &watcher, [] {
            if (KsOtherSoftUpdatingWidget *notice = shownNotice())
                notice->reject();
        });

        EXPECT_FALSE(ApplicationConfig::updateServer(service, c.autoUpdate, c.scale));
        watcher.stop();
        EXPECT_EQ(closed, c.autoUpdate);
        EXPECT_EQ(shownNotice(), nullptr);
        // Nothing of the service was touched: no installer, no service folder.
        EXPECT_FALSE(QFileInfo::exists(service.serviceFolder()));
        if (!c.autoUpdate)
            continue;
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(int(540 * c.scale), int(380 * c.scale)));
        // The top frame carries the style's title colour.
        EXPECT_EQ(shot.pixel(shot.width() / 2, int(8 * c.scale) + 2) & 0xFFFFFF, c.title & 0xFFFFFF);
        EXPECT_TRUE(shot.save(shots + '/' + name + ".png"));
    }
}
