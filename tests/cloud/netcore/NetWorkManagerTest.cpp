/*
 * Tests the network manager. Its getters for the link monitor, update checker and cloud base each
 * create their object on the first call, return the same object afterwards and parent it to the
 * manager. Another test switches languages in turn and reads translated texts through
 * QCoreApplication, showing that a language without a file keeps the earlier texts. The last test
 * checks that the data folder is made under the program-data root taken from the environment.
 */
#include "IKsCloudbase.h"
#include "IKsSoftWareUpdate.h"
#include "IKsSpanlinkManager.h"
#include "KsNetWorkManager.h"
#include "NetcoreFixture.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>

namespace {

class NetWorkManagerTest : public NetcoreFixture
{
};

// Looks the key up through whatever translators are installed in the application at that moment.
QString text(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

TEST_F(NetWorkManagerTest, EachGetterCreatesItsManagerOnceAsAChild)
{
    QObject owner;
    // Given an owner, which deletes the manager at the end of the test.
    auto *manager = new KsNetWorkManager(&owner);
    IKsNetWorkManager *network = qobject_cast<IKsNetWorkManager *>(manager);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->getObject(), manager);

    IKsSpanlinkManager *monitor = network->getSpanlinkManager();
    IKsSoftWareUpdate *update = network->getSoftWareUpdate();
    IKsCloudbase *cloud = network->getCloudbase();
    ASSERT_TRUE(monitor && update && cloud);
    EXPECT_EQ(network->getSpanlinkManager(), monitor);
    EXPECT_EQ(network->getSoftWareUpdate(), update);
    EXPECT_EQ(network->getCloudbase(), cloud);
    EXPECT_EQ(monitor->getObject()->parent(), manager);
    EXPECT_EQ(update->getObject()->parent(), manager);
    EXPECT_EQ(cloud->getObject()->parent(), manager);
    EXPECT_EQ(qobject_cast<IKsSpanlinkManager *>(monitor->getObject()), monitor);
    EXPECT_EQ(qobject_cast<IKsSoftWareUpdate *>(update->getObject()), update);
}

TEST_F(NetWorkManagerTest, LanguagesLoadTheirTextsAndAMissingFileKeepsTheEarlierOnes)
{
    KsNetWorkManager manager;
    struct Step
    {
        const char *language;
        const char *finished; // QObject "ID_FINISHED"
        const char *updateNow; // UpdatePage "ID_UPDATE_NOW"
    };
    // "mn" and "fr" have no translation file and keep the texts of the language loaded before
    // them. "MN" and "en_us" show that language names match without regard to case.
    const Step steps[] = {
        { "EN_US", "Finished", "update now" },
        { "mn", "Finished", "update now" },
        { "fr", "完成", "立即更新" },
        { "MN", "完成", "立即更新" },
        { "en_us", "Finished", "update now" },
        { "zh_cn", "完成", "立即更新" },
    };
    for (const Step &step : steps) {
        manager.setLanguage(QString::fromLatin1(step.language));
        EXPECT_EQ(text("QObject", "ID_FINISHED"), QString::fromUtf8(step.finished)) << step.language;
        EXPECT_EQ(text("UpdatePage", "ID_UPDATE_NOW"), QString::fromUtf8(step.updateNow)) << step.language;
    }
    // After the last step the zh_cn file is still loaded, so this further key is read from it too.
    EXPECT_EQ(text("QObject", "ID_INSTALLING_TRY"), QString::fromUtf8("Brenu体系软件正在更新,请稍后再试"));
}

TEST_F(NetWorkManagerTest, DataFolderLiesUnderTheProgramDataRoot)
{
    // Set before the manager is built, since its constructor derives netcoreDir from the variable
    // and creates the folder.
    ScopedEnv root("TAVO_PROGRAMDATA", QFile::encodeName(m_dir.path()));
    KsNetWorkManager manager;
    const QString expected = m_dir.path() + "/Pendra/Netcore";
    EXPECT_EQ(qApp->property("netcoreDir").toString(), expected);
    EXPECT_TRUE(QDir(expected).exists());
}

} // namespace
