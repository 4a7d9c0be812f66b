/*
 * Tests the more-info form, a KsRegisterMoreInfoWidget inside the fixture's dialog, which records
 * every request the form sends. Each test presses boxes and types text, feeds canned answers
 * through the fixture's answer helpers, and then checks the recorded calls and the error label.
 * The school search is the most stateful part. It needs a province, city and area first, and it
 * blocks further searches until an answer or a network error arrives. Saving takes two steps: the
 * second request goes out only after the first one succeeds.
 */
#include "ProfileFixture.h"

#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsRegisterMoreInfoWidget.h"
#include "KsRegisterSchoolConnectionWidget.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Every test starts from a fresh, shown widget whose dialog is already connected and whose
// settings have been applied.
class ProfileWidget : public ProfileFixture
{
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        // The widget is a child of the dialog, so it is destroyed along with the dialog.
        m_widget = new KsRegisterMoreInfoWidget(1.0, &m_dialog);
        m_widget->setFixedSize(500, 512);
        // No timer is left to the wall clock: the empty-text search fires at once when the
        // event loop runs, and searching is re-allowed only by an answer or an error.
        m_widget->setTimerIntervals(0, 0, 3600000);
        m_form = m_widget;
        // The form is connected before initWidget runs, so any request sent during initialisation
        // is recorded as well.
        m_dialog.connectForm(m_widget, true);
        m_widget->initWidget(m_settings);
        m_widget->show();
    }

    // Tests compare this text with tr() of a key rather than with a literal, so the check holds
    // with or without a loaded translation.
    QString error() const { return label("errorLabel")->text(); }
    // Counts the recorded sltFindSchoolInfo calls, that is, the searches that actually went out.
    int searches() const { return m_dialog.callsTo("sltFindSchoolInfo").size(); }

    // Province 10 "P1", city 20 "C1", area 30 "A1" chosen in the three boxes.
    void chooseRegions()
    {
        // Each press asks for one level and is answered at once. Later tests show the requests as
        // {0, 1}, {10, 2} and {20, 3}: each carries the parent id just chosen and the level
        // number.
        pressBox("provinceComboBox");
        answerRegions("province", { { "10", "P1" }, { "11", "P2" } });
        pressBox("cityComboBox");
        answerRegions("city", { { "20", "C1" } });
        pressBox("areaComboBox");
        answerRegions("area", { { "30", "A1" } });
    }

    // This is a copy of the fixture's settings, so a test can change one key and call initWidget
    // again.
    QVariantMap m_settings = settings();
    KsRegisterMoreInfoWidget *m_widget = nullptr;
};

// Checks the cascade of region requests, a single search per answer, and the two events that allow
// searching again.
TEST_F(ProfileWidget, RegionsCascadeAndASearchGoesOutOnceWithCityAndDistrict)
{
    chooseRegions();
    QList<QVariantList> asked;
    for (const auto &call : m_dialog.callsTo("sltGetCityInfo"))
        asked << call.args;
    EXPECT_EQ(asked, QList<QVariantList>({ { 0, 1 }, { 10, 2 }, { 20, 3 } }));

    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    ASSERT_EQ(searches(), 1);
    // The search carries the city name, the area name and the text, then 10 and 1. The empty-text
    // test expects 10000 in place of 10.
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").at(0).args, QVariantList({ "C1", "A1", "North", 10, 1 }));
    pressBox("schoolComboBox");
    // The widget is still waiting for an answer, so this press must send nothing.
    EXPECT_EQ(searches(), 1) << "a second search before the answer";

    // The empty message still produces the network error text, because the label uses the
    // translated key rather than the signal's message.
    emit m_dialog.sglHttpNetError(false, "");
    EXPECT_EQ(error(), QObject::tr("ID_NetWork_Connect_Error"));
    pressBox("schoolComboBox");
    EXPECT_EQ(searches(), 2) << "a network failure did not allow searching again";
    answerSchools({ { "North School", "n1" } });
    pressBox("schoolComboBox");
    EXPECT_EQ(searches(), 3) << "an answer did not allow searching again";
}

TEST_F(ProfileWidget, AnEmptyTextSearchesAllSchoolsOfTheAreaAfterItsDelay)
{
    // With no text typed, the press only arms the delay timer; the search goes out when the event
    // loop runs that timer.
    chooseRegions();
    pressBox("schoolComboBox");
    EXPECT_EQ(searches(), 0) << "sent before its timer";
    // qWaitFor spins the event loop, which lets the zero-length timer fire.
    EXPECT_TRUE(QTest::qWaitFor([this] { return searches() == 1; }, 5000));
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").at(0).args, QVariantList({ "C1", "A1", "", 10000, 1 }));
}

// The order of checks is shown by the errors: missing text is reported first, then a missing
// province, and neither sends a search.
TEST_F(ProfileWidget, TheSearchChecksTheRegionFirst)
{
    pressBox("schoolComboBox");
    EXPECT_EQ(error(), QObject::tr("ID_INPUT_REGION_SCHOOL"));
    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    EXPECT_EQ(error(), QObject::tr("ID_CHOOSE_PROVINCE"));
    EXPECT_EQ(searches(), 0);

    // A city or area press without its parent region sends nothing and shows nothing here.
    pressBox("cityComboBox");
    pressBox("areaComboBox");
    EXPECT_TRUE(error().isEmpty());
    EXPECT_TRUE(m_dialog.callsTo("sltGetCityInfo").isEmpty());
    // An empty province answer leaves the box empty and is not an error.
    answerRegions("province", {});
    EXPECT_EQ(box("provinceComboBox")->count(), 0);
}

// Follows the save path. MakeTwo is sent on the click, and MakeThree is sent only after MakeTwo
// succeeds. MakeThree carries the picked school's id and name and the area id "30" from
// chooseRegions.
TEST_F(ProfileWidget, SavingSendsThePickedSchoolWithTheAreaId)
{
    answerSubjects();
    answerGrades({ "G1" });
    typeName("Ann");
    chooseRegions();
    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    answerSchools({ { "North School", "n1" } });
    pickSchoolRow(0);
    clickSave();
    ASSERT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeTwo").size(), 1);
    emit m_dialog.sglMoreInfoMakeTwo(true, "");
    ASSERT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").size(), 1);
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").at(0).args,
        QVariantList({ "u1", "1", "n1", "North School", "30" }));
    // The message of the successful answer is passed on to sltGoToLoginSelf, together with the
    // subject, grade and name that were entered.
    emit m_dialog.sglMoreInfoMakeThree(true, "done");
    ASSERT_EQ(m_dialog.callsTo("sltCloseWindow").size(), 1);
    const QVariantMap moreInfo { { "subject", "Maths" }, { "grade", "G1" }, { "realname", "Ann" } };
    EXPECT_EQ(m_dialog.callsTo("sltGoToLoginSelf").value(0).args, QVariantList({ true, "done", moreInfo }));

    // A search for another text forgets the picked id.
    box("schoolComboBox")->setEditText("Lake");
    pressBox("schoolComboBox");
    // MakeTwo is sent again, but without a picked school MakeThree is not: its count stays at 1
    // and the school error is shown.
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "");
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").size(), 1);
    EXPECT_EQ(error(), QObject::tr("ID_SCHOOL_UNEXIST"));
}

// A name of 10 characters passes the name check and stops at the region check; 11 characters fails
// the length check. So the length limit is 10 and it is checked before the region.
TEST_F(ProfileWidget, InputChecksIncludeTheRegion)
{
    answerSubjects();
    answerGrades({ "G1" });
    typeName("ABCDEFGHIJ");
    clickSave();
    EXPECT_EQ(error(), QObject::tr("ID_CHOOSE_PROVINCE"));
    typeName("ABCDEFGHIJK");
    clickSave();
    EXPECT_EQ(error(), QObject::tr("ID_REALNAME_LEN"));
    EXPECT_TRUE(m_dialog.callsTo("sltSaveMoreUserInfoMakeTwo").isEmpty());
}

// An empty school answer still leaves a row 0, and picking that row opens the contact pop-up as a
// child of the widget.
TEST_F(ProfileWidget, TheNoSchoolRowOpensTheContactPopUp)
{
    chooseRegions();
    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    answerSchools({});
    pickSchoolRow(0);
    auto popups = m_widget->findChildren<KsRegisterSchoolConnectionWidget *>();
    ASSERT_EQ(popups.size(), 1);
    QPointer<KsRegisterSchoolConnectionWidget> popup = popups.first();
    EXPECT_EQ(popup->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(popup->isVisible());
    // The offset is traced from the dialog's position: x is dialog x plus 266, and y is dialog y
    // plus (554 - 269) * 0.5 = 142.5, which the cast truncates to 142.
    EXPECT_EQ(popup->x(), 266 + m_dialog.geometry().x());
    EXPECT_EQ(popup->y(), static_cast<int>((554 - 269) * 0.5 + m_dialog.geometry().y()));
    EXPECT_EQ(m_dialog.callsTo("sltQueryBrenuConnection").size(), 1);

    const QJsonObject contact { { "name", "Li" }, { "mobile", "138" }, { "weixin", "liwx" } };
    // The same contact answer is sent twice. The expected lines below hold each value twice.
    emit m_dialog.sglStremoraAdminDetailReturn(true, contact, "");
    emit m_dialog.sglStremoraAdminDetailReturn(true, contact, "");
    QStringList lines;
    for (QLabel *line : popup->findChildren<QLabel *>())
        lines << line->text();
    EXPECT_TRUE(lines.contains(QObject::tr("ID_CONNECTION") + ": Li Li")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QObject::tr("ID_PHONE") + ": 138 138"));
    EXPECT_TRUE(lines.contains(QObject::tr("ID_WEIXIN") + ": liwx liwx"));

    popup->findChild<QPushButton *>("knowButton")->click();
    // The pop-up is deleted later rather than at once, so the event loop has to run before the
    // QPointer turns null.
    EXPECT_TRUE(QTest::qWaitFor([&popup] { return popup.isNull(); }, 5000)) << "the pop-up outlived its close";
}

// Checks the save button's colours, the hidden region box, the images that follow hover and text,
// and that a second initWidget reuses the existing boxes.
TEST_F(ProfileWidget, HoverColourIsFixedAndASecondShowingDoesNotStack)
{
    auto *save = m_widget->findChild<QPushButton *>("nextBtn");
    EXPECT_TRUE(save->styleSheet().contains("#1890FF"));
    EXPECT_FALSE(save->styleSheet().contains("#22BB66"));
    EXPECT_TRUE(save->styleSheet().contains("#338877"));

    KsComboBox *region = box("regionComboBox");
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(region->isVisible()) << "the single region field is never shown";

    // Hover swaps the pictures; the school box shows the magnifier while it holds text.
    KsComboBox *subject = box("subjectComboBox");
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(subject, &enter);
    EXPECT_TRUE(subject->styleSheet().contains("down-arrow{image:url(:/login_widget/commonLogin/images/"
                                               "arrow_down_moreinfo_hover.png)"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(subject, &leave);
    EXPECT_TRUE(subject->styleSheet().contains("down-arrow{image:url(:/login_widget/commonLogin/images/"
                                               "arrow_down_moreinfo.png)"));
    box("schoolComboBox")->setEditText("North");
    EXPECT_TRUE(box("schoolComboBox")->styleSheet().contains("images/search.png"));
    // The search image appears only while the school box holds text; clearing the text removes it
    // again.
    box("schoolComboBox")->setEditText("");
    EXPECT_FALSE(box("schoolComboBox")->styleSheet().contains("images/search.png"));

    answerSubjects();
    chooseRegions();
    // The number of combo boxes is taken after the boxes have been filled, so the check below
    // shows that re-initialising creates no new boxes.
    const int boxes = m_widget->findChildren<KsComboBox *>().size();
    m_settings["realName"] = "Bo";
    m_widget->initWidget(m_settings);
    EXPECT_EQ(m_widget->findChildren<KsComboBox *>().size(), boxes);
    EXPECT_EQ(m_widget->findChild<KsLineEdit *>("lineEdit")->text(), "Bo");
    // Re-initialising empties the lists that were filled before and shows the new name from the
    // settings.
    EXPECT_EQ(box("subjectComboBox")->count(), 0);
    EXPECT_EQ(box("provinceComboBox")->count(), 0);
}

} // namespace
