/*
 * Drives the export settings dialog and the first-run guide widget with real Qt clicks and events,
 * then checks what reaches the shared settings singleton, the fake cloud's action log and the
 * application properties. Before each export test, the ExportDialog fixture resets the fake cloud
 * and seeds middle quality at 1280x720, 44100 Hz and 192 kbps, so every test starts from the same
 * stored choice. ExportDlg builds and shows one dialog and finds its parts by object name. Before
 * each guide test, the Guide fixture turns the guide's visibility property back on, and picture()
 * finds the widget whose style sheet names the current step.
 */
#include "FakeClound.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditGuideWidget.h"
#include "KsZebEditSettingsData.h"
#include "TavoPaths.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ExportDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    void SetUp() override
    {
        cloud().reset();
        KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
        // Quality 1 is what the dialog shows as the middle radio; the tests below also use 0 for
        // the high radio and 2 for the low one.
        s->qualityType = 1;
        s->resolution = QSize(1280, 720);
        s->audioSampleRate = 44100;
        s->audioBitRate = 192;
    }
};

struct ExportDlg
{
    KsZebEditExportSettingDlg dlg;
    // This lookup runs in the member initializer, after dlg is built, because members initialize
    // in declaration order, so dlg must stay declared first.
    QComboBox *size = dlg.findChild<QComboBox *>(QStringLiteral("resolution"));
    QRadioButton *radio(const char *name) { return dlg.findChild<QRadioButton *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) { return dlg.findChild<QPushButton *>(QString::fromLatin1(name)); }
    // The dialog is shown at construction, so each test clicks on a visible dialog.
    ExportDlg() { dlg.show(); }
};

} // namespace

TEST_F(ExportDialog, QualityPicksItsSizeAndOkStoresWhatIsShown)
{
    ExportDlg d;
    ASSERT_NE(d.size, nullptr);
    EXPECT_TRUE(d.radio("middlequility")->isChecked());
    EXPECT_EQ(d.size->currentText(), QStringLiteral("1280x720"));
    QTest::mouseClick(d.radio("highquility"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d.size->currentText(), QStringLiteral("1920x1080"));
    // Index 2 is 720x480, which overrides the size the high quality button picked; OK must store
    // this shown size and not the quality's.
    d.size->setCurrentIndex(2);
    QTest::mouseClick(d.button("m_pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    const KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    EXPECT_EQ(s->qualityType, 0);
    EXPECT_EQ(s->resolution, QSize(720, 480));
    EXPECT_EQ(s->frameRate, 25);
    EXPECT_EQ(s->audioSampleRate, 48000);
    EXPECT_EQ(s->audioBitRate, 320);
    // The size action is logged before the quality action, so first() on the next line is the size
    // action, whose "size" parameter is "720,480".
    ASSERT_EQ(cloud().actionNames(), QStringList({ "id_click_export_size", "id_click_export_highq" }));
    EXPECT_EQ(cloud().userActions().first().second.value(QStringLiteral("size")).toString(), QStringLiteral("720,480"));

    // Reopened, it shows what was stored although the quality button would pick another size.
    ExportDlg again;
    EXPECT_TRUE(again.radio("highquility")->isChecked());
    EXPECT_EQ(again.size->currentText(), QStringLiteral("720x480"));
}

TEST_F(ExportDialog, CancelStoresNothing)
{
    ExportDlg d;
    QTest::mouseClick(d.radio("lowquility"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(d.button("m_pbCancel"), Qt::LeftButton);
    EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
    // The low click is dropped: the seeded 1 and 1280x720 stay, and no action is logged.
    EXPECT_EQ(KsZebEditSettingsData::getInstance()->qualityType, 1);
    EXPECT_EQ(KsZebEditSettingsData::getInstance()->resolution, QSize(1280, 720));
    EXPECT_TRUE(cloud().actionNames().isEmpty());
}

// The export dialog's own frame: the title label is its top edge (no title bar, no close
// button), the content area is the tallest part, it drags by its title at any scale, and OK has
// stored the choice by the time the dialog reports acceptance.
TEST_F(ExportDialog, TitleIsTheTopEdgeAndOkSavesBeforeItAccepts)
{
    // The previous scalefactor is saved and restored after the scaled block, because other tests
    // read this property.
    const QVariant oldScale = qApp->property("scalefactor");
    qApp->setProperty("scalefactor", 2.0);
    {
        ExportDlg d;
        EXPECT_EQ(d.dlg.findChild<QWidget *>(QStringLiteral("wdTop")), nullptr);
        EXPECT_EQ(d.button("m_pbClose"), nullptr);
        auto *title = d.dlg.findChild<QLabel *>(QStringLiteral("m_lbTitle"));
        ASSERT_NE(title, nullptr);
        // This is the title's height with the scale factor set to 2.
        EXPECT_EQ(title->height(), 80);
        auto *column = qobject_cast<QBoxLayout *>(title->parentWidget()->layout());
        ASSERT_NE(column, nullptr);
        ASSERT_EQ(column->count(), 3);
        EXPECT_EQ(column->itemAt(0)->widget(), title);
        EXPECT_EQ(column->itemAt(1)->widget()->objectName(), QStringLiteral("wdCenter"));
        // The stretch factors 39, 279 and 48 make the centre widget the tallest row.
        EXPECT_EQ(column->stretch(0), 39);
        EXPECT_EQ(column->stretch(1), 279);
        EXPECT_EQ(column->stretch(2), 48);

        // A press on the title's right half, outside the unscaled 360 pixels, still drags.
        const QPoint start = d.dlg.pos();
        const QPoint press(600, 30);
        const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
            // The global position comes from mapToGlobal, so a drag that moves by window
            // coordinates sees a consistent offset.
            QMouseEvent event(type, at, d.dlg.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&d.dlg, &event);
        };
        send(QEvent::MouseButtonPress, press, Qt::LeftButton);
        send(QEvent::MouseMove, press + QPoint(40, 25), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, press + QPoint(40, 25), Qt::NoButton);
        // Press, move and release are sent straight to the dialog, and a move of (40, 25) must
        // shift the dialog by exactly that much.
        EXPECT_EQ(d.dlg.pos(), start + QPoint(40, 25));
    }
    qApp->setProperty("scalefactor", oldScale);

    ExportDlg d;
    // The value -1 shows that accepted was never emitted.
    int storedWhenAccepted = -1;
    QObject::connect(
        &d.dlg, &QDialog::accepted, [&] { storedWhenAccepted = KsZebEditSettingsData::getInstance()->qualityType; });
    QTest::mouseClick(d.radio("lowquility"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(d.button("m_pbOk"), Qt::LeftButton);
    // The low quality's 2 is read inside the accepted handler, which proves the choice was stored
    // before the dialog emitted acceptance.
    EXPECT_EQ(storedWhenAccepted, 2);
}

namespace {

class Guide : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    // Ending the guide clears this property, so each test sets it again.
    void SetUp() override { qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", true); }
    QWidget *picture(KsZebEditGuideWidget &g) { return g.findChild<QWidget *>(QStringLiteral("EDITGUIDE")); }
};

} // namespace

TEST_F(Guide, FiveClicksStepThroughThePicturesAndEndTheGuide)
{
    KsZebEditGuideWidget guide;
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The guide is sized to the full available screen, which is its unhalved layout.
    guide.resetGuide(screen.width(), screen.height());
    guide.show();
    const QStringList expected = { "ID_EDIT_STEP_TWO", "ID_EDIT_STEP_THREE", "ID_EDIT_STEP_FOUR", "ID_EDIT_STEP_FIVE" };
    EXPECT_TRUE(picture(guide)->styleSheet().contains(QStringLiteral("ID_EDIT_STEP_ONE")));
    // A click beside the picture does not step.
    QTest::mouseClick(&guide, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(guide.step(), 1);
    // Four clicks on the picture move the guide from step 1 to step 5, one picture name per click.
    for (const QString &name : expected) {
        QTest::mouseClick(picture(guide), Qt::LeftButton);
        EXPECT_TRUE(picture(guide)->styleSheet().contains(name)) << name.toStdString();
    }
    EXPECT_TRUE(guide.isVisible());
    // A fifth click at the last step hides the guide and clears the visibility property.
    QTest::mouseClick(picture(guide), Qt::LeftButton);
    EXPECT_FALSE(guide.isVisible());
    EXPECT_FALSE(qApp->property("ID_EDIT_GUIDE_VISIBLE").toBool());
}

TEST_F(Guide, CloseEndsAtAnyStepAndResetStartsAgainAtHalfSize)
{
    KsZebEditGuideWidget guide;
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    guide.resetGuide(screen.width(), screen.height());
    guide.show();
    QTest::mouseClick(picture(guide), Qt::LeftButton);
    QTest::mouseClick(picture(guide), Qt::LeftButton);
    EXPECT_EQ(guide.step(), 3);
    // The settings file is removed so that the value read back below can only come from the close
    // button.
    QFile::remove(TavoPaths::settingsFile());
    QTest::mouseClick(guide.findChild<QPushButton *>(QStringLiteral("CLOSEBTN")), Qt::LeftButton);
    EXPECT_FALSE(guide.isVisible());
    EXPECT_FALSE(qApp->property("ID_EDIT_GUIDE_VISIBLE").toBool());
    QSettings written(TavoPaths::settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Setting/EditGuideVisible")).toString(), QStringLiteral("false"));

    // Half the screen's width: every child at half its base size.
    guide.resetGuide(screen.width() / 2.0, screen.height() / 2.0);
    // resetGuide returns to the first step even after the guide was closed at step 3.
    EXPECT_EQ(guide.step(), 1);
    // The scale falls back to 1 when the property is unset or not positive.
    const double s = qApp->property("scalefactor").toDouble() > 0 ? qApp->property("scalefactor").toDouble() : 1.0;
    // The scaled base size is truncated to int before it is halved; at scale 1 this gives 550x298
    // for the picture and 19x29 for the close button.
    EXPECT_EQ(picture(guide)->size(), QSize(int(int(1100 * s) * 0.5), int(int(596 * s) * 0.5)));
    EXPECT_EQ(guide.findChild<QPushButton *>(QStringLiteral("CLOSEBTN"))->size(),
        QSize(int(int(38 * s) * 0.5), int(int(58 * s) * 0.5)));
    EXPECT_TRUE(picture(guide)->styleSheet().contains(QStringLiteral("ID_EDIT_STEP_ONE")));
}
