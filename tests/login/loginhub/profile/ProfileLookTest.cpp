/*
 * Checks the look of the profile forms rather than their logic. It checks that their pictures
 * load, that every text key has a Chinese translation, and it saves screenshots of the page, its
 * create-school view, the variant widget and its contact pop-up. The screenshot test drives both
 * forms through the recording dialog, emitting answers in the order a session produces them. It
 * writes PNG files for a person to look at. Only loading and saving are asserted; the pictures are
 * never compared.
 */
#include "FailOnConnectWarnings.h"
#include "KsComboBox.h"
#include "KsMoreInfoSchoolItemPage.h"
#include "KsMoreInfoStyle.h"
#include "KsRegisterMoreInfoPage.h"
#include "KsRegisterMoreInfoWidget.h"
#include "KsRegisterSchoolConnectionWidget.h"
#include "ProfileDialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

// The plug-in's translations live in the static core: nothing registers them by itself.
static void registerLoginhubTexts()
{
    // Resources linked from a static library must be registered with Q_INIT_RESOURCE, or the .qm
    // load below fails.
    Q_INIT_RESOURCE(loginhub_translations);
}

namespace {

// Only colours and uid are given, so every name and school starts empty.
const QVariantMap kSettings { { "color", "#3cb371" }, { "hoverColor", "#2e9d5f" }, { "pressColor", "#24804c" },
    { "uid", "u1" } };

QVariantList schoolAnswer()
{
    // One real school, then the no-school row with id -1 last, so pickLastRow always lands on the
    // no-school row.
    return { QVariantMap { { "s_name", "North School" }, { "school_id", "n1" } },
        QVariantMap { { "s_name", QObject::tr("ID_NO_SCHOOL") }, { "school_id", "-1" } } };
}

void pickLastRow(QWidget *form)
{
    // The rows live in the school box's pop-up view, which must be a QListWidget.
    auto *list = qobject_cast<QListWidget *>(form->findChild<KsComboBox *>("schoolComboBox")->view());
    ASSERT_NE(list, nullptr);
    // The last row is the no-school row. On the page it is expected to open the create view; on
    // the widget it is expected to make the contact pop-up.
    auto *row = qobject_cast<KsMoreInfoSchoolItemPage *>(list->itemWidget(list->item(list->count() - 1)));
    ASSERT_NE(row, nullptr);
    // A press alone, with no release, is enough for a row to report its pick.
    QTest::mousePress(row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0), Qt::LeftButton);
}

// Screenshots are kept in the test's build folder: profile_*.png.
void keep(QWidget *widget, const char *name)
{
    // A relative name, so the file lands in the current folder. For example, "page" gives
    // profile_page.png.
    const QString file = QStringLiteral("profile_%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(widget->grab().save(file)) << name;
}

TEST(ProfileLook, PicturesLoad)
{
    // Arrow and search pictures are found through KsMoreInfoStyle::imagePath, and the close
    // pictures by fixed resource paths. A null pixmap means the file did not load.
    for (const char *name :
        { "arrow_down_moreinfo.png", "arrow_down_moreinfo_hover.png", "search.png", "search_hover.png" })
        EXPECT_FALSE(QPixmap(KsMoreInfoStyle::imagePath(QLatin1String(name))).isNull()) << name;
    for (const char *path : { ":/images/pop_top_close.png", ":/images/pop_top_close_press.png" })
        EXPECT_FALSE(QPixmap(QLatin1String(path)).isNull()) << path;
}

TEST(ProfileLook, EveryTextOfTheFormsHasItsChineseText)
{
    registerLoginhubTexts();
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
    const char *const keys[] = { "ID_MORE_INFO", "ID_REAL_NAME", "ID_SCHOOL_SEARCH", "ID_SCHOOL_SEARCH_KEYWORD",
        "ID_RESOURCE_COMPLETE", "ID_CREATE_SCHOOL", "ID_PROVINCE", "ID_CITY", "ID_AREA", "ID_SCHOOL_NAME", "ID_CREATE",
        "ID_BACK", "ID_REALNAME_LEN", "ID_SELECT_SUBJECT", "ID_CHOOSE_GRADE", "ID_INPUT_SCHOOLNAME",
        "ID_CHOOSE_PROVINCE", "ID_CHOOSE_CITY", "ID_SELECT_AREA", "ID_INPUT_REGION_SCHOOL", "ID_SCHOOL_UNEXIST",
        "ID_CREATE_SCHOOL_TIP", "ID_SELECT_REGION", "ID_CONNECTION_TYPE", "ID_CREATE_SCHOOL_CONNECTION",
        "ID_CONNECTION", "ID_PHONE", "ID_WEIXIN", "ID_KNOW", "ID_NO_SCHOOL", "ID_NetWork_Connect_Error" };
    // An empty result means the key has no Chinese text in the QObject context.
    for (const char *key : keys)
        EXPECT_FALSE(texts.translate("QObject", key).isEmpty()) << key;
    // The account API names the no-school row in its own context; the rows compare with this one.
    EXPECT_EQ(texts.translate("QObject", "ID_NO_SCHOOL"), texts.translate("KsCloudApi", "ID_NO_SCHOOL"));
}

TEST(ProfileLook, ScreenshotsOfBothViewsTheWidgetAndThePopUp)
{
    tavoFailOnConnectWarnings();
    registerLoginhubTexts();
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
    // Installed on the application so the forms' tr calls give Chinese text in the screenshots. It
    // is removed at the end, before this stack translator is destroyed.
    qApp->installTranslator(&texts);
    ProfileDialog dialog;
    dialog.show();
    {
        KsRegisterMoreInfoPage page(1.25, &dialog);
        // 625 by 640 is the 500 by 512 size used elsewhere, times the scale 1.25: 500 × 1.25 = 625
        // and 512 × 1.25 = 640.
        page.setFixedSize(625, 640);
        dialog.connectForm(&page, false);
        page.initWidget(kSettings);
        page.show();
        // Subjects, then the subject list, then grades, so the first screenshot shows filled
        // boxes.
        emit dialog.sglGetSubjects({ { "s1", "Maths" } });
        emit dialog.sglGetAllSubjects({ QVariantMap { { "techId", "s1" }, { "techName", "Maths" } } });
        emit dialog.sglGetGrades({ QVariantMap { { "techName", "G1" } } });
        keep(&page, "page");
        page.findChild<KsComboBox *>("schoolComboBox")->setEditText("North");
        // With "North" in the edit, the box's click starts the search whose answer follows.
        emit page.findChild<KsComboBox *>("schoolComboBox")->sigMouseClick(QString());
        emit dialog.sglfindSchoolInfo(schoolAnswer());
        pickLastRow(&page);
        // A province answer fills the create view's first level before its screenshot.
        emit dialog.sglGetCityInfo(QJsonArray { QJsonObject { { "0", "10" }, { "1", "P1" }, { "2", "province" } } });
        keep(&page, "create_school");
    }
    KsRegisterMoreInfoWidget widget(1.0, &dialog);
    widget.setFixedSize(500, 512);
    widget.setTimerIntervals(0, 0, 3600000);
    // true adds the variant's two extra connections on top of the page's.
    dialog.connectForm(&widget, true);
    widget.initWidget(kSettings);
    widget.show();
    keep(&widget, "widget");
    // Province, city and area come as three answers, one level each, before the school search.
    emit dialog.sglGetCityInfo(QJsonArray { QJsonObject { { "0", "10" }, { "1", "P1" }, { "2", "province" } } });
    emit dialog.sglGetCityInfo(QJsonArray { QJsonObject { { "0", "20" }, { "1", "C1" }, { "2", "city" } } });
    emit dialog.sglGetCityInfo(QJsonArray { QJsonObject { { "0", "30" }, { "1", "A1" }, { "2", "area" } } });
    emit dialog.sglfindSchoolInfo(schoolAnswer());
    pickLastRow(&widget);
    auto *popup = widget.findChild<KsRegisterSchoolConnectionWidget *>();
    ASSERT_NE(popup, nullptr);
    // The contact details fill the pop-up made by the no-school pick, so this must follow
    // pickLastRow.
    emit dialog.sglStremoraAdminDetailReturn(
        true, QJsonObject { { "name", "Li Hua" }, { "mobile", "13800000000" }, { "weixin", "lihua" } }, "");
    keep(popup, "popup");
    qApp->removeTranslator(&texts);
}

} // namespace
