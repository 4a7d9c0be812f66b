// The cloud panel library, the request plug-in and the login plug-in in one process, as the
// recorder holds them: each works, and the classes each keeps to itself stay its own (hidden
// visibility), so same-named classes of several libraries never meet.
#include "FailOnConnectWarnings.h"
#include "IKsCloudbase.h"
#include "IKsClound.h"
#include "IKsLoginhub.h"
#include "KsIM.h"
#include "RecordingLoginStore.h"

#include <QApplication>
#include <QComboBox>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

void *exported(const char *symbol)
{
    return dlsym(RTLD_DEFAULT, symbol);
}

} // namespace

TEST(OneProcessTest, PanelRequestAndLoginLibrariesLiveSideBySide)
{
    tavoFailOnConnectWarnings();
    QTemporaryDir workDir;
    ASSERT_TRUE(workDir.isValid());
    qApp->setProperty("workDir", workDir.path());

    IKsClound *panel = IKsClound::getInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, IKsClound::getInstance());

    QPluginLoader requests(QStringLiteral(TAVO_CLOUDBASE_PLUGIN));
    auto *cloudbase = qobject_cast<IKsCloudbase *>(requests.instance());
    ASSERT_NE(cloudbase, nullptr) << requests.errorString().toStdString();
    EXPECT_NE(cloudbase->getObject(), nullptr);

    QPluginLoader login(QStringLiteral(TAVO_LOGINHUB_PLUGIN));
    auto *hub = qobject_cast<IKsLoginhub *>(login.instance());
    ASSERT_NE(hub, nullptr) << login.errorString().toStdString();

    RecordingLoginStore store;
    hub->getLoginWindow({ { "scalefactor", 1.0 }, { "showOrganizationLogin", true } }, {}, nullptr, &store);
    QWidget *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("KsCommonLoginDialog"))
            dialog = widget;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->inherits("KsLoginBaseDialog"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.calls.contains("sltQueryLoginUser"); }, 5000));

    // Private classes of the plug-ins are nobody else's: no library exports them.
    for (const char *symbol : { "_ZN19KsCommonLoginDialog16staticMetaObjectE", "_ZN10KsComboBox16staticMetaObjectE",
             "_ZN17KsLoginBaseDialog16staticMetaObjectE", "_ZN12KsBaseDialog16staticMetaObjectE",
             "_ZN15KsCloudOperator16staticMetaObjectE", "_ZN11KsCloudbase16staticMetaObjectE",
             // The cloud file dialog's combo box shares the login plug-in's class name.
             "_ZN10KsComboBox10wheelEventEP11QWheelEvent" })
        EXPECT_EQ(exported(symbol), nullptr) << symbol;
    // The IM link is the one object shared on purpose: the plug-in's calls reach this process's.
    KsIM::getInstance()->clearCalls();
    hub->loginIM("shared-check", "s");
    ASSERT_EQ(KsIM::getInstance()->calls().size(), 1);
    EXPECT_TRUE(KsIM::getInstance()->calls().first().contains("shared-check"));

    hub->closeLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qApp->setProperty("workDir", QVariant());
}
