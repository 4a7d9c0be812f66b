/*
 * Tests the USB-disk key login: the key file's bytes and the rules for reading it, its attributes
 * on a real FAT volume, the page that writes account keys to chosen drives, the page that logs in
 * from a key on a plugged stick, the drive cells and the success toast. FakeUsbSticks gives drive
 * roots, and the fake cloud answers the account check and the login with kToken, from which the
 * expected key is derived. UpanPages shortens the pages' waits through environment variables set
 * in SetUp and cleared in TearDown.
 */
#include "FakeUsbSticks.h"
#include "LoginApiFixture.h"

#include "KsLineEdit.h"
#include "KsLoginKeys.h"
#include "KsLoginUtils.h"
#include "KsMakeUpanForLogin.h"
#include "KsMakeUpanLoginOk.h"
#include "KsTableWidgetItem.h"
#include "KsUpanAutoLogin.h"
#include "KsUpanKeyFile.h"
#include "MountWatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>
#include <QtEndian>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// The token the fake login returns; the key written to a drive is made from it.
const QString kToken = QStringLiteral("tok-7f3a9c");

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty bytes, so a missing key compares equal to an
    // empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes a key file must hold for keyText.
QByteArray expectedKeyBytes(const QString &keyText)
{
    // Builds the layout QDataStream gives a QString: a big-endian 32-bit byte count (two per
    // UTF-16 unit), then each unit high byte first, then a fixed four-byte trailer. For example
    // "ab" gives 00 00 00 04, 00 61 00 62, then the trailer, 4 + 2*2 + 4 = 12 bytes.
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(keyText.size() * 2), bytes.data());
    for (QChar c : keyText) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes + QByteArray("\x00\x00\x00\x2a", 4);
}

void saveShot(QWidget *widget, const QString &name)
{
    // The picture is written to the current directory as screenshot_loginhub_<name>.png.
    widget->grab().save(QDir::current().filePath("screenshot_loginhub_" + name + ".png"));
}

QVariantMap pageSettings()
{
    return { { "color", "#3b8cf5" }, { "hoverColor", "#5a9ff7" }, { "pressColor", "#2a6fd0" },
        { "disableColor", "#b7d3f9" } };
}

} // namespace

// Writing twice leaves only the second key and no other file in the folder. Reading gives the text
// back under "usertoken".
TEST(UpanKeyFile, HoldsTheStreamOfTheKeyTextAndReadsOnlySoundFiles)
{
    QTemporaryDir dir;
    const QString key = makeUpanToken(kToken, KsLoginKeys::upanWord());
    ASSERT_FALSE(key.isEmpty());
    const QString path = upanKeyFilePath(dir.path() + "/");
    EXPECT_TRUE(path.endsWith("/.~ULOGkEY.CRT"));
    ASSERT_TRUE(writeUpanKeyText(path, "old key"));
    ASSERT_TRUE(writeUpanKeyText(path, key)); // replaces the old key
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.size(), 4 + 2 * key.size() + 4);
    EXPECT_EQ(bytes, expectedKeyBytes(key));
    EXPECT_EQ(readUpanKeyFile(path).value("usertoken").toString(), key);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { ".~ULOGkEY.CRT" });

    // Anything else found under the name is no key, and reading it never blocks.
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        { "missing", [](const QString &) {} },
        { "cut short",
            [&](const QString &p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write(bytes.left(bytes.size() - 5));
            } },
        { "a link to a key", [&](const QString &p) { QFile::link(path, p); } },
        { "a FIFO", [](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); } },
        { "a folder", [](const QString &p) { QDir().mkpath(p); } },
        { "too large",
            [&](const QString &p) {
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.write(bytes + QByteArray(70 * 1024, 'x'));
            } },
    };
    // Each bad form is made in a fresh folder, and reading it must give a blank usertoken. This
    // holds even for a link to a good key, a FIFO (where reading must not block) and a sound key
    // with 70 KiB appended.
    for (const auto &c : cases) {
        QTemporaryDir other;
        const QString target = upanKeyFilePath(other.path() + "/");
        c.make(target);
        EXPECT_EQ(readUpanKeyFile(target), QJsonObject({ { "usertoken", "" } })) << c.what;
    }
}

TEST(UpanKeyFile, FatVolumeKeepsTheKeyHiddenSystemAndArchive)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("fat.img"), mountPoint = dir.filePath("mnt");
    QDir().mkpath(mountPoint);
    QFile img(image);
    ASSERT_TRUE(img.open(QIODevice::WriteOnly));
    img.resize(4 * 1024 * 1024);
    img.close();
    // The test is skipped rather than failed where the FAT tools or loop mounting are missing.
    if (QProcess::execute("mkfs.vfat", { "-n", "TAVOKEY", image }) != 0)
        GTEST_SKIP() << "mkfs.vfat (dosfstools) is not available";
    if (QProcess::execute("mount", { "-o", "loop", image, mountPoint }) != 0)
        GTEST_SKIP() << "this machine cannot loop-mount a FAT image (no loop device, vfat or permission)";
    const bool written = writeUpanKeyText(upanKeyFilePath(mountPoint + "/"), "a2V5");
    // Unmounted before the assertion, so a failed write still leaves no image mounted; mattrib
    // then reads the image itself.
    QProcess::execute("umount", { mountPoint });
    ASSERT_TRUE(written);
    QProcess attrib;
    attrib.start("mattrib", { "-i", image, "::/.~ULOGkEY.CRT" });
    ASSERT_TRUE(attrib.waitForFinished(10000));
    // The attribute letters come before the first ':' of mattrib's output; the file must be
    // archive, system and hidden.
    const QString flags = QString::fromUtf8(attrib.readAllStandardOutput()).section(':', 0, 0);
    EXPECT_TRUE(flags.contains('A') && flags.contains('S') && flags.contains('H')) << flags.toStdString();
}

// The pages over fake sticks and the local fake cloud; the waits shortened.
class UpanPages : public LoginApiFixture
{
protected:
    void SetUp() override
    {
        LoginApiFixture::SetUp();
        qputenv("TAVO_LOGINHUB_UPAN_DELAY_MS", "60");
        qputenv("TAVO_LOGINHUB_TOAST_MS", "60");
        // The account check succeeds, and the login returns kToken, which the making page turns
        // into the key it writes.
        m_cloud->setReply("GET", "/api/userstep/checkmobile", 200, R"({"success":true,"uid":"u1","message":"ok"})");
        m_cloud->setReply("POST", "/api/userstep/login", 200,
            QString(R"({"success":true,"message":"ok","data":{"usertoken":"%1"}})").arg(kToken).toStdString());
    }
    void TearDown() override
    {
        qunsetenv("TAVO_LOGINHUB_UPAN_DELAY_MS");
        qunsetenv("TAVO_LOGINHUB_TOAST_MS");
        LoginApiFixture::TearDown();
    }

    static QLabel *label(QWidget *page, const char *name) { return page->findChild<QLabel *>(name); }
    static QTableWidget *table(QWidget *page) { return page->findChild<QTableWidget *>("panTableWidget"); }
    static KsTableWidgetItem *cellAt(QWidget *page, int row, int column)
    {
        // Null when no widget stands at that cell, for example past the last drive.
        QWidget *container = table(page)->cellWidget(row, column);
        return container ? container->findChild<KsTableWidgetItem *>() : nullptr;
    }
    static void typeAccount(KsMakeUpanForLogin &page, const QString &phone, const QString &password)
    {
        // Relies on the phone field being found before the password field among the edits named
        // lineEdit.
        auto edits = page.findChildren<KsLineEdit *>("lineEdit");
        edits.at(0)->setText(phone);
        edits.at(1)->setText(password);
    }
    static QString expectedKey() { return makeUpanToken(kToken, KsLoginKeys::upanWord()); }

    FakeUsbSticks m_sticks;
};

TEST_F(UpanPages, MakingWritesTheAccountKeyToEveryChosenDriveAndNamesTheOnesThatFailed)
{
    // Three drives fill one row of three 90 px columns, giving 270 by 124. Pressing cells 0 and 2
    // chooses A and C, and Next leaves step one.
    const QString a = m_sticks.plug("STICK_A"), b = m_sticks.plug("STICK_B"), c = m_sticks.plug("STICK_C");
    KsMakeUpanForLogin page(1.0);
    page.initWidget(pageSettings());
    QSignalSpy done(&page, &KsMakeUpanForLogin::sigShowMakePanOkWidget);
    ASSERT_EQ(table(&page)->rowCount(), 1);
    EXPECT_EQ(table(&page)->size(), QSize(270, 124));
    page.slotCellPressed(0, 0);
    page.slotCellPressed(0, 2);
    page.slotClickedNextButton(false);
    ASSERT_TRUE(page.findChild<QWidget *>("stepOne")->isHidden());
    typeAccount(page, "13800000001", "secret-pw");
    page.findChild<QPushButton *>("completeBtn")->click();
    ASSERT_TRUE(done.wait(8000));
    EXPECT_EQ(done.at(0).at(0).toString(), "ID_MAKE_LOGIN_UPAN_SUCCESS");
    EXPECT_EQ(done.at(0).at(1).toString(), "ID_INSERT_UPAN_AUTO_LOGIN");
    // The chosen drives hold the full key bytes; the unchosen one gets no file, and the phone
    // field is emptied after success.
    for (const QString &root : { a, c }) {
        EXPECT_EQ(readAll(upanKeyFilePath(root)), expectedKeyBytes(expectedKey())) << root.toStdString();
        EXPECT_EQ(readUpanKeyFile(upanKeyFilePath(root)).value("usertoken").toString(), expectedKey());
    }
    EXPECT_FALSE(QFile::exists(upanKeyFilePath(b)));
    EXPECT_TRUE(page.findChildren<KsLineEdit *>("lineEdit").at(0)->text().isEmpty());

    // A chosen drive whose volume went away unannounced: named, inputs kept, no message.
    QDir(c).removeRecursively();
    // The second attempt fails only for the vanished drive, so errorTwo names it by its label. No
    // success message is sent and the password stays typed.
    typeAccount(page, "13800000001", "secret-pw");
    page.findChild<QPushButton *>("completeBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label(&page, "errorTwo")->text().isEmpty(); }, 8000));
    EXPECT_EQ(label(&page, "errorTwo")->text(), "ID_OPERATION_FAILED: STICK_C");
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(page.findChildren<KsLineEdit *>("lineEdit").at(1)->text(), "secret-pw");
}

TEST_F(UpanPages, CellsRemoveKeysAndSayWhenTheyCannot)
{
    const QString a = m_sticks.plug("KEYED");
    const QString b = m_sticks.plug("STUCK");
    ASSERT_TRUE(writeUpanKeyText(upanKeyFilePath(a), expectedKey()));
    // A folder under the key's name cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(upanKeyFilePath(b) + "/inner"));
    KsMakeUpanForLogin page(1.0);
    page.initWidget(pageSettings());
    QSignalSpy messages(&page, &KsMakeUpanForLogin::sigShowMakePanOkWidget);

    // A drive holding a readable key shows a remove button. Clicking it deletes the file, hides
    // the button and sends one success message with the two removal texts.
    KsTableWidgetItem *keyed = cellAt(&page, 0, 0);
    ASSERT_NE(keyed, nullptr);
    QPushButton *remove = keyed->findChild<QPushButton *>("removeButton");
    ASSERT_FALSE(remove->isHidden());
    remove->click();
    EXPECT_FALSE(QFile::exists(upanKeyFilePath(a)));
    EXPECT_TRUE(remove->isHidden());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0), QVariantList({ "ID_REMOVE_LOGIN_UPAN_SUCCESS", "ID_REMOKE_UPAN_AUTO_LOGIN" }));

    // The second drive's "key" is unreadable, so its cell has no button; the slot still says
    // the removal failed when the name stays.
    cellAt(&page, 0, 1)->slotClickedOperatorBtn(false);
    EXPECT_EQ(label(&page, "errorOne")->text(), "ID_OPERATION_FAILED");
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(UpanPages, TableGrowsByDrivesOnceEachAndSelectionGuardsTheSteps)
{
    KsMakeUpanForLogin page(1.0);
    page.initWidget(pageSettings());
    // Next stays disabled until a drive is listed.
    EXPECT_FALSE(page.findChild<QPushButton *>("nextBtn")->isEnabled());
    const struct
    {
        int drives;
        QSize size;
    } sizes[] = { { 1, { 90, 124 } }, { 2, { 180, 124 } }, { 3, { 270, 124 } }, { 4, { 270, 248 } } };
    // Each drive is added twice, and the repeat must not add a cell. Columns grow 90 px at a time
    // up to three; the fourth drive opens a second 124 px row.
    for (const auto &s : sizes) {
        const QString root = m_sticks.plug(QString("D%1").arg(s.drives));
        page.slotUDiskAdd(QJsonObject { { "name", root }, { "showName", QString("D%1").arg(s.drives) } });
        page.slotUDiskAdd(QJsonObject { { "name", root }, { "showName", "again" } }); // once only
        EXPECT_EQ(table(&page)->size(), s.size) << s.drives;
    }
    EXPECT_EQ(table(&page)->rowCount(), 2);
    ASSERT_NE(cellAt(&page, 1, 0), nullptr);
    EXPECT_EQ(cellAt(&page, 1, 0)->findChild<QLabel *>("nameLabel")->text(), "D4");

    // Step two only with a selection; Enter completes only in step two.
    auto shortcutsOn = [&] {
        const auto keys = page.findChildren<QShortcut *>();
        return keys.size() == 2 && keys.at(0)->isEnabled() && keys.at(1)->isEnabled();
    };
    // Pressing the same cell twice clears the choice again, so Next shows the selection error and
    // leaves step two's two shortcuts off.
    page.slotCellPressed(0, 1);
    page.slotCellPressed(0, 1);
    page.slotClickedNextButton(false);
    EXPECT_EQ(label(&page, "errorOne")->text(), "ID_SELECT_LOGIN_UPAN");
    EXPECT_FALSE(shortcutsOn());
    page.slotCellPressed(1, 0);
    EXPECT_TRUE(label(&page, "errorOne")->text().isEmpty());
    page.slotClickedNextButton(false);
    EXPECT_TRUE(shortcutsOn());

    // Typing a number clears the password.
    typeAccount(page, "1", "pw");
    page.findChildren<KsLineEdit *>("lineEdit").at(0)->setText("13");
    EXPECT_TRUE(page.findChildren<KsLineEdit *>("lineEdit").at(1)->text().isEmpty());

    // A removal empties the table and asks for a new listing; an answer then writes nothing.
    QSignalSpy refresh(&page, &KsMakeUpanForLogin::sigRefreshUPan);
    QSignalSpy shown(&page, &KsMakeUpanForLogin::sigShowMakePanOkWidget);
    // Even an empty removal report clears the table, asks once for a fresh listing and disables
    // Next. A login answer arriving afterwards has no drive to write to and shows no message.
    page.slotUDiskRemove(QJsonObject());
    EXPECT_EQ(table(&page)->rowCount(), 0);
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_FALSE(page.findChild<QPushButton *>("nextBtn")->isEnabled());
    page.sltMakeUpanLogin(true, QJsonObject { { "usertoken", kToken } }, "ok");
    EXPECT_EQ(shown.size(), 0);
    for (const QString &root : m_sticks.roots())
        EXPECT_FALSE(QFile::exists(upanKeyFilePath(root)));
}

TEST_F(UpanPages, KeyLoginAsksOnceForTheFirstKeyWhileShown)
{
    // Three sticks in plug order, the first without a key.
    const QString plain = m_sticks.plug("PLAIN");
    const QString first = m_sticks.plug("FIRST"), second = m_sticks.plug("SECOND");
    ASSERT_TRUE(writeUpanKeyText(upanKeyFilePath(first), "key-one"));
    ASSERT_TRUE(writeUpanKeyText(upanKeyFilePath(second), "key-two"));
    KsUpanAutoLogin page(1.0);
    page.resize(500, 472);
    QSignalSpy logins(&page, &KsUpanAutoLogin::sigAutoUpanLogin);
    QSignalSpy table(&page, &KsUpanAutoLogin::sigUDiskAddToTable);
    page.initWidget(pageSettings());
    page.show();
    // The listing reports every stick in plug order, a keyless one with a blank usertoken. After
    // the shortened delay only the first key found is sent for login, and the 150 ms wait checks
    // that no second login follows.
    page.refreshUDiskList();
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.at(0).at(0).toJsonObject().value("usertoken").toString(), "");
    EXPECT_EQ(table.at(2).at(0).toJsonObject().value("usertoken").toString(), "key-two");
    EXPECT_EQ(label(&page, "tipLabel")->text(), "ID_UPAN_AUTO_LOGIN_START_TIP");
    ASSERT_TRUE(logins.wait(5000));
    QTest::qWait(150);
    EXPECT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.at(0).at(0).toString(), "key-one");

    // Two arrivals within the wait: one login.
    logins.clear();
    // Two sticks arrive before the delay ends, and the delay must still end in a single login.
    const QString third = m_sticks.plug("THIRD");
    page.mountWatcher()->recheck();
    const QString fourth = m_sticks.plug("FOURTH");
    page.mountWatcher()->recheck();
    ASSERT_TRUE(logins.wait(5000));
    QTest::qWait(150);
    EXPECT_EQ(logins.size(), 1);

    // Removal reaches the table; leaving the page before the wait ends sends nothing.
    QSignalSpy removed(&page, &KsUpanAutoLogin::sigUDiskRemoveToTable);
    // A removal is passed on with the drive's name alone.
    m_sticks.unplug(fourth);
    page.mountWatcher()->recheck();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toJsonObject(), QJsonObject({ { "name", fourth } }));
    logins.clear();
    // A fresh listing starts the delay, and hiding the page before it ends must send no login.
    page.refreshUDiskList();
    page.hide();
    QTest::qWait(200);
    EXPECT_EQ(logins.size(), 0);
    Q_UNUSED(plain)
    Q_UNUSED(third)
}

TEST_F(UpanPages, KeyLoginPageReportsResultsAndRebuildsNothingOnAShowing)
{
    KsUpanAutoLogin page(1.0);
    QSignalSpy close(&page, &KsUpanAutoLogin::sigCloseWindow);
    // Before initWidget a failure has no label to write into and is ignored, while a success still
    // asks to close.
    page.slotLoginResult(false, "refused"); // before the panel: nothing to write into
    page.slotLoginResult(true, QString());
    EXPECT_EQ(close.size(), 1);
    page.initWidget(pageSettings());
    page.slotHttpNetError(false, "whatever");
    EXPECT_EQ(label(&page, "errorLabel")->text(), "ID_NetWork_Connect_Error");
    // A refusal shows the server's own message in place of the network text.
    page.slotLoginResult(false, "key refused");
    EXPECT_EQ(label(&page, "errorLabel")->text(), "key refused");
    // A second initWidget reuses the one content panel, clears the error and brings the plain tip
    // back.
    page.initWidget(pageSettings());
    EXPECT_EQ(page.findChildren<QWidget *>("contentPanel").size(), 1);
    EXPECT_TRUE(label(&page, "errorLabel")->text().isEmpty());
    EXPECT_EQ(label(&page, "tipLabel")->text(), "ID_UPAN_AUTO_LOGIN_TIP");
    // The filter passes a null message on and reports it as not handled.
    EXPECT_FALSE(page.nativeEventFilter("xcb_generic_event_t", nullptr, nullptr));
}

// The host's translation reaches the USB-disk pages: they look their texts up as "QObject".
class HostTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Prefixes "host:" only to "ID_" keys asked for under "QObject" and leaves every other
        // lookup to Qt.
        return qstrcmp(context, "QObject") == 0 && qstrncmp(source, "ID_", 3) == 0
            ? QStringLiteral("host:") + QLatin1String(source)
            : QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(UpanPages, PagesShowTheHostsTexts)
{
    HostTexts host;
    // Installed before either page is built, so texts set during initWidget come through it.
    QCoreApplication::installTranslator(&host);
    KsUpanAutoLogin page(1.0);
    page.initWidget(pageSettings());
    EXPECT_EQ(label(&page, "tipLabel")->text(), "host:ID_UPAN_AUTO_LOGIN_TIP");
    page.slotHttpNetError(false, "whatever");
    EXPECT_EQ(label(&page, "errorLabel")->text(), "host:ID_NetWork_Connect_Error");
    KsMakeUpanForLogin make(1.0);
    make.initWidget(pageSettings());
    QStringList texts;
    for (QLabel *l : make.findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("host:ID_UPAN_MAKE")) << texts.join(" | ").toStdString();
    QCoreApplication::removeTranslator(&host);
}

TEST_F(UpanPages, CellNamesAndTheSuccessMessage)
{
    // Long names are expected elided to 80 px in this 16 px font.
    QFont font("Microsoft YaHei");
    font.setPixelSize(16);
    const QString longName = "WWWWWWWW";
    const struct
    {
        QString name, shown;
        Qt::Alignment alignment;
    } cases[] = {
        { "ABCDEF", "ABCDEF", Qt::AlignCenter },
        { longName, QFontMetrics(font).elidedText(longName, Qt::ElideRight, 80), Qt::AlignRight | Qt::AlignVCenter },
        { "abcdefgh", QFontMetrics(font).elidedText("abcdefgh", Qt::ElideRight, 80),
            Qt::AlignRight | Qt::AlignVCenter },
    };
    // A six-letter name is centred as it is. Longer ones are elided and set right-aligned. With a
    // blank usertoken the cell has no remove button.
    for (const auto &c : cases) {
        KsTableWidgetItem cell(1.0);
        cell.initWidget({ { "showName", c.name }, { "name", "/nowhere/" }, { "usertoken", "" } });
        auto *name = cell.findChild<QLabel *>("nameLabel");
        EXPECT_EQ(name->text(), c.shown) << c.name.toStdString();
        EXPECT_EQ(name->alignment(), c.alignment) << c.name.toStdString();
        EXPECT_TRUE(cell.findChild<QPushButton *>("removeButton")->isHidden());
    }

    QWidget host;
    // The QPointer turns null once the toast deletes itself. After its timer it emits
    // sglWarningClose with the type it was given.
    QPointer<KsMakeUpanLoginOk> toast = new KsMakeUpanLoginOk(1.0, &host);
    QSignalSpy closed(toast.data(), &KsMakeUpanLoginOk::sglWarningClose);
    toast->initWidget({ { "message_one", "ID_MAKE_LOGIN_UPAN_SUCCESS" }, { "message_two", "ID_INSERT_UPAN_AUTO_LOGIN" },
        { "type", "makeUpanOk" } });
    toast->resize(206, 144);
    toast->show();
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(closed.at(0).at(0).toString(), "makeUpanOk");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 2000)) << "the message deletes itself";
}

// Pictures of what a user sees, in the plug-in's Chinese texts.
TEST_F(UpanPages, Screenshots)
{
    // Pictures with the Chinese translation installed: four sticks, only the second holding a key.
    // The tip must differ from its raw key, which shows the translation took effect.
    Q_INIT_RESOURCE(loginhub_translations);
    QTranslator texts;
    ASSERT_TRUE(texts.load(":/loginhub/loginhub_zh_CN.qm"));
    qApp->installTranslator(&texts);
    for (const char *label : { "ONE", "TWO", "THREE", "LONGNAME8" })
        m_sticks.plug(label);
    ASSERT_TRUE(writeUpanKeyText(upanKeyFilePath(m_sticks.roots().at(1)), "key"));

    KsUpanAutoLogin login(1.0);
    login.resize(500, 472);
    login.initWidget(pageSettings());
    login.show();
    login.refreshUDiskList();
    EXPECT_NE(label(&login, "tipLabel")->text(), "ID_UPAN_AUTO_LOGIN_START_TIP");
    saveShot(&login, "upan_login_page");
    login.hide();

    QWidget host;
    auto *toast = new KsMakeUpanLoginOk(1.0, &host);
    // The toast is given texts already translated, as a page would pass them on.
    toast->initWidget({ { "message_one", QCoreApplication::translate("QObject", "ID_MAKE_LOGIN_UPAN_SUCCESS") },
        { "message_two", QCoreApplication::translate("QObject", "ID_INSERT_UPAN_AUTO_LOGIN") },
        { "type", "makeUpanOk" } });
    toast->resize(206, 144);
    toast->show();
    saveShot(toast, "upan_toast");

    KsMakeUpanForLogin page(1.0);
    page.initWidget(pageSettings());
    page.show();
    saveShot(&page, "upan_make_four_drives");
    // The first drive is chosen, so Next moves to step two, which must be shown.
    page.slotCellPressed(0, 0);
    page.slotClickedNextButton(false);
    saveShot(&page, "upan_make_step_two");
    EXPECT_FALSE(page.findChild<QWidget *>("stepTwo")->isHidden());
    qApp->removeTranslator(&texts);
}
