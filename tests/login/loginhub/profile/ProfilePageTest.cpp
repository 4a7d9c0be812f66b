/*
 * Drives KsRegisterMoreInfoPage through the recording dialog and checks the requests it sends and
 * the errors it shows. Each test gets a 500 by 512 page made as the dialog's child, connected
 * without the contact wires and initialised from the fixture's settings. It then emits the
 * dialog's answers and reads the boxes, labels and recorded calls. Saving is a chain: the click
 * sends the first save request, its success sends the second, and the second's answer hands the
 * profile on and closes. The school box may hold a picked row, a checked created school or typed
 * text, and only the first two are expected to reach the second request.
 */
#include "ProfileFixture.h"

#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsRegisterMoreInfoPage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class ProfilePage : public ProfileFixture
{
protected:
    // The dialog is shown, the page connected, and only then initWidget runs, so any request made
    // during initialisation is recorded. m_form must be set before the finders are used.
    void SetUp() override
    {
        ProfileFixture::SetUp();
        // Parented to m_dialog, a fixture member, so it is deleted with the dialog.
        m_page = new KsRegisterMoreInfoPage(1.0, &m_dialog);
        m_page->setFixedSize(500, 512);
        m_form = m_page;
        m_dialog.connectForm(m_page, false);
        m_page->initWidget(m_settings);
        m_page->show();
    }

    QString profileError() const { return label("profileErrorLabel")->text(); }
    QString createError() const { return label("createErrorLabel")->text(); }
    // The province box is visible only while the create-school view is shown, so it stands for
    // that view.
    bool createViewShown() const { return box("provinceComboBox")->isVisible(); }

    // Subjects, grades, a name and the school row "North School" (n1) picked after a search.
    void fillWithPickedSchool()
    {
        answerSubjects();
        answerGrades({ "G1", "G2" });
        typeName(QStringLiteral("Ann"));
        box("schoolComboBox")->setEditText(QStringLiteral("North"));
        pressBox("schoolComboBox");
        answerSchools({ { "North School", "n1" }, { "North Lake", "n2" } });
        // Row 0 is "North School" with id n1. The no-school row is at index 2.
        pickSchoolRow(0);
    }

    // On the create-school view with provinces (10, 11), cities (20) and areas (30) chosen.
    void chooseRegions()
    {
        // The last row is the no-school row, which opens the create view and asks for provinces.
        pickSchoolRow(schoolList()->count() - 1);
        answerRegions("province", { { "10", "P1" }, { "11", "P2" } });
        // Each press on a lower box asks for the children of the region chosen above. The answers
        // leave 10, 20 and 30 chosen, and area 30 is what later requests carry.
        pressBox("cityComboBox");
        answerRegions("city", { { "20", "C1" } });
        pressBox("areaComboBox");
        answerRegions("area", { { "30", "A1" } });
    }

    QVariantMap m_settings = settings();
    KsRegisterMoreInfoPage *m_page = nullptr;
};

// One request per subject shown: the list's filling asks nothing for the subjects it passes.
TEST_F(ProfilePage, GradesAreAskedOnceForTheSubjectTheListEndsOn)
{
    // Physics is the second subject, so its id s2 is the only grade request expected, even though
    // s1 comes first in the list.
    m_settings["subjectName"] = "Physics";
    m_settings["gradeName"] = "G2";
    m_page->initWidget(m_settings);
    answerSubjects();
    QStringList asked;
    for (const auto &call : m_dialog.callsTo("sltGetGrades"))
        asked << call.args.value(0).toString();
    EXPECT_EQ(asked, QStringList({ "s2" }));
    answerGrades({ "G1", "G2", "G3" });
    // The settings' gradeName G2 becomes current once the grades arrive.
    EXPECT_EQ(box("gradeComboBox")->currentText(), "G2");

    // A second list in the same showing replaces the first, and asks nothing new.
    answerSubjects();
    // Two, not four: the second list replaces the first.
    EXPECT_EQ(box("subjectComboBox")->count(), 2);
    EXPECT_EQ(box("subjectComboBox")->currentText(), "Physics");
    EXPECT_EQ(m_dialog.callsTo("sltGetGrades").size(), 1);
    EXPECT_EQ(box("gradeComboBox")->currentText(), "G2");
}

TEST_F(ProfilePage, SearchSkipsEmptyAndUnchangedTextsAndOnePressAfterAPick)
{
    KsComboBox *school = box("schoolComboBox");
    pressBox("schoolComboBox");
    // With empty text, pressing the box sends no request.
    EXPECT_TRUE(m_dialog.callsTo("sltFindSchoolInfo").isEmpty()) << "empty text searched";

    school->setEditText("North");
    pressBox("schoolComboBox");
    ASSERT_EQ(m_dialog.callsTo("sltFindSchoolInfo").size(), 1);
    // The arguments follow sltFindSchoolInfo: cityName and districtName empty, keyword "North",
    // limit 40, currentpage 1.
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").at(0).args, QVariantList({ "", "", "North", 40, 1 }));
    pressBox("schoolComboBox");
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").size(), 1) << "the same text searched twice";

    answerSchools({ { "North School", "n1" } });
    EXPECT_EQ(schoolList()->count(), 2);
    // The answer alone leaves the typed text. Only the pick replaces it, with the school's full
    // name.
    EXPECT_EQ(school->currentText(), "North");
    pickSchoolRow(0);
    EXPECT_EQ(school->currentText(), "North School");

    school->setEditText("South");
    pressBox("schoolComboBox");
    // After a pick, the first press sends nothing even with new text. The second press searches
    // "South".
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").size(), 1) << "the first press after a pick searched";
    pressBox("schoolComboBox");
    ASSERT_EQ(m_dialog.callsTo("sltFindSchoolInfo").size(), 2);
    EXPECT_EQ(m_dialog.callsTo("sltFindSchoolInfo").at(1).args.value(2), "South");
}

TEST_F(ProfilePage, SavingAPickedSchoolRunsBothRequestsThenHandsTheProfileOnAndCloses)
{
    fillWithPickedSchool();
    clickSave();
    ASSERT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeTwo").size(), 1);
    // In slot order: uid, realname, subject, grade, subjectid, gradeid, usertype, issign. gradeid
    // goes out as the text needObtainAgain.
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeTwo").at(0).args,
        QVariantList({ "u1", "Ann", "Maths", "G1", "s1", "needObtainAgain", "1", "false" }));
    // Only a successful first answer sends the second request.
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    ASSERT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").size(), 1);
    // uid, usertype, schoolid, schoolname, areaid: a picked row sends its id n1 and an empty area.
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").at(0).args,
        QVariantList({ "u1", "1", "n1", "North School", "" }));

    // Cleared so the calls caused by the second answer make up the whole list, checked in order.
    m_dialog.clear();
    emit m_dialog.sglMoreInfoMakeThree(true, "saved");
    ASSERT_EQ(m_dialog.calls.size(), 2);
    EXPECT_EQ(m_dialog.calls.at(0).slot, "sltGoToLoginSelf");
    const QVariantMap moreInfo { { "subject", "Maths" }, { "grade", "G1" }, { "realname", "Ann" } };
    // moreInfo holds subject, grade and real name. The hand-on comes before sltCloseWindow(false).
    EXPECT_EQ(m_dialog.calls.at(0).args, QVariantList({ true, "saved", moreInfo }));
    EXPECT_EQ(m_dialog.calls.at(1).slot, "sltCloseWindow");
    EXPECT_EQ(m_dialog.calls.at(1).args, QVariantList({ false }));
}

TEST_F(ProfilePage, ASchoolThatIsNoLongerThePickedRowStopsAfterTheFirstRequest)
{
    fillWithPickedSchool();
    // "North Schoo" differs from the picked name by one letter, so the pick no longer matches and
    // the second request is held back.
    box("schoolComboBox")->setEditText("North Schoo");
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    EXPECT_TRUE(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").isEmpty());
    EXPECT_EQ(profileError(), QObject::tr("ID_SCHOOL_UNEXIST"));

    // Searching another text forgets the pick: its id must not go out with the new text.
    pressBox("schoolComboBox"); // the press after the pick searches nothing
    box("schoolComboBox")->setEditText("Lake");
    // The second search, with "Lake". The earlier pick is dropped, so the next save is checked
    // again and refused.
    pressBox("schoolComboBox");
    ASSERT_EQ(m_dialog.callsTo("sltFindSchoolInfo").size(), 2);
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    EXPECT_TRUE(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").isEmpty());
    EXPECT_EQ(profileError(), QObject::tr("ID_SCHOOL_UNEXIST"));

    // A failed first answer shows the server's text as it came. PlainText keeps its tags from
    // being rendered.
    emit m_dialog.sglMoreInfoMakeTwo(false, "refused <b>by</b> server");
    EXPECT_EQ(profileError(), "refused <b>by</b> server");
    EXPECT_EQ(label("profileErrorLabel")->textFormat(), Qt::PlainText);
}

TEST_F(ProfilePage, InputChecksInOrder)
{
    struct Case
    {
        QString name;
        bool subjects;
        QString school;
        QString expected;
    };
    // Each case fails one check and passes the earlier ones. The name must be 1 to 10 characters:
    // empty and 11 letters fail, 10 letters pass, and three spaces pass. Then come the subject and
    // the school text, and the grade check is tried last below.
    const Case cases[] = {
        { "", true, "S", QObject::tr("ID_REALNAME_LEN") },
        { "ABCDEFGHIJK", true, "S", QObject::tr("ID_REALNAME_LEN") },
        { "ABCDEFGHIJ", false, "S", QObject::tr("ID_SELECT_SUBJECT") },
        { "   ", false, "S", QObject::tr("ID_SELECT_SUBJECT") },
        { "Ann", true, "", QObject::tr("ID_INPUT_SCHOOLNAME") },
    };
    for (const Case &c : cases) {
        // Re-initialising between cases resets the controls, so no choice carries over.
        m_page->initWidget(m_settings);
        if (c.subjects) {
            answerSubjects();
            answerGrades({ "G1" });
        }
        typeName(c.name);
        box("schoolComboBox")->setEditText(c.school);
        clickSave();
        EXPECT_EQ(profileError(), c.expected) << c.name.toStdString();
    }
    m_page->initWidget(m_settings);
    // Subjects but no grades, so only the grade check is left to fail, and no save request goes
    // out.
    answerSubjects();
    typeName("Ann");
    box("schoolComboBox")->setEditText("S");
    clickSave();
    EXPECT_EQ(profileError(), QObject::tr("ID_CHOOSE_GRADE"));
    EXPECT_TRUE(m_dialog.callsTo("sltSaveMoreUserInfoMakeTwo").isEmpty());
}

TEST_F(ProfilePage, TheNoSchoolRowOpensTheCreateViewAndRegionsCascade)
{
    fillWithPickedSchool();
    // Cleared so only the region requests of chooseRegions are counted.
    m_dialog.clear();
    chooseRegions();
    EXPECT_TRUE(createViewShown());
    EXPECT_FALSE(box("subjectComboBox")->isVisible());
    QList<QVariantList> asked;
    for (const auto &call : m_dialog.callsTo("sltGetCityInfo"))
        asked << call.args;
    // Each request is (pid, level): children of 0 at level 1, of province 10 at level 2, of city
    // 20 at level 3.
    EXPECT_EQ(asked, QList<QVariantList>({ { 0, 1 }, { 10, 2 }, { 20, 3 } }));
    EXPECT_EQ(box("areaComboBox")->currentText(), "A1");

    // An empty answer changes nothing.
    answerRegions("city", {});
    // The city box keeps its one row, C1.
    EXPECT_EQ(box("cityComboBox")->count(), 1);

    // Pressing the province box again empties the city and area boxes before the answer.
    pressBox("provinceComboBox");
    // Both lower levels are emptied at once, before any answer arrives.
    EXPECT_EQ(box("cityComboBox")->count(), 0);
    EXPECT_EQ(box("areaComboBox")->count(), 0);
    pressBox("areaComboBox");
    // With no city chosen, the area press shows the city error and asks nothing.
    EXPECT_EQ(createError(), QObject::tr("ID_CHOOSE_CITY"));
    box("provinceComboBox")->clear();
    pressBox("cityComboBox");
    EXPECT_EQ(createError(), QObject::tr("ID_CHOOSE_PROVINCE"));
    // Four means the three requests of chooseRegions plus the province press; the two refused
    // presses added none.
    EXPECT_EQ(m_dialog.callsTo("sltGetCityInfo").size(), 4) << "a request without its parent region";
}

TEST_F(ProfilePage, AProposedSchoolGoesOutWithItsRegionOnlyWhileTheBoxHoldsIt)
{
    fillWithPickedSchool();
    chooseRegions();
    // Index 1 is the create view's name edit; index 0 is the real-name field.
    auto *nameEdit = m_page->findChildren<KsLineEdit *>(QStringLiteral("lineEdit")).value(1);
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText("New School");
    m_page->findChild<QPushButton *>("createSchoolBtn")->click();
    ASSERT_EQ(m_dialog.callsTo("sltCreateSchoolInfo").size(), 1);
    // The area id 30 as an int, and the name as typed.
    EXPECT_EQ(m_dialog.callsTo("sltCreateSchoolInfo").at(0).args, QVariantList({ 30, "New School" }));
    // true means the school already exists: the view stays and shows the tip.
    emit m_dialog.sglContainSchoolInfo(true);
    EXPECT_EQ(createError(), QObject::tr("ID_CREATE_SCHOOL_TIP"));
    EXPECT_TRUE(createViewShown());

    // false closes the view and puts the new name in the school box.
    emit m_dialog.sglContainSchoolInfo(false);
    EXPECT_FALSE(createViewShown());
    EXPECT_EQ(box("schoolComboBox")->currentText(), "New School");
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    ASSERT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").size(), 1);
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").at(0).args,
        QVariantList({ "u1", "1", "", "New School", "30" }));

    // A typed name after the back button is not the checked one: it takes the check.
    box("schoolComboBox")->setEditText("Typed School");
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    // Still one: the typed text sent no second request.
    EXPECT_EQ(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").size(), 1);
    EXPECT_EQ(profileError(), QObject::tr("ID_SCHOOL_UNEXIST"));
}

TEST_F(ProfilePage, BackAfterRegionsDoesNotSendATypedSchoolUnchecked)
{
    fillWithPickedSchool();
    chooseRegions();
    m_page->findChild<QPushButton *>("backBtn")->click();
    EXPECT_FALSE(createViewShown());
    // Back empties the school box rather than restoring the earlier pick.
    EXPECT_TRUE(box("schoolComboBox")->currentText().isEmpty());
    box("schoolComboBox")->setEditText("Typed School");
    clickSave();
    emit m_dialog.sglMoreInfoMakeTwo(true, "ok");
    // Text typed after back was never checked, so the second request is withheld.
    EXPECT_TRUE(m_dialog.callsTo("sltSaveMoreUserInfoMakeThree").isEmpty());
    EXPECT_EQ(profileError(), QObject::tr("ID_SCHOOL_UNEXIST"));
}

TEST_F(ProfilePage, NetworkFailureGoesToTheProfileLabelOnEitherView)
{
    answerSubjects();
    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    // An empty answer leaves only the no-school row, so row 0 opens the create view.
    answerSchools({});
    pickSchoolRow(0);
    ASSERT_TRUE(createViewShown());
    emit m_dialog.sglHttpNetError(false, "x");
    // The network error goes to the profile label even while the create view is shown; the create
    // label stays empty.
    EXPECT_EQ(profileError(), QObject::tr("ID_NetWork_Connect_Error"));
    EXPECT_TRUE(createError().isEmpty());
}

TEST_F(ProfilePage, EnterAndReturnSaveOnEitherView)
{
    // Key clicks go to the active window, so the dialog must be active first.
    m_dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        label("profileErrorLabel")->clear();
        QTest::keyClick(&m_dialog, key);
        // Either key runs the save checks, and the first to fail, with no name typed, is the name
        // length.
        EXPECT_EQ(profileError(), QObject::tr("ID_REALNAME_LEN")) << key;
    }
    box("schoolComboBox")->setEditText("North");
    pressBox("schoolComboBox");
    answerSchools({});
    box("schoolComboBox")->hidePopup();
    pickSchoolRow(0);
    ASSERT_TRUE(createViewShown());
    label("profileErrorLabel")->clear();
    // Return still saves while the create view is shown.
    QTest::keyClick(&m_dialog, Qt::Key_Return);
    EXPECT_EQ(profileError(), QObject::tr("ID_REALNAME_LEN"));
}

TEST_F(ProfilePage, ASecondShowingResetsTheControlsInsteadOfStackingViews)
{
    fillWithPickedSchool();
    // Counts are taken after a full fill. A second initWidget must add no boxes and no other
    // widgets.
    const int boxes = m_page->findChildren<KsComboBox *>().size();
    const int views = m_page->findChildren<QWidget *>().size();
    m_settings["subjectName"] = "Physics";
    m_page->initWidget(m_settings);
    EXPECT_EQ(m_page->findChildren<KsComboBox *>().size(), boxes);
    EXPECT_LE(m_page->findChildren<QWidget *>().size(), views);
    EXPECT_TRUE(m_page->findChild<KsLineEdit *>("lineEdit")->text().isEmpty());
    // Subjects stay empty until the next answer, which then picks Physics from the new settings.
    EXPECT_EQ(box("subjectComboBox")->count(), 0);
    EXPECT_TRUE(box("schoolComboBox")->currentText().isEmpty());
    m_dialog.clear();
    answerSubjects();
    EXPECT_EQ(box("subjectComboBox")->currentText(), "Physics");
}

} // namespace
