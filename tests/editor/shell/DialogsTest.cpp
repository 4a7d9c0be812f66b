/*
 * Tests the editor's auto-save settings dialog and effect-duration dialog. Each test is checked
 * against the settings store singleton, the action factory's auto-save timer and the user actions
 * recorded by the fake cloud instance. SetUp clears the recorded actions, arms the timer at 1 s
 * and restores the store's defaults, so no test sees what another changed. SettingDlg looks up the
 * dialog's widgets by object name right after construction and shows it. Later tests install the
 * Chinese translation to check that every shown key is translated and to save screenshots at two
 * scales.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditSettingDlg.h"
#include "KsZebEditSettingsData.h"
#include "KsZebEditTranslations.h"
#include "KsZebEffectSettingDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The editor's auto-save timer as the factory reports it.
QPair<bool, int> autoSaveTimer()
{
    // getAutoSaveInfo fills its out-parameters; they are returned as a pair so tests can compare
    // against qMakePair.
    bool on = false;
    int seconds = 0;
    IKsActionFactory::getInstance()->getAutoSaveInfo(on, seconds);
    return { on, seconds };
}

class Dialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The factory reads it once, when it is made.
        static QTemporaryDir data;
        // Static so that the directory outlives every test, since the factory keeps the path it
        // read.
        qApp->setProperty("data_path", data.path());
    }
    void SetUp() override
    {
        // Clears the actions recorded by earlier tests.
        fakeCloundInstance().reset();
        // A running timer with an interval no dialog offers, so that every change shows.
        IKsActionFactory::getInstance()->setAutoSaveInfo(true, 1);
        // Each test starts from a new process's store.
        KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
        s->autoSave = true;
        s->autoSaveMinutes = 5;
        s->effectDuration = 2000;
    }
    KsZebEditSettingsData *settings() { return KsZebEditSettingsData::getInstance(); }
};

struct SettingDlg
{
    KsZebEditSettingDlg dlg;
    // Members are initialised in declaration order, so dlg already exists when these lookups run;
    // interval is the first combo box found, with no name given.
    QCheckBox *every = dlg.findChild<QCheckBox *>("every");
    QComboBox *interval = dlg.findChild<QComboBox *>();
    QPushButton *ok = dlg.findChild<QPushButton *>("m_pbOk");
    QPushButton *cancel = dlg.findChild<QPushButton *>("m_pbCancel");
    SettingDlg() { dlg.show(); }
};

} // namespace

TEST_F(Dialogs, StoreDefaults)
{
    // A fresh store rather than the singleton, so these are the constructor's defaults, which
    // SetUp's values repeat.
    KsZebEditSettingsData fresh;
    EXPECT_TRUE(fresh.autoSave);
    EXPECT_EQ(fresh.autoSaveMinutes, 5);
    EXPECT_EQ(fresh.effectDuration, 2000);
    EXPECT_EQ(fresh.qualityType, 1);
    EXPECT_EQ(fresh.resolution, QSize(1280, 720));
    EXPECT_EQ(fresh.frameRate, 25);
    EXPECT_EQ(fresh.audioSampleRate, 44100);
    EXPECT_EQ(fresh.audioBitRate, 192);
    EXPECT_EQ(KsZebEditSettingsData::getInstance(), KsZebEditSettingsData::getInstance());
}

TEST_F(Dialogs, AutoSaveOkWithoutChangeArmsFiveMinutes)
{
    SettingDlg d;
    EXPECT_TRUE(d.every->isChecked());
    // The five-minute entry's text carries a leading space, and the combo offers seven entries.
    EXPECT_EQ(d.interval->currentText(), QString(" 5"));
    EXPECT_EQ(d.interval->count(), 7);
    d.ok->click();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    // OK with nothing changed records no user action, yet still arms the timer: 5 minutes become
    // 300 s, replacing SetUp's 1.
    EXPECT_TRUE(fakeCloundInstance().actionNames().isEmpty());
    EXPECT_EQ(autoSaveTimer(), qMakePair(true, 300));
}

TEST_F(Dialogs, AutoSaveNinetyMinutesIsKeptAndArmed)
{
    {
        SettingDlg d;
        // Entries are found by their data, the minutes, so 90 arms the timer at 5400 s.
        d.interval->setCurrentIndex(d.interval->findData(90));
        d.ok->click();
    }
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList({ "id_click_editsetting_savetime" }));
    EXPECT_EQ(autoSaveTimer(), qMakePair(true, 5400));
    // A new dialog reads the stored 90 back.
    SettingDlg again;
    EXPECT_EQ(again.interval->currentText(), QString("90"));
}

TEST_F(Dialogs, UncheckedStopsTheTimerAndKeepsMinutes)
{
    {
        SettingDlg d;
        d.interval->setCurrentIndex(d.interval->findData(30));
        // Unchecking disables the interval combo at once, before OK.
        d.every->setChecked(false);
        EXPECT_FALSE(d.interval->isEnabled());
        d.ok->click();
    }
    EXPECT_FALSE(settings()->autoSave);
    EXPECT_EQ(settings()->autoSaveMinutes, 30);
    EXPECT_FALSE(autoSaveTimer().first) << "switching off stops the timer and keeps its interval";
    SettingDlg again;
    EXPECT_FALSE(again.every->isChecked());
    EXPECT_FALSE(again.interval->isEnabled());
    EXPECT_EQ(again.interval->currentText(), QString("30"));
}

TEST_F(Dialogs, CancelAndCloseChangeNothing)
{
    // Both buttons reject, leaving the store at its defaults and the timer at SetUp's 1 s.
    for (const char *button : { "m_pbCancel", "m_pbClose" }) {
        SettingDlg d;
        d.interval->setCurrentIndex(d.interval->findData(60));
        d.every->setChecked(false);
        d.dlg.findChild<QPushButton *>(button)->click();
        EXPECT_EQ(d.dlg.result(), QDialog::Rejected) << button;
        EXPECT_TRUE(settings()->autoSave) << button;
        EXPECT_EQ(settings()->autoSaveMinutes, 5) << button;
    }
    EXPECT_EQ(autoSaveTimer(), qMakePair(true, 1));
    EXPECT_TRUE(fakeCloundInstance().actionNames().isEmpty());
}

TEST_F(Dialogs, FrameSizesFollowTheScale)
{
    struct Case
    {
        double scale;
        QSize size;
    };
    // The dialog's size does not scale exactly: 380x298 at 1.0 becomes 740x576 at 2.0, while the
    // OK button is exactly 80x28 times the scale.
    for (const Case &c : { Case { 1.0, QSize(380, 298) }, Case { 2.0, QSize(740, 576) } }) {
        qApp->setProperty("scalefactor", c.scale);
        KsZebEffectSettingDlg dlg(2000);
        EXPECT_EQ(dlg.size(), c.size) << c.scale;
        EXPECT_EQ(dlg.findChild<QPushButton *>("m_pbOk")->size(), QSize(80, 28) * c.scale) << c.scale;
    }
    // Cleared so that later tests lay out at the default scale.
    qApp->setProperty("scalefactor", QVariant());
}

TEST_F(Dialogs, EffectDurationInMilliseconds)
{
    struct Case
    {
        double typed; // seconds; negative: opened value kept
        int emitted;
    };
    // A value of -1 keeps the opened 2000 ms. Both 0.05 s and 0.0 s come out as 100 ms, the least
    // emitted. 1.005 s gives 1004, not 1005, and 150 s is held at 99990 ms.
    const Case cases[] = { { -1, 2000 }, { 0.05, 100 }, { 1.005, 1004 }, { 150, 99990 }, { 0.0, 100 } };
    for (const Case &c : cases) {
        KsZebEffectSettingDlg dlg(2000);
        dlg.show();
        auto *spin = dlg.findChild<QDoubleSpinBox *>("effect");
        EXPECT_DOUBLE_EQ(spin->value(), 2.0);
        if (c.typed >= 0)
            spin->setValue(c.typed);
        QSignalSpy spy(&dlg, &KsZebEffectSettingDlg::sigEffectDurationChanged);
        dlg.findChild<QPushButton *>("m_pbOk")->click();
        ASSERT_EQ(spy.count(), 1) << c.typed;
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.emitted) << c.typed;
        EXPECT_EQ(settings()->effectDuration, c.emitted) << c.typed;
    }
    // Each of the five OKs records one queued user action, the unchanged case included.
    EXPECT_EQ(fakeCloundInstance().count("addUserActionByQueue"), 5);
    EXPECT_EQ(fakeCloundInstance().actionNames().value(0), QString("id_click_timeline_set_effect_duration"));
}

TEST_F(Dialogs, EffectKeysAndCancel)
{
    {
        KsZebEffectSettingDlg dlg(3500);
        dlg.show();
        QSignalSpy spy(&dlg, &KsZebEffectSettingDlg::sigEffectDurationChanged);
        // Escape neither closes the dialog nor emits; Enter then accepts and emits the opened
        // 3500.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(spy.count(), 0);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // value() rather than at(), so a missing emission compares as 0 instead of failing on a
        // bad index.
        EXPECT_EQ(spy.value(0).value(0).toInt(), 3500);
    }
    KsZebEffectSettingDlg dlg(1200);
    dlg.show();
    QSignalSpy spy(&dlg, &KsZebEffectSettingDlg::sigEffectDurationChanged);
    dlg.findChild<QDoubleSpinBox *>("effect")->setValue(4);
    dlg.findChild<QPushButton *>("m_pbCancel")->click();
    EXPECT_EQ(spy.count(), 0);
    // After cancel the store reads 1200, the duration the dialog opened with, not the 4 s typed
    // in.
    EXPECT_EQ(settings()->effectDuration, 1200);
}

namespace {

// The editor's Simplified Chinese texts, as the editor library installs them.
class ChineseTexts
{
public:
    ChineseTexts()
    {
        // The editor's translation setup runs first; loaded keeps whether the .qm resource loaded,
        // so the test can stop early if it did not.
        initEditorTranslations();
        loaded = translator.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    // Removed again so that later tests see untranslated texts.
    ~ChineseTexts() { QCoreApplication::removeTranslator(&translator); }
    bool loaded = false;

private:
    QTranslator translator;
};

// Texts and tool tips the widget shows that are still translation keys.
QStringList untranslated(QWidget *root)
{
    QStringList keys;
    // Only label and button texts are checked, plus every widget's tool tip; a string still
    // starting with ID_ was not replaced by the translator.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        for (const QString &t : { text, w->toolTip() })
            if (t.startsWith(QLatin1String("ID_")))
                keys << t;
    }
    return keys;
}

} // namespace

TEST_F(Dialogs, EveryShownKeyHasAChineseText)
{
    ChineseTexts zh;
    ASSERT_TRUE(zh.loaded);
    KsZebEditSettingDlg settingsDlg;
    KsZebEffectSettingDlg effectDlg(2000);
    KsZebTimeLineData model;
    KsZebEditPanelWidget panel(model, 1.0);
    EXPECT_EQ(untranslated(&settingsDlg), QStringList());
    EXPECT_EQ(untranslated(&effectDlg), QStringList());
    EXPECT_EQ(untranslated(&panel), QStringList());
    EXPECT_EQ(settingsDlg.findChild<QLabel *>("m_lbTitle")->text(), QStringLiteral("设置"));
}

TEST_F(Dialogs, Screenshots)
{
    ChineseTexts zh;
    for (double scale : { 1.0, 2.0 }) {
        qApp->setProperty("scalefactor", scale);
        // The suffix in each file name is 1 or 2, matching the scale.
        const QString suffix = scale == 1.0 ? "1" : "2";
        KsZebEditSettingDlg settingsDlg;
        settingsDlg.show();
        KsZebEffectSettingDlg effectDlg(2000);
        effectDlg.show();
        for (QWidget *dlg : { static_cast<QWidget *>(&settingsDlg), static_cast<QWidget *>(&effectDlg) }) {
            const QString name = dlg == &settingsDlg ? "autosave" : "effect_duration";
            // grab() renders the widget itself, shadow margin included, so the checked pixel lies
            // at (30, 20) at scale 1 and at (60, 32) at scale 2.
            const QImage shot = dlg->grab().toImage();
            const QString file
                = QDir::current().filePath(QString("screenshot_editor_%1_dialog_scale%2.png").arg(name, suffix));
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            // The title bar's grey sits inside the shadow margin.
            EXPECT_EQ(QColor(shot.pixel(int(30 * scale), int(12 * scale) + 8)), QColor("#292929"))
                << file.toStdString();
        }
    }
    // Cleared so that later tests lay out at the default scale.
    qApp->setProperty("scalefactor", QVariant());
}
