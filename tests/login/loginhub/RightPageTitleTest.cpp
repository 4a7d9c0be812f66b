// The login tab bar: tabs from the settings and the host's widgets, clicks, page reports, close.
#include "FailOnConnectWarnings.h"
#include "KsCommonLoginRightPageTitle.h"
#include "KsLoginWidgetStyle.h"
#include "LoginWidgetsSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Stands in for the host's texts: the built-in captions without "_".
class HostTexts : public QTranslator
{
public:
    // Answers only the tab bar's context. The empty string it returns elsewhere makes Qt fall back
    // to the source text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) != "KsCommonLoginRightPageTitle")
            return QString();
        // None of these captions holds "_", which the bar needs before it lets a tab be clicked.
        static const QHash<QByteArray, QString> texts { { "ID_ACCOUNT_LOGIN", "Account" }, { "ID_CODE_LOGIN", "Code" },
            { "ID_UPAN_AUTO_LOGIN", "UDisk" }, { "ID_GOVEMENT_LOGIN", "Org" }, { "ID_RUVELLE_TEST", "Trial" } };
        return texts.value(source);
    }
    // Reports itself as non-empty because it loads no file and answers from code.
    bool isEmpty() const override { return false; }
};

class RightPageTitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        QCoreApplication::installTranslator(&texts);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&texts); }

    // Replacing bar destroys the previous one. The colour is added to every case's settings so
    // lit() can find it, and the "0" page report selects the first tab so it starts lit.
    void build(const QVariantMap &settings, const QStringList &hostCaptions = {}, double scale = 1.0)
    {
        bar = std::make_unique<KsCommonLoginRightPageTitle>(scale, hostCaptions);
        bar->setFixedSize(KsLoginWidgetStyle::px(500, scale), KsLoginWidgetStyle::px(72, scale));
        QVariantMap withColour = settings;
        withColour.insert("color", "#1e90ff");
        bar->initWidget(withColour);
        emit bar->sigChangeParams("contentIndex", "0");
        bar->show();
    }

    // Object names of the tab buttons from left to right.
    QStringList row() const
    {
        // Climbs from any tab button to the widget that lays out the row, then reads each item's
        // button in layout order. It needs at least one tab button in the bar.
        QPushButton *any = bar->findChildren<QPushButton *>(QRegularExpression("^tabButton_")).value(0);
        QLayout *layout = any->parentWidget()->parentWidget()->layout();
        QStringList names;
        for (int i = 0; i < layout->count(); ++i)
            names << layout->itemAt(i)->widget()->findChild<QPushButton *>()->objectName();
        return names;
    }

    QPushButton *tab(const QString &name) const { return bar->findChild<QPushButton *>(name); }
    QWidget *tabRow() const { return tab(row().first())->parentWidget()->parentWidget(); }
    // A tab counts as lit when its style sheet carries the configured colour.
    static bool lit(QPushButton *button) { return button->styleSheet().contains("color:#1e90ff"); }

    HostTexts texts;
    std::unique_ptr<KsCommonLoginRightPageTitle> bar;
};

TEST_F(RightPageTitleTest, SettingsDecideTabsOrderAndIndices)
{
    // Every tab shown, with its own index.
    const QJsonObject everyTab { { "codeLogin", QJsonObject { { "show", true }, { "index", 1 } } },
        { "upanLogin", QJsonObject { { "show", true }, { "index", 2 } } },
        { "organizationLogin", QJsonObject { { "show", true }, { "index", 3 } } } };
    struct Case
    {
        const char *name;
        QVariantMap settings;
        QStringList hosts;
        QStringList row;
        int defaults;
    };
    // Names read "tabButton_<caption>_<index>". The separate flags give the organisation tab index
    // 4, while tabSetting gives it index 3. A tabSetting with no members overrides the flags and
    // leaves only the account tab. A shown tab without an index takes 0 and comes before the
    // account tab. With the appname set, the trial tab replaces the account tab and the code flag
    // is ignored. Host captions start at index 2 after a lone default tab.
    const Case cases[] = {
        { "none", {}, {}, { "tabButton_Account_0" }, 1 },
        { "all flags", { { "showCodeLogin", true }, { "showUpanAutoLogin", true }, { "showOrganizationLogin", true } },
            {}, { "tabButton_Account_0", "tabButton_Code_1", "tabButton_UDisk_2", "tabButton_Org_4" }, 4 },
        { "tabSetting without members", { { "showCodeLogin", true }, { "tabSetting", QJsonObject() } }, {},
            { "tabButton_Account_0" }, 1 },
        { "tabSetting with members", { { "tabSetting", everyTab } }, {},
            { "tabButton_Account_0", "tabButton_Code_1", "tabButton_UDisk_2", "tabButton_Org_3" }, 4 },
        { "show without index", { { "tabSetting", QJsonObject { { "codeLogin", QJsonObject { { "show", true } } } } } },
            {}, { "tabButton_Code_0", "tabButton_Account_0" }, 2 },
        { "Ruvelle", { { "appname", "Ruvelle" }, { "showCodeLogin", true } }, { "Class", "Library" },
            { "tabButton_Trial_0", "tabButton_Class_2", "tabButton_Library_3" }, 1 },
        { "host captions", {}, { "Class", "Library" },
            { "tabButton_Account_0", "tabButton_Class_2", "tabButton_Library_3" }, 1 },
    };
    for (const Case &c : cases) {
        build(c.settings, c.hosts);
        EXPECT_EQ(row(), c.row) << c.name;
        EXPECT_EQ(bar->tabCount("default"), c.defaults) << c.name;
        EXPECT_EQ(bar->tabCount("custom"), c.hosts.size()) << c.name;
        EXPECT_EQ(bar->tabCount("other"), 0) << c.name;
        // The tabs share 368 px evenly with integer division: four tabs are 92 px wide and three
        // are 122 px.
        const int width = 368 / c.row.size();
        EXPECT_EQ(tab(c.row.first())->width(), width) << c.name;
    }
}

// sigLoginSheet carries the tab's index and object name. It is sent only when the choice changes,
// so clicking the lit tab sends nothing.
TEST_F(RightPageTitleTest, AClickChoosesATabOnce)
{
    build({ { "showCodeLogin", true }, { "showUpanAutoLogin", true }, { "showOrganizationLogin", true } }, { "Class" });
    QSignalSpy chosen(bar.get(), SIGNAL(sigLoginSheet(int, QString)));
    tab("tabButton_Account_0")->click();
    EXPECT_EQ(chosen.count(), 0) << "the current tab";

    tab("tabButton_Org_4")->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 4);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QString("tabButton_Org_4"));
    EXPECT_TRUE(lit(tab("tabButton_Org_4")));
    EXPECT_FALSE(lit(tab("tabButton_Account_0")));
    tab("tabButton_Org_4")->click();
    EXPECT_EQ(chosen.count(), 1);

    // The host's tab follows the four default tabs at index 5.
    tab("tabButton_Class_5")->click();
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 5);

    // A page report moves the light back to the account tab without a click.
    emit bar->sigChangeParams("contentIndex", "0");
    EXPECT_TRUE(lit(tab("tabButton_Account_0")));
    EXPECT_FALSE(lit(tab("tabButton_Class_5")));
}

TEST_F(RightPageTitleTest, CaptionsWithUnderscoresAreNotClickable)
{
    // With no translator, captions are the raw keys, and their "_" makes both the built-in tab and
    // the host tab refuse clicks.
    QCoreApplication::removeTranslator(&texts); // untranslated keys hold "_"
    build({ { "showCodeLogin", true } }, { "my_class" });
    QSignalSpy chosen(bar.get(), SIGNAL(sigLoginSheet(int, QString)));
    tab("tabButton_ID_CODE_LOGIN_1")->click();
    tab("tabButton_my_class_3")->click();
    EXPECT_EQ(chosen.count(), 0);
}

// The tab row shows for pages 0, 1, 6, 8, 11 and an empty page text, and hides for every other
// page tried, -1 included.
TEST_F(RightPageTitleTest, PageReportsShowOrHideTheRow)
{
    build({ { "showCodeLogin", true } });
    struct Case
    {
        const char *page;
        bool shown;
    };
    for (const Case &c :
        { Case { "0", true }, Case { "1", true }, Case { "6", true }, Case { "8", true }, Case { "11", true },
            Case { "", true }, Case { "2", false }, Case { "3", false }, Case { "4", false }, Case { "5", false },
            Case { "7", false }, Case { "9", false }, Case { "10", false }, Case { "-1", false } }) {
        emit bar->sigChangeParams("contentIndex", c.page);
        EXPECT_EQ(tabRow()->isVisible(), c.shown) << "page " << c.page;
    }
    // A report of another type leaves the row as the last case left it, hidden after "-1".
    emit bar->sigChangeParams("other", "0");
    EXPECT_FALSE(tabRow()->isVisible()) << "other types are ignored";
}

// A bare bar with no page report yet: its one tab's underline is hidden until the first "0" report
// lights the tab.
TEST_F(RightPageTitleTest, ASingleTabShowsItsUnderlineOnlyOnceItIsLit)
{
    bar = std::make_unique<KsCommonLoginRightPageTitle>(1.0, QStringList());
    bar->setFixedSize(500, 72);
    bar->initWidget({ { "color", "#1e90ff" } });
    bar->show();
    QWidget *tabWidget = tab("tabButton_Account_0")->parentWidget();
    QWidget *underline = nullptr;
    // The underline is taken to be the tab widget's only direct child that is not a button.
    for (QWidget *child : tabWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton *>(child))
            underline = child;
    ASSERT_NE(underline, nullptr);
    EXPECT_FALSE(underline->isVisible());
    emit bar->sigChangeParams("contentIndex", "0");
    EXPECT_TRUE(underline->isVisible());
}

// At each scale the close button is sized from 42 by 34 px through KsLoginWidgetStyle::px, and a
// click emits sigCloseWindow(true) once.
TEST_F(RightPageTitleTest, CloseButtonAsksToCloseAndPicturesAreKept)
{
    for (double scale : { 0.8, 1.0, 2.0 }) {
        build({ { "showCodeLogin", true }, { "showUpanAutoLogin", true } }, { "Class" }, scale);
        QSignalSpy close(bar.get(), SIGNAL(sigCloseWindow(bool)));
        QPushButton *button = bar->findChild<QPushButton *>("loginCloseBtn");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(KsLoginWidgetStyle::px(42, scale), KsLoginWidgetStyle::px(34, scale)));
        button->click();
        ASSERT_EQ(close.count(), 1);
        EXPECT_TRUE(close.at(0).at(0).toBool());
        keepScreenshot(bar.get(), "bar", scale);
    }
}

} // namespace
