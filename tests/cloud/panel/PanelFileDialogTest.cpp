// The panel's open and save operations as the editor calls them.
#include "FileDialogFixture.h"

#include "DriveButton.h"
#include "KsFileDialog.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogTitle.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

using Driver = FileDialogDriver;

// Looks for the drive bar button with pass id ID_OPEN_CLOUD and reports whether it is enabled. It
// returns false when no such button exists, so a missing button reads the same as a disabled one.
bool cloudButtonEnabled(KsFileDialog *dialog)
{
    for (DriveButton *button : dialog->driveBar()->buttons()) {
        if (button->passId() == QLatin1String("ID_OPEN_CLOUD"))
            return button->isButtonEnabled();
    }
    return false;
}

} // namespace

class PanelFileDialog : public FileDialogFixture
{
};

TEST_F(PanelFileDialog, OpenProjectReturnsTheDocumentFoundByItsBaseName)
{
    ASSERT_TRUE(touch(documents() + "/lesson.kswk"));
    ASSERT_TRUE(touch(documents() + "/other.txt"));
    QWidget editor;
    editor.show();
    Driver driver;
    // With the cloud flag passed as false, the cloud button is disabled. The project filter lists
    // lesson.kswk and hides other.txt.
    driver.whenShown([&](KsFileDialog *d) {
        EXPECT_EQ(d->parentWidget(), &editor);
        EXPECT_TRUE(d->isWindow());
        EXPECT_FALSE(cloudButtonEnabled(d));
        EXPECT_EQ(Driver::rowNames(d), QStringList { "lesson.kswk" });
        // Typing only the base name is enough: the result is the full path with the .kswk suffix.
        Driver::type(d, "lesson");
        Driver::click(d, "okbtn");
    });
    const QStringList chosen = m_panel->getOpenFileNames(
        &editor, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", "Project Files(*.kswk)", nullptr, false, true, false);
    EXPECT_EQ(chosen, QStringList { documents() + "/lesson.kswk" });
}

TEST_F(PanelFileDialog, ImportReturnsEveryChosenFile)
{
    const QString folder = documents() + "/Corvisa/TavoZeb";
    for (const char *name : { "a.mp4", "b.mp4", "c.mp4" })
        ASSERT_TRUE(touch(folder + "/" + name));
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // Pressing two rows selects both, and every chosen file comes back in list order (a before
        // c), while b stays out.
        ASSERT_TRUE(Driver::pressRow(d, "a.mp4"));
        ASSERT_TRUE(Driver::pressRow(d, "c.mp4"));
        Driver::click(d, "okbtn");
    });
    const QStringList chosen = m_panel->getOpenFileNames(
        nullptr, "ID_IMPORT_SOURCE", folder, "Video Files(*.mp4)", nullptr, true, true, true);
    EXPECT_EQ(chosen, (QStringList { folder + "/a.mp4", folder + "/c.mp4" }));
}

TEST_F(PanelFileDialog, SaveAddsTheSuffixAndAsksBeforeReplacing)
{
    Driver driver;
    // Accepting the default name "lesson" gives documents()/lesson.kswk, with the suffix taken
    // from the filter. No message box appears, since the file does not exist yet.
    driver.whenShown([&](KsFileDialog *d) { Driver::click(d, "okbtn"); });
    EXPECT_EQ(m_panel->getSaveFileName(
                  nullptr, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", "Project Files(*.kswk)", "lesson", false, true, false),
        documents() + "/lesson.kswk");
    EXPECT_TRUE(driver.boxTexts().isEmpty());

    ASSERT_TRUE(touch(documents() + "/lesson.kswk", "saved"));
    // The prepared answers are used in order. The first replace box gets "no", so the dialog stays
    // visible. The second gets "yes", so the typed name, not the default "draft", is returned.
    driver.answerBoxes({ false, true });
    driver.whenShown([&](KsFileDialog *d) {
        Driver::type(d, "lesson");
        Driver::click(d, "okbtn");
        EXPECT_TRUE(d->isVisible());
        Driver::click(d, "okbtn");
    });
    EXPECT_EQ(m_panel->getSaveFileName(
                  nullptr, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", "Project Files(*.kswk)", "draft", false, true, false),
        documents() + "/lesson.kswk");
    EXPECT_EQ(driver.boxTexts(), (QStringList { tr("ID_RES_FILEEXIT"), tr("ID_RES_FILEEXIT") }));
}

TEST_F(PanelFileDialog, CancelCloseAndRejectReturnNothing)
{
    ASSERT_TRUE(touch(documents() + "/lesson.kswk"));
    // The three ways of leaving without OK. Each one is used after a row is pressed, so a
    // selection alone must not be returned.
    const QList<std::function<void(KsFileDialog *)>> ways {
        [](KsFileDialog *d) { Driver::click(d, "cancelbtn"); },
        [](KsFileDialog *d) { d->titleBar()->closeButton()->click(); },
        [](KsFileDialog *d) { d->reject(); },
    };
    for (int i = 0; i < ways.size(); ++i) {
        Driver driver;
        driver.whenShown([&](KsFileDialog *d) {
            Driver::pressRow(d, "lesson.kswk");
            ways.at(i)(d);
        });
        EXPECT_TRUE(m_panel->getSaveFileName(nullptr, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", "", "a", true, true, false)
                        .isEmpty())
            << i;
        driver.whenShown([&](KsFileDialog *d) {
            Driver::pressRow(d, "lesson.kswk");
            ways.at(i)(d);
        });
        EXPECT_TRUE(
            m_panel->getOpenFileNames(nullptr, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", "", nullptr, true, true, false)
                .isEmpty())
            << i;
    }
}

// Same places offered: the next dialog starts where the last OK left; other places: at dir.
// Open and save share the last location but each keeps its own rule.
TEST_F(PanelFileDialog, LastLocationIsKeptWhileTheOfferedPlacesStayTheSame)
{
    QDir().mkpath(documents() + "/sub");
    // Opens one dialog with the given flags, records where it starts as "place:path", and cancels.
    // An empty path after the colon means the place itself.
    auto startOf = [this](bool save, bool cloud, bool local, const QString &dir) {
        Driver driver;
        QString start;
        driver.whenShown([&](KsFileDialog *d) {
            start = d->currentPlace() + ":" + d->currentPath();
            Driver::click(d, "cancelbtn");
        });
        if (save)
            m_panel->getSaveFileName(nullptr, "ID_PROJECT_SAVE", dir, "", "a", cloud, local, false);
        else
            m_panel->getOpenFileNames(nullptr, "ID_FILE_OPEN", dir, "", nullptr, cloud, local, false);
        return start;
    };
    // Other flags first, whatever calls came before in this process.
    startOf(true, true, true, "ID_DESKTOP");
    startOf(false, true, true, "ID_DESKTOP");
    // After calls with other flags, an open dialog with cloud off starts at the place it was
    // given.
    EXPECT_EQ(startOf(false, false, true, "ID_DESKTOP"), "ID_DESKTOP:");

    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // Opening "sub" and pressing OK saves there. With an empty filter, the default name "one"
        // becomes one.zumx.
        ASSERT_TRUE(Driver::openRow(d, "sub"));
        Driver::click(d, "okbtn");
    });
    EXPECT_EQ(m_panel->getSaveFileName(nullptr, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", "", "one", false, true, false),
        documents() + "/sub/one.zumx");

    // Save and open with the same flags share the last location. Both start in ID_MY_DOCUMENTS/sub
    // even though ID_MY_PICTURE is asked for.
    EXPECT_EQ(startOf(true, false, true, "ID_MY_PICTURE"), "ID_MY_DOCUMENTS:sub");
    EXPECT_EQ(startOf(false, false, true, "ID_MY_PICTURE"), "ID_MY_DOCUMENTS:sub");
    // Turning cloud on changes the offered places, so the dialog starts at the place passed.
    EXPECT_EQ(startOf(true, true, true, "ID_MY_PICTURE"), "ID_MY_PICTURE:");
}
