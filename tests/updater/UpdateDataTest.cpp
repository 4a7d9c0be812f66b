/*
 * Checks three parts of the updater's data handling without any network. KsUpdateData turns a
 * version reply or a service entry into a main entry, references and a download list, keeping
 * sha256 digests only when the reply's source is Https. UpdatePackageGate decides which entries
 * may be downloaded by URL scheme, host and digest. UpdateWindowPlacement centres a window on a
 * chosen screen. The fixture points system-scope native QSettings at a temporary folder, so that
 * install() can mark packages as installed for buildDownloadList to consult.
 */
#include "KsUpdateData.h"
#include "UpdatePackageGate.h"
#include "UpdateWindowPlacement.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A reference entry built with the key names the reply uses.
QJsonObject reference(const QString &url, const QString &name, const QString &version)
{
    return QJsonObject { { "firewareurl", url }, { "firewarename", name }, { "version", version } };
}

class UpdateDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_system.path());
    }
    void install(const QString &app, const QString &group)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", app);
        settings.setValue(group + "/installed", true);
    }
    QTemporaryDir m_system;
};

} // namespace

TEST_F(UpdateDataTest, DirectReplyGivesTheMainEntryAndOnlyASuccessfulReplyCounts)
{
    KsUpdateData data;
    const QJsonArray refs { reference("https://h/r/Lib_1.2.exe", "Lib", "1.2") };
    data.parseVersionReply(
        QJsonObject { { "success", false },
            { "data", QJsonObject { { "firewareurl", "https://h/Tool_2.1.exe" }, { "reference", refs } } } },
        KsUpdateData::DigestSource::Https);
    // A reply with success false leaves every part empty, even though its data is complete.
    EXPECT_TRUE(data.mainApp().isEmpty());
    EXPECT_TRUE(data.references().isEmpty());
    EXPECT_TRUE(data.versionReply().isEmpty());

    const QJsonObject reply { { "success", true },
        { "data",
            QJsonObject { { "firewareurl", "https://h/dl/Tool_2.1.exe" }, { "firewarename", "Tool" },
                { "version", "2.1.0" }, { "reference", refs } } } };
    data.parseVersionReply(reply, KsUpdateData::DigestSource::Https);
    // appname is the URL's file name up to its first dot: Tool_2.1.exe gives Tool_2, and
    // Shared.1.exe below gives Shared.
    EXPECT_EQ(data.mainAppValue("appname"), "Tool_2");
    EXPECT_EQ(data.mainAppValue("url"), "https://h/dl/Tool_2.1.exe");
    EXPECT_EQ(data.mainAppValue("displayname"), "Tool");
    EXPECT_EQ(data.mainAppValue("version"), "2.1.0");
    EXPECT_EQ(data.references(), refs);
    EXPECT_EQ(data.versionReply(), reply);

    // Without an address the display name names the package, and the address stays empty.
    KsUpdateData bare;
    bare.parseVersionReply(QJsonObject { { "success", true },
                               { "data", QJsonObject { { "firewarename", "Tavo Zeb" }, { "version", "3.0" } } } },
        KsUpdateData::DigestSource::Https);
    EXPECT_EQ(bare.mainAppValue("appname"), "Tavo Zeb");
    EXPECT_TRUE(bare.mainApp().contains("url"));
    EXPECT_EQ(bare.mainAppValue("url"), "");
}

TEST_F(UpdateDataTest, ServiceReferenceTextGivesReferencesAndABadTextNone)
{
    KsUpdateData data;
    const QJsonArray refs { reference("https://h/A.exe", "A", "1") };
    const QJsonObject inner { { "firewarename", "Tool" }, { "reference", refs } };
    const QString text = QString::fromUtf8(QJsonDocument(QJsonObject { { "data", inner } }).toJson());
    // A service entry carries the whole reply as JSON text under reference; its data object
    // becomes versionReply, and the data's reference array becomes the references.
    data.setMainApp(
        QJsonObject { { "url", "" }, { "appname", "TZ" }, { "reference", text } }, KsUpdateData::DigestSource::Https);
    EXPECT_EQ(data.references(), refs);
    EXPECT_EQ(data.versionReply(), inner);

    // Text that is not JSON, a JSON array, or empty text gives no references and no reply, but the
    // entry's own fields stay.
    for (const QString &bad : { QString("not json"), QString("[1,2]"), QString() }) {
        KsUpdateData other;
        other.setMainApp(QJsonObject { { "appname", "TZ" }, { "version", "2" }, { "reference", bad } },
            KsUpdateData::DigestSource::Https);
        EXPECT_TRUE(other.references().isEmpty()) << bad.toStdString();
        EXPECT_TRUE(other.versionReply().isEmpty());
        EXPECT_EQ(other.mainAppValue("appname"), "TZ");
        EXPECT_EQ(other.mainAppValue("version"), "2");
    }
}

TEST_F(UpdateDataTest, DownloadListLeavesOutInstalledAndNamelessEntriesAndKeepsTheLaterOfTwo)
{
    // A package is marked installed by a group named V plus the version, under its appname; only
    // an exact, case-sensitive match counts, so Fonts at V2.0 does not cover version 3.0.
    install("Codec_1", "V1.0");
    install("Fonts", "V2.0"); // another version than the one asked for
    const QJsonArray refs {
        reference("https://h/Codec_1.0.exe", "Codec", "1.0"), // installed
        reference("https://h/Fonts.exe", "Fonts", "3.0"), reference("https://h/Nameless.exe", "", "1.0"),
        reference("https://h/a/Shared.1.exe", "Shared old", "1.0"),
        reference("https://h/b/Shared.2.exe", "Shared new", "2.0"),
        reference("https://h/Codec_1.0.exe", "Codec", "v1.0"), // case counts: not installed
    };
    // Entries are keyed by appname. The nameless entry is dropped, Codec 1.0 is installed, the two
    // Shared files share the key Shared and the later one stays, and Codec at v1.0 takes the key
    // Codec_1.
    const KsUpdateData::DownloadList list = KsUpdateData::buildDownloadList(refs);
    EXPECT_EQ(list.keys(), (QStringList { "Codec_1", "Fonts", "Shared" }));
    EXPECT_EQ(list.value("Shared").value("displayname").toString(), "Shared new");
    EXPECT_EQ(list.value("Codec_1").value("version").toString(), "v1.0");
    // Each entry in the list is rebuilt with the keys url, appname, displayname and version.
    EXPECT_EQ(list.value("Fonts"),
        (QJsonObject { { "url", "https://h/Fonts.exe" }, { "appname", "Fonts" }, { "displayname", "Fonts" },
            { "version", "3.0" } }));
    EXPECT_TRUE(KsUpdateData::buildDownloadList(QJsonArray()).isEmpty());

    KsUpdateData data;
    data.setDownloadList(list);
    // removeDownload returns how many entries it removed: 1, then 0 for the same name.
    EXPECT_EQ(data.removeDownload("Fonts"), 1);
    EXPECT_EQ(data.removeDownload("Fonts"), 0);
    EXPECT_EQ(data.downloadList().size(), 2);
}

TEST_F(UpdateDataTest, ADigestGivenByTheReplyTravelsWithItsEntry)
{
    // A sha256 key in a reference reaches its download entry, and one in the reply's data reaches
    // the main entry.
    QJsonObject withDigest = reference("http://h/Lib.exe", "Lib", "1");
    withDigest.insert("sha256", "ab12");
    EXPECT_EQ(
        KsUpdateData::buildDownloadList(QJsonArray { withDigest }).value("Lib").value("sha256").toString(), "ab12");
    KsUpdateData data;
    data.parseVersionReply(
        QJsonObject { { "success", true },
            { "data", QJsonObject { { "firewareurl", "http://h/Main.exe" }, { "sha256", "cd34" } } } },
        KsUpdateData::DigestSource::Https);
    EXPECT_EQ(data.mainAppValue("sha256"), "cd34");
}

// A digest vouches for a package only when the answer carrying it came over https: anyone on
// the way of a plain answer could have put in the digest of a package of their own.
TEST_F(UpdateDataTest, DigestsOfAnAnswerThatDidNotComeOverHttpsAreDropped)
{
    const struct
    {
        const char *host;
        KsUpdateData::DigestSource source;
    } hosts[] = {
        { "https://update.example.test/", KsUpdateData::DigestSource::Https },
        { " HTTPS://127.0.0.1:8443", KsUpdateData::DigestSource::Https },
        { "http://update.example.test/", KsUpdateData::DigestSource::Untrusted },
        { "update.example.test", KsUpdateData::DigestSource::Untrusted },
        { "", KsUpdateData::DigestSource::Untrusted },
    };
    // Only an https scheme counts as Https, in any letter case and after leading spaces; plain
    // http, a missing scheme and an empty host are all Untrusted.
    for (const auto &h : hosts)
        EXPECT_EQ(KsUpdateData::digestSourceOf(h.host), h.source) << h.host;

    QJsonObject ref = reference("http://h/Lib.exe", "Lib", "1");
    ref.insert("sha256", "ab12");
    const QJsonObject inner { { "firewareurl", "http://h/Main.exe" }, { "sha256", "cd34" },
        { "reference", QJsonArray { ref } } };
    for (const bool https : { true, false }) {
        SCOPED_TRACE(https);
        const auto source = https ? KsUpdateData::DigestSource::Https : KsUpdateData::DigestSource::Untrusted;
        KsUpdateData direct;
        direct.parseVersionReply(QJsonObject { { "success", true }, { "data", inner } }, source);
        // The digests of both the main entry and the references are kept only with an Https
        // source.
        EXPECT_EQ(direct.mainApp().contains("sha256"), https);
        const QJsonObject lib = KsUpdateData::buildDownloadList(direct.references()).value("Lib");
        EXPECT_EQ(lib.contains("sha256"), https);
        // Either way the service still checks the digest it is given: that can only refuse.
        EXPECT_EQ(KsUpdateData::serviceRequest(direct.mainApp()).value("sha256").toString(), "cd34");
        EXPECT_EQ(KsUpdateData::serviceRequest(lib).value("sha256").toString(), "ab12");
        EXPECT_FALSE(KsUpdateData::serviceRequest(lib).contains("unverifiedSha256"));

        KsUpdateData service;
        const QString text = QString::fromUtf8(QJsonDocument(QJsonObject { { "data", inner } }).toJson());
        // An entry coming from the service follows the same rule: its own sha256 of ef56 is kept
        // only for Https.
        service.setMainApp(QJsonObject { { "url", "" }, { "sha256", "ef56" }, { "reference", text } }, source);
        EXPECT_EQ(service.mainApp().contains("sha256"), https);
        EXPECT_EQ(KsUpdateData::buildDownloadList(service.references()).value("Lib").contains("sha256"), https);
    }
}

TEST(UpdatePackageGateTest, OnlyVerifiablePackagesPass)
{
    // Allowed hosts are compared without case, so Dl.Example.test admits dl.example.test.
    const UpdatePackageGate gate({ "Dl.Example.test", "127.0.0.1" });
    struct Case
    {
        QJsonObject entry;
        bool allowed;
    };
    // An https URL on an allowed host passes, with or without a port. Plain http, other schemes,
    // other hosts, and hosts that merely begin with an allowed one are refused. Any URL with a
    // non-empty sha256 passes, and so does an entry with an empty URL.
    const Case cases[] = {
        { { { "url", "https://dl.example.test/A.exe" } }, true },
        { { { "url", "https://127.0.0.1:4433/A.exe" } }, true },
        { { { "url", "http://dl.example.test/A.exe" } }, false },
        { { { "url", "https://evil.test/A.exe" } }, false },
        { { { "url", "https://dl.example.test.evil.test/A.exe" } }, false },
        { { { "url", "ftp://dl.example.test/A.exe" } }, false },
        { { { "url", "http://evil.test/A.exe" }, { "sha256", "00ff" } }, true },
        { { { "url", "http://evil.test/A.exe" }, { "sha256", "" } }, false },
        { { { "url", "" }, { "appname", "TZ" } }, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(gate.allows(c.entry), c.allowed) << QJsonDocument(c.entry).toJson().toStdString();
}

TEST(UpdatePackageGateTest, HostsComeFromTheMachineSettingsElseFromTheUpdateHost)
{
    QTemporaryDir system;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    // With no downloadHosts setting, the gate allows only the host taken from the application's
    // host property.
    qApp->setProperty("host", "https://update.example.test/php/");
    EXPECT_EQ(UpdatePackageGate::fromSettings().allowedHosts(), QStringList { "update.example.test" });
    {
        QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "TavoSoftwareUpdate");
        // Once the machine setting exists, its list is used as written.
        settings.setValue("downloadHosts", QStringList { "cdn.example.test", "update.example.test" });
    }
    EXPECT_EQ(
        UpdatePackageGate::fromSettings().allowedHosts(), (QStringList { "cdn.example.test", "update.example.test" }));
    // Reset so that later tests do not see the host property.
    qApp->setProperty("host", QVariant());
}

TEST(UpdateWindowPlacementTest, CentresOnTheChosenScreenAndFallsBackToTheFirst)
{
    const QList<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const QSize size(540, 380);
    // The centre is QRect::center(), which rounds down: 1920x1080 gives 959,539, and half the
    // window, 270,190, is subtracted. The second screen gives (1920+3199)/2 = 2559 and 1023/2 =
    // 511.
    EXPECT_EQ(UpdateWindowPlacement::topLeftFor(screens, 0, size), QPoint(959 - 270, 539 - 190));
    EXPECT_EQ(UpdateWindowPlacement::topLeftFor(screens, 1, size), QPoint(2559 - 270, 511 - 190));
    // An index past the end, or a negative one, falls back to the first screen.
    EXPECT_EQ(UpdateWindowPlacement::topLeftFor(screens, 2, size), QPoint(959 - 270, 539 - 190));
    EXPECT_EQ(UpdateWindowPlacement::topLeftFor(screens, -1, size), QPoint(959 - 270, 539 - 190));
}
