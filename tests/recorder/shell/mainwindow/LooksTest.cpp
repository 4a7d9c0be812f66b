/*
 * Checks how the window and its device menus look. It covers translated captions and tips, device
 * menu sizes, checked and elided entries, resource pictures named by styles or by button states,
 * and whether different buttons show different pictures. Fixture tests build the window with
 * make(). Device menu tests call KsDeviceMenu::build directly with (name, id) pairs, the checked
 * id and a scale.
 */
#include "MainWidgetFixture.h"

#include "KsDeviceMenu.h"
#include "KsToolButton.h"
#include "PictureCompare.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>

using LooksTest = MainWidgetFixture;

TEST_F(LooksTest, CaptionsAndTipsComeFromTheProgramTranslation)
{
    // The translator is installed before make() so captions are translated as the window is built.
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    make();
    struct Case
    {
        const char *button;
        QString caption;
    };
    const Case cases[] = { { "full_screen", QString::fromUtf8("全屏") }, { "area", QString::fromUtf8("区域") },
        { "camera", QString::fromUtf8("摄像头") }, { "record_btn", QString::fromUtf8("录制") } };
    for (const Case &c : cases) {
        auto *tool = qobject_cast<KsToolButton *>(button(c.button)->parentWidget());
        EXPECT_EQ(tool->label()->text(), c.caption) << c.button;
    }
    EXPECT_EQ(button("main_close_btn")->toolTip(), QString::fromUtf8("退出"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(DeviceMenuTest, SizeAndEntriesFollowTheList)
{
    struct Case
    {
        int entries;
        double scale;
        int height;
        int width;
    };
    // At scale 1 the height rises 22 pixels per entry over a 22-pixel base (1 → 44, 6 → 154), and
    // the seventh entry adds 30 (184). Scale multiplies both sizes and drops fractions: 2 entries
    // give 66 × 0.8 → 52 and 66 × 2 → 132, and width 157 gives 125 and 314.
    const Case cases[] = { { 1, 1.0, 44, 157 }, { 6, 1.0, 154, 157 }, { 7, 1.0, 184, 157 }, { 2, 0.8, 52, 125 },
        { 2, 2.0, 132, 314 } };
    for (const Case &c : cases) {
        QVector<QPair<QString, QString>> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.append(qMakePair(QString("Device %1").arg(i), QString("id-%1").arg(i)));
        // The entry whose id equals "id-0", the first one, is checked; all others are not.
        std::unique_ptr<QMenu> menu = KsDeviceMenu::build(entries, "id-0", c.scale);
        EXPECT_EQ(menu->height(), c.height) << c.entries << " " << c.scale;
        EXPECT_EQ(menu->width(), c.width) << c.entries << " " << c.scale;
        ASSERT_EQ(menu->actions().size(), c.entries);
        EXPECT_TRUE(menu->actions().first()->isChecked());
        if (c.entries > 1)
            EXPECT_FALSE(menu->actions().last()->isChecked());
    }
}

TEST(DeviceMenuTest, LongNamesAreElidedButKeptWholeInTheTip)
{
    const QString name = QString("A very long camera name that does not fit into the menu at all, really");
    // An empty checked id matches no entry, so the lone action stays unchecked.
    std::unique_ptr<QMenu> menu = KsDeviceMenu::build({ qMakePair(name, QString("x")) }, QString(), 1.0);
    QAction *action = menu->actions().first();
    EXPECT_NE(action->text(), name);
    // U+2026 is the horizontal ellipsis that marks the cut.
    EXPECT_TRUE(action->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(action->toolTip(), name);
    EXPECT_FALSE(action->isChecked());
}

TEST_F(LooksTest, EveryPictureTheWindowNamesIsThere)
{
    make();
    // Showing the guide adds its widgets and their style sheets to the children searched below.
    window->onShowGuide(); // the guide is a child once shown
    // Every style sheet of the window and its children, and every picture they name.
    QStringList styles { window->styleSheet() };
    for (QWidget *child : window->findChildren<QWidget *>())
        styles << child->styleSheet();
    // Captures the resource path inside each url(...) of a style sheet.
    QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    QStringList missing;
    int named = 0;
    for (const QString &style : styles) {
        auto it = url.globalMatch(style);
        while (it.hasNext()) {
            const QString path = it.next().captured(1);
            ++named;
            if (!QFile::exists(path))
                missing << path;
        }
    }
    // The tool buttons restyle by state: their other pictures are named only later.
    for (const char *name : { "video_edit", "full_screen", "area", "camera", "record_btn" })
        for (const char *state : { "_link", "_hover", "_active", "_disable" }) {
            const QString path = QString(":/img/images/main_widget/%1%2.png").arg(name, state);
            ++named;
            if (!QFile::exists(path))
                missing << path;
        }
    // The device menus are built at a click and are nobody's child.
    for (const char *picture : { "ID_ITEM_CHECK", "ID_TOOPTIP_TOP" }) {
        ++named;
        if (!QFile::exists(QString(":/img/images/main_widget/%1.png").arg(picture)))
            missing << picture;
    }
    // Guards against a pattern that finds nothing, which would make an empty missing list
    // meaningless.
    EXPECT_GT(named, 50);
    // Widgets share pictures, so the same absent path can be found many times.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

// Each button of the main window shows its own picture: record, camera, area, full screen,
// editing, the media list, the menu, minimise and close, the microphone and the speaker.
TEST_F(LooksTest, ButtonsOfDifferentMeaningLookDifferent)
{
    make();
    window->show();
    PictureCompare::Named pictures;
    for (const char *name : { "record_btn", "camera", "area", "full_screen", "video_edit", "main_file_btn",
             "main_menu_btn", "main_min_btn", "main_close_btn", "microphone", "audio" }) {
        QPushButton *b = button(name);
        ASSERT_NE(b, nullptr) << name;
        pictures.append({ QString::fromLatin1(name), b->grab().toImage() });
    }
    // Any two buttons whose grabbed pictures differ in less than 1% of their pixels come back as a
    // fault.
    const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}
