/*
 * Tests the first-use guide that the window shows over itself. It is dismissed by the got-it
 * button or by finishing its pages, which writes false under Setting/RectGuideVisible and into the
 * application property. The help menu reopens it on its first page.
 */
#include "MainWidgetFixture.h"

#include "KsZebRecGuideWidget.h"
#include "TavoPaths.h"

#include <QSettings>

using GuideTest = MainWidgetFixture;

namespace {

// Reads the flag from the GBK-coded INI settings file, giving "unset" when the key is absent so a
// never-written flag is told apart from a stored false.
QString storedFlag()
{
    QSettings file(TavoPaths::settingsFile(), QSettings::IniFormat);
    file.setIniCodec("GBK");
    return file.value("Setting/RectGuideVisible", "unset").toString();
}

} // namespace

TEST_F(GuideTest, GotItAndFinishStoreTheFlagAndHide)
{
    struct Case
    {
        QStringList clicks;
        int pageBeforeLast;
    };
    // The got-it button is pressed on page 0; the finish button is reached after one next click,
    // on page 1.
    const Case cases[] = { { { "KNOWBTN" }, 0 }, { { "NEXTBTN", "FINISHBTN" }, 1 } };
    for (const Case &c : cases) {
        // Removing the settings file makes each case start with no stored flag.
        QFile::remove(TavoPaths::settingsFile());
        qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
        make();
        window->show();
        KsZebRecGuideWidget *guide = window->recGuide();
        ASSERT_NE(guide, nullptr);
        ASSERT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->currentPage(), 0);
        for (const QString &name : c.clicks) {
            if (name == c.clicks.last())
                EXPECT_EQ(guide->currentPage(), c.pageBeforeLast) << name.toStdString();
            // Nothing is stored before the final click, so even a next click leaves the key
            // absent.
            EXPECT_EQ(storedFlag(), QString("unset"));
            guide->findChild<QPushButton *>(name)->click();
        }
        EXPECT_FALSE(guide->isVisible());
        EXPECT_EQ(storedFlag(), QString("false"));
        const QVariant property = qApp->property("ID_RECT_GUIDE_VISIBLE");
        // The property must become a real bool, not text such as "false".
        EXPECT_EQ(property.type(), QVariant::Bool);
        EXPECT_FALSE(property.toBool());

        // Seen once: the window comes back without it.
        window->hide();
        window->show();
        EXPECT_FALSE(guide->isVisible());
    }
}

TEST_F(GuideTest, HelpMenuShowsTheGuideAgainFromItsFirstPage)
{
    make();
    window->show();
    // Without the property set, the window creates no guide at all until asked.
    EXPECT_EQ(window->recGuide(), nullptr);
    window->onShowGuide();
    KsZebRecGuideWidget *guide = window->recGuide();
    ASSERT_NE(guide, nullptr);
    guide->findChild<QPushButton *>("NEXTBTN")->click();
    ASSERT_EQ(guide->currentPage(), 1);
    // A second request reuses the same widget and resets it to page 0 even after it had advanced.
    window->onShowGuide();
    EXPECT_EQ(window->recGuide(), guide);
    EXPECT_EQ(guide->currentPage(), 0);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(qApp->property("ID_RECT_GUIDE_VISIBLE").toBool());
    // Centred in the window.
    EXPECT_EQ(guide->geometry().center(), window->rect().center());
}
