/*
 * Shows the settings and feedback dialogs with translations loaded, saves a PNG of each in the
 * working directory, and checks several things: the window size, that the picture looks drawn,
 * that no widget text is empty or an untranslated key, and that a few texts are the expected
 * Chinese. The settings cases build on SettingsFixture, whose SetUp opens the dialog, so the
 * translations must already be in place when that happens.
 */
#include "DialogTestSupport.h"
#include "KsFeedbackWidget.h"
#include "KsZebSettingsDlg.h"
#include "SettingsFixture.h"
#include "ShortCutKeyEditor.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Grabs the shown dialog and keeps the picture beside the test as an artefact.
QImage shoot(QWidget *dialog, const char *name)
{
    // The grab follows exposure so the image holds the painted window.
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage shot = dialog->grab().toImage();
    const QString file = QDir::current().filePath(QString("screenshot_%1.png").arg(name));
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    return shot;
}

class Screenshot : public SettingsFixture
{
public:
    void SetUp() override
    {
        // The translations member is built before SetUp runs, and the base SetUp opens the dialog,
        // so checking here guarantees the dialog was created with translated texts.
        ASSERT_TRUE(translations.loaded());
        SettingsFixture::SetUp();
    }
    ScopedTranslations translations;
};

TEST_F(Screenshot, SettingsDialogShowsTranslatedTexts)
{
    const QImage shot = shoot(dialog.get(), "settings_dialog");
    EXPECT_EQ(dialog->size(), QSize(576, 770));
    EXPECT_TRUE(looksDrawn(shot));
    QSet<QWidget *> markers;
    // The third direct label of each shortcut row is its marker, which stays empty while the
    // shortcut is accepted, so each marker is exempted from the empty-text check.
    for (ShortCutKeyEditor *row : dialog->findChildren<ShortCutKeyEditor *>())
        markers << row->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(2);
    EXPECT_EQ(emptyTexts(dialog.get(), markers), QStringList());
    EXPECT_EQ(keyTexts(dialog.get()), QStringList());
    EXPECT_EQ(child<QAbstractButton>("mouse")->text(), QString::fromUtf8("录制鼠标"));
    EXPECT_EQ(modifierList(0)->itemText(0), QString::fromUtf8("空"));
}

TEST_F(Screenshot, SettingsDialogAtScaleTwo)
{
    // Replaces the fixture's dialog; at scale 2.0 every dimension doubles, so 576 x 770 becomes
    // 1152 x 1540.
    dialog = std::make_unique<KsZebSettingsDlg>(2.0);
    const QImage shot = shoot(dialog.get(), "settings_dialog_scale2");
    EXPECT_EQ(dialog->size(), QSize(1152, 1540));
    EXPECT_TRUE(looksDrawn(shot));
}

TEST(FeedbackScreenshot, FeedbackDialogShowsTranslatedTexts)
{
    ScopedTranslations translations;
    ASSERT_TRUE(translations.loaded());
    KsFeedbackWidget dialog;
    const QImage shot = shoot(&dialog, "feedback_dialog");
    EXPECT_EQ(dialog.size(), QSize(540, 420));
    EXPECT_TRUE(looksDrawn(shot));
    // The close button has no text of its own, so it is the one widget exempted.
    EXPECT_EQ(emptyTexts(&dialog, { dialog.findChild<QWidget *>("m_pbClose") }), QStringList());
    EXPECT_EQ(keyTexts(&dialog), QStringList());
    EXPECT_EQ(dialog.findChild<QPushButton *>("m_pbSubmit")->text(), QString::fromUtf8("提交"));
}

} // namespace
