/*
 * Checks that KsCloudKeys returns built-in keys of fixed lengths, and that values written to
 * machine-wide settings replace them key by key while unset keys keep their built-in values.
 */
#include "KsCloudKeys.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KsCloudKeys, BuiltInDefaultsAndMachineWideOverride)
{
    QTemporaryDir systemScope;
    ASSERT_TRUE(systemScope.isValid());
    // Points SystemScope at an empty temporary directory, so the first checks see only the
    // built-in values.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemScope.path());

    // The built-in values have the shapes the service expects.
    EXPECT_EQ(KsCloudKeys::commonKey().size(), 12);
    EXPECT_EQ(KsCloudKeys::phpClientKey().size(), 12);
    EXPECT_EQ(KsCloudKeys::oylaKey().size(), 16);
    EXPECT_EQ(KsCloudKeys::oylaSecret().size(), 17);

    {
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
        settings.setValue("commonKey", "machinekey01");
        settings.setValue("oylaSecret", "machinesecret0001");
    }
    EXPECT_EQ(KsCloudKeys::commonKey(), "machinekey01");
    EXPECT_EQ(KsCloudKeys::oylaSecret(), "machinesecret0001");
    // oylaKey was not written to the settings, so it keeps its built-in length.
    EXPECT_EQ(KsCloudKeys::oylaKey().size(), 16);
}

} // namespace
