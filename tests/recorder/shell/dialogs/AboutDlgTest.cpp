#include "DialogTestSupport.h"
#include "KsPromptToast.h"
#include "KsZebAboutDlg.h"
#include "KsZebAboutDlgInnerWidget.h"
#include "TavoProcess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Records what would be started; answers as told.
class FakeProcess : public TavoProcess
{
public:
    // What startDetached reports back; false makes the dialog treat the updater start as failed.
    bool startAnswer = true;
    QString program;
    QStringList args;

    // Keeps the program and arguments, ignores the working folder and starts nothing.
    bool startDetached(const QString &p, const QStringList &a, const QString &) override
    {
        program = p;
        args = a;
        return startAnswer;
    }
    // The remaining calls answer false or an empty list.
    bool openUrl(const QUrl &) override { return false; }
    bool showInFileManager(const QString &) override { return false; }
    QList<qint64> findProcesses(const QString &) override { return {}; }
};

// Catches the pages the dialog hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Invoked by QDesktopServices through its name "open", so it has to stay a slot with this
    // signature.
    void open(const QUrl &url) { opened << url; }
};

// Each test writes the version.ini the dialog reads beside this program (or none).
class About : public ::testing::Test
{
protected:
    // The dialog reads version.ini from beside the running executable, so that is where each test
    // writes it.
    static QString iniPath() { return QCoreApplication::applicationDirPath() + "/version.ini"; }
    void writeIni(const QByteArray &content)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    void SetUp() override { QFile::remove(iniPath()); }
    void TearDown() override
    {
        QFile::remove(iniPath());
        // Clears the fake registered by a test, whose object lived only on that test's stack.
        TavoProcess::setInstance(nullptr);
        // Prompt toasts are top-level widgets, not children of the dialog, so they are deleted
        // here to keep one test's toast from being found by the next.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<KsPromptToast *>(widget))
                delete widget;
    }
    std::unique_ptr<KsZebAboutDlg> open(bool checkEnabled = true)
    {
        // Arguments are whether the check button is enabled, the title key and a scale factor of
        // 1.0.
        auto dialog = std::make_unique<KsZebAboutDlg>(checkEnabled, "ID_ABOUT", 1.0);
        dialog->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
};

TEST_F(About, VersionAndYearsComeFromVersionIni)
{
    struct Case
    {
        const char *ini; // nullptr: no file
        const char *version;
        const char *years;
    };
    // A missing version shows an empty label, a missing Period shows 2020, and no file at all
    // gives both of these defaults.
    for (const Case &c : { Case { "[versionInformation]\nversion=3.2.1\nPeriod=2019-2026\n", "3.2.1", "2019-2026" },
             Case { "[versionInformation]\nversion=1.0.7\n", "1.0.7", "2020" },
             Case { "[versionInformation]\nPeriod=2024\n", "", "2024" }, Case { nullptr, "", "2020" } }) {
        // Removed on every pass so the last case really runs with no file.
        QFile::remove(iniPath());
        if (c.ini)
            writeIni(c.ini);
        auto dialog = open();
        EXPECT_EQ(dialog->findChild<QLabel *>("versionLabel")->text().toStdString(), c.version);
        const QString notice = dialog->findChild<QLabel *>("noticeLabel")->text();
        EXPECT_TRUE(notice.endsWith(QString("<font>&#169;</font> ") + c.years)) << notice.toStdString();
        EXPECT_FALSE(notice.contains("Period"));
    }
}

TEST_F(About, DialogIsAToolWindowAboveOthers)
{
    auto dialog = open();
    EXPECT_EQ(dialog->size(), QSize(540, 422));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt::Tool is made of more than one bit, so the masked flags must contain all of them.
    EXPECT_TRUE((dialog->windowFlags() & Qt::Tool) == Qt::Tool);
}

TEST_F(About, CheckButtonFollowsTheFlag)
{
    for (bool enabled : { true, false }) {
        auto dialog = open(enabled);
        EXPECT_EQ(dialog->findChild<QPushButton *>("checkUpdateButton")->isEnabled(), enabled);
    }
}

TEST_F(About, StartedUpdateCheckClosesTheDialog)
{
    FakeProcess process;
    TavoProcess::setInstance(&process);
    auto dialog = open();
    dialog->findChild<QPushButton *>("checkUpdateButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(process.program, QCoreApplication::applicationDirPath() + "/TavoSoftwareUpdate");
    ASSERT_EQ(process.args.size(), 1);
    // The single argument is Base64 of JSON; here automatic update is true, while the program test
    // expects false from the start-up call.
    const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromBase64(process.args[0].toLatin1())).object();
    EXPECT_EQ(command.value("property").toObject().value("autoupdate"), QJsonValue(true));
}

TEST_F(About, FailedUpdateStartLeavesTheDialogOpenWithAMessage)
{
    FakeProcess process;
    process.startAnswer = false;
    TavoProcess::setInstance(&process);
    auto dialog = open();
    dialog->findChild<QPushButton *>("checkUpdateButton")->click();
    EXPECT_TRUE(dialog->isVisible());
    KsPromptToast *prompt = nullptr;
    // The prompt is found by object name among top-level widgets; with several, the last one found
    // wins.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "updateFailedPrompt")
            prompt = qobject_cast<KsPromptToast *>(widget);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->size(), QSize(310, 70));
    QStringList texts;
    for (QLabel *label : prompt->findChildren<QLabel *>())
        texts << label->text();
    // No translator is installed here, so the label shows the key itself.
    EXPECT_TRUE(texts.contains("ID_NETWORK_CONNECT_ERROR_MESS")) << texts.join('|').toStdString();
}

TEST_F(About, LinksOpenTheMakersPagesOverHttps)
{
    struct Case
    {
        const char *ini;
        const char *agreement; // empty: nothing is opened
        const char *privacy;
    };
    // As the cases show, a path after the host is dropped and http becomes https; agreementHost
    // wins over cloudHost; with neither, clicks open nothing.
    for (const Case &c :
        { Case { "[versionInformation]\ncloudHost=http://127.0.0.1:18080/api\n",
              "https://127.0.0.1:18080/agreement/agreement.html", "https://127.0.0.1:18080/agreement/privacy.html" },
            Case { "[versionInformation]\ncloudHost=http://127.0.0.1:18080/\nagreementHost=https://localhost/\n",
                "https://localhost/agreement/agreement.html", "https://localhost/agreement/privacy.html" },
            Case { "[versionInformation]\nversion=1\n", "", "" } }) {
        writeIni(c.ini);
        UrlCatcher catcher;
        // Routes QDesktopServices::openUrl for https to the catcher instead of a browser; it is
        // unset before the checks so a failing check cannot leave it registered.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        auto dialog = open();
        dialog->findChild<QPushButton *>("agreementLink")->click();
        dialog->findChild<QPushButton *>("privacyLink")->click();
        QDesktopServices::unsetUrlHandler("https");
        QList<QUrl> expected;
        // An empty agreement text means no page is expected at all.
        if (*c.agreement)
            expected = { QUrl(c.agreement), QUrl(c.privacy) };
        EXPECT_EQ(catcher.opened, expected) << c.ini;
    }
}

TEST_F(About, ScreenshotShowsEveryText)
{
    writeIni("[versionInformation]\nversion=3.2.1\n");
    // Loads the translations so the screenshot shows real texts; the title is translated the same
    // way.
    ScopedTranslations translations;
    ASSERT_TRUE(translations.loaded());
    auto dialog = std::make_unique<KsZebAboutDlg>(true, QCoreApplication::translate("QObject", "ID_ABOUT"), 1.0);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage shot = dialog->grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().filePath("screenshot_about_dialog.png")));
    // The picture must have opaque pixels of more than one colour, and no visible label, button or
    // field may be blank.
    EXPECT_TRUE(looksDrawn(shot));
    EXPECT_EQ(emptyTexts(dialog.get()), QStringList());
}

} // namespace

#include "AboutDlgTest.moc"
