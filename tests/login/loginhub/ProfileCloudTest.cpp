// The profile form after login, end to end: the plug-in's real dialog logs in against the fake
// cloud's demo account, shows the form, and the form's requests are answered by the fake cloud.
// Widgets are found by object and class names: the plug-in's classes live in its own library.
#include "LoginhubPluginFixture.h"

#include "FakeDemoAccount.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

// Successful login for uid 10001 with empty subject, grade and school fields. That leaves the
// profile form for the user to fill in.
const char *const kLoginReply = R"({"success":true,"message":"ok","data":{"uid":"10001","username":"demo",
    "mobile":"13800000000","token":"demo-token-10001","subject":"","grade":"","defaultSchoolName":""}})";

// Where the screenshots go: ctest's working folder keeps them after the run.
void keepScreenshot(QWidget *widget, const QString &name)
{
    // The path is relative to the current working folder. If saving fails, the test reports which
    // screenshot it was.
    QDir().mkpath(QStringLiteral("artefacts"));
    EXPECT_TRUE(widget->grab().save(QStringLiteral("artefacts/") + name + QStringLiteral(".png")))
        << name.toStdString();
}

} // namespace

// Adds the demo account to the fake cloud's router, fixes the login reply and installs the Chinese
// translation. The translation is removed again before the base fixture tears down.
class ProfileCloudTest : public LoginhubPluginFixture
{
protected:
    void SetUp() override
    {
        LoginhubPluginFixture::SetUp();
        fakecloud::DemoAccount account;
        // "demo:secret" gives the user name and password that logInToForm sends later.
        ASSERT_TRUE(fakecloud::parseDemoAccount("demo:secret", account));
        fakecloud::installDemoAccount(m_cloud->router(), account);
        // The demo login names the user; this reply leaves the profile to the form.
        m_cloud->setReply("POST", "/api/userstep/login", 200, kLoginReply);
        // The dialog's texts, for readable screenshots.
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
        QCoreApplication::installTranslator(&m_texts);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_texts);
        LoginhubPluginFixture::TearDown();
    }

    // Opens the dialog with the form after login and logs in; returns the form shown as page 5.
    QWidget *logInToForm(const char *appName, const char *formClass)
    {
        auto settings = baseSettings();
        // Asks for the profile form after login. The app name picks which form class appears:
        // TavoZeb shows KsRegisterMoreInfoPage and Stremora shows KsRegisterMoreInfoWidget in the
        // tests below.
        settings.insert("inputMoreInfoAfterLogin", true);
        settings.insert("appname", appName);
        settings.insert("language", "en_US");
        // Every failing step returns null, so the caller's ASSERT can print which pages are shown.
        if (!openWindow(settings))
            return nullptr;
        QWidget *loginPage = findChildOfClass(m_dialog, "KsCommonLoginPage");
        if (!loginPage)
            return nullptr;
        // Emits the login page's own signal with the demo credentials, mode 0 and false, instead
        // of typing into its fields.
        QMetaObject::invokeMethod(loginPage, "sigLoginProcess", Q_ARG(QString, "demo"), Q_ARG(QString, "secret"),
            Q_ARG(int, 0), Q_ARG(bool, false));
        // Waits until the form is the only page that is not hidden.
        if (!QTest::qWaitFor([&] { return shownPages(m_dialog) == QStringList { formClass }; }, 5000))
            return nullptr;
        return findChildOfClass(m_dialog, formClass);
    }

    static QComboBox *box(QWidget *form, const char *name)
    {
        return form->findChild<QComboBox *>(QString::fromLatin1(name));
    }
    static QListWidget *schoolRows(QWidget *form)
    {
        // The school box's popup is expected to be a QListWidget. qobject_cast gives null if it is
        // not.
        return qobject_cast<QListWidget *>(box(form, "schoolComboBox")->view());
    }
    // Presses the school box's search picture with text in it and waits for the answer's rows.
    static bool searchSchools(QWidget *form, const QString &text, int rows)
    {
        box(form, "schoolComboBox")->setEditText(text);
        // Emitting the box's sigMouseClick with an empty string stands for pressing its search
        // picture. The row count being waited for includes the no-school row.
        QMetaObject::invokeMethod(box(form, "schoolComboBox"), "sigMouseClick", Q_ARG(QString, QString()));
        return QTest::qWaitFor([&] { return schoolRows(form)->count() == rows; }, 5000);
    }
    // A left click on a row of the school list, as the user picks it.
    static void pickRow(QWidget *form, int row)
    {
        QListWidget *list = schoolRows(form);
        QWidget *item = list->itemWidget(list->item(row));
        // ASSERT inside a void helper only returns from the helper. The calling test carries on
        // unless it checks for a failure itself.
        ASSERT_NE(item, nullptr) << "row " << row;
        // The click goes to the row widget's first direct child, not to the row widget itself.
        QWidget *body = item->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
        ASSERT_NE(body, nullptr);
        QTest::mouseClick(body, Qt::LeftButton);
    }
    // Lists the two save requests in the order the fake cloud received them, so the test can check
    // their order.
    std::vector<std::string> savePaths() const
    {
        std::vector<std::string> paths;
        for (const auto &request : m_cloud->requests()) {
            if (request.path == "/api/userstep/maketwo" || request.path == "/api/userstep/makethree")
                paths.push_back(request.path);
        }
        return paths;
    }

    // This member must live as long as it stays installed, which is until TearDown removes it.
    QTranslator m_texts;
};

TEST_F(ProfileCloudTest, SavedProfileGoesOutInTwoStepsAndReachesTheStore)
{
    QWidget *form = logInToForm("TavoZeb", "KsRegisterMoreInfoPage");
    ASSERT_NE(form, nullptr) << shownPages(m_dialog).join(',').toStdString();
    // Attached before saving, to catch the record the dialog hands over once both steps succeed.
    QSignalSpy handedOver(m_dialog, SIGNAL(siggoToCommonLogin(QString, QJsonObject)));

    // Subjects and the first subject's grades come from the fake cloud.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box(form, "gradeComboBox")->count() == 2; }, 5000));
    EXPECT_EQ(box(form, "subjectComboBox")->currentText(), "Maths");
    box(form, "gradeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(box(form, "gradeComboBox")->currentText(), "Grade 8");
    form->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Ann Lee"));

    // The subject was shown once: its grades were asked for once.
    QTest::qWait(200);
    EXPECT_EQ(requestsTo(*m_cloud, "/api/res/classBySubjectid").size(), 1u);
    // Late answers never undo the user's choice: one repeating the list shown, one for a subject
    // no longer selected.
    const auto lateAnswer = [&](const char *subjectId, QStringList names) {
        QVariantList grades;
        for (const QString &name : names)
            grades << QVariantMap { { "techName", name }, { "subjectId", QString::fromLatin1(subjectId) } };
        ASSERT_TRUE(QMetaObject::invokeMethod(m_dialog, "sglGetGrades", Q_ARG(QVariantList, grades)));
        QCoreApplication::processEvents();
    };
    // Subject "1" is the one shown, as the saved subjectid below confirms.
    lateAnswer("1", { "Grade 7", "Grade 8" });
    EXPECT_EQ(box(form, "gradeComboBox")->currentText(), "Grade 8") << "a repeated list reset the choice";
    lateAnswer("2", { "Year 1" });
    EXPECT_EQ(box(form, "gradeComboBox")->currentText(), "Grade 8") << "another subject's list replaced the grades";
    EXPECT_EQ(box(form, "gradeComboBox")->count(), 2);

    // "North" finds one school; the no-school row follows it.
    ASSERT_TRUE(searchSchools(form, QStringLiteral("North"), 2));
    const auto searches = requestsTo(*m_cloud, "/api/group/searchSchoolByCity");
    ASSERT_FALSE(searches.empty());
    // authOk shows that the request carried the login's credentials.
    EXPECT_TRUE(searches.back().authOk);
    EXPECT_EQ(searches.back().field("keyword"), "North");
    // Row 0 is the school that was found. The no-school row comes after it.
    pickRow(form, 0);
    EXPECT_EQ(box(form, "schoolComboBox")->currentText(), "Demo North School");
    keepScreenshot(form, QStringLiteral("profile-page"));

    // Saving sends maketwo and then makethree. After that the store gets sltgoToCommonLogin with
    // "PantouraLoginSelf".
    form->findChild<QPushButton *>(QStringLiteral("nextBtn"))->click();
    ASSERT_TRUE(waitForStoreCall("sltgoToCommonLogin(PantouraLoginSelf)"));
    EXPECT_EQ(savePaths(), (std::vector<std::string> { "/api/userstep/maketwo", "/api/userstep/makethree" }));
    const auto two = requestsTo(*m_cloud, "/api/userstep/maketwo");
    ASSERT_EQ(two.size(), 1u);
    EXPECT_TRUE(two[0].authOk);
    EXPECT_EQ(two[0].field("uid"), "10001");
    EXPECT_EQ(two[0].field("realname"), "Ann Lee");
    EXPECT_EQ(two[0].field("subjectid"), "1");
    EXPECT_EQ(two[0].field("gradeid"), "81");
    const auto three = requestsTo(*m_cloud, "/api/userstep/makethree");
    ASSERT_EQ(three.size(), 1u);
    EXPECT_TRUE(three[0].authOk);
    EXPECT_EQ(three[0].field("schoolid"), "501");
    // An areaid may be sent, but it must not be empty.
    EXPECT_FALSE(three[0].has("areaid") && three[0].field("areaid").empty());

    ASSERT_EQ(handedOver.count(), 1);
    // The second signal argument is the record: the form's choices as names, plus the uid.
    const QJsonObject record = handedOver.first().at(1).toJsonObject();
    EXPECT_EQ(record.value("uid"), QJsonValue("10001"));
    EXPECT_EQ(record.value("realname"), QJsonValue("Ann Lee"));
    EXPECT_EQ(record.value("subject"), QJsonValue("Maths"));
    EXPECT_EQ(record.value("grade"), QJsonValue("Grade 8"));
}

TEST_F(ProfileCloudTest, NoSchoolRowOfTheWidgetShowsTheCloudsContact)
{
    QWidget *form = logInToForm("Stremora", "KsRegisterMoreInfoWidget");
    ASSERT_NE(form, nullptr) << shownPages(m_dialog).join(',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box(form, "gradeComboBox")->count() == 2; }, 5000));

    // Regions level by level: pressing a box asks for its level under the choice above it.
    const auto pressFor = [&](const char *name) {
        QMetaObject::invokeMethod(box(form, name), "sigMouseClick", Q_ARG(QString, QString()));
        return QTest::qWaitFor([&] { return box(form, name)->count() == 1; }, 5000);
    };
    ASSERT_TRUE(pressFor("provinceComboBox"));
    ASSERT_TRUE(pressFor("cityComboBox"));
    ASSERT_TRUE(pressFor("areaComboBox"));
    EXPECT_EQ(box(form, "provinceComboBox")->currentText(), "Demo Province");
    EXPECT_EQ(box(form, "cityComboBox")->currentText(), "Demo City");
    EXPECT_EQ(box(form, "areaComboBox")->currentText(), "Demo District");
    QStringList asked;
    for (const auto &request : requestsTo(*m_cloud, "/api/group/citys"))
        asked << QString::fromStdString(request.field("level") + ":" + request.field("pid"));
    // Each request is written as "level:pid". Level 1 uses pid 0, and each lower level uses the id
    // of the choice above it.
    EXPECT_EQ(asked, QStringList({ "1:0", "2:11", "3:21" }));

    // Three rows for "Demo": the found results followed by the no-school row. That is why row 2,
    // the last one, is picked below.
    ASSERT_TRUE(searchSchools(form, QStringLiteral("Demo"), 3));
    const auto searches = requestsTo(*m_cloud, "/api/group/searchSchoolByCity");
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().field("keyword"), "Demo");
    // The school search carries the chosen city and district names, not only the keyword.
    EXPECT_EQ(searches.back().field("cityName"), "Demo City");
    EXPECT_EQ(searches.back().field("districtName"), "Demo District");
    keepScreenshot(form, QStringLiteral("profile-widget"));

    pickRow(form, 2);
    QWidget *popup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (popup = findChildOfClass(form, "KsRegisterSchoolConnectionWidget")) != nullptr; }, 5000));
    // The contact details may be shown in edits or in labels. The wait ends once the name, the
    // phone number and the account all appear.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QStringList texts;
            for (auto *edit : popup->findChildren<QLineEdit *>())
                texts << edit->text();
            for (auto *label : popup->findChildren<QLabel *>())
                texts << label->text();
            const QString all = texts.join('\n');
            return all.contains("Demo Admin") && all.contains("13900000000") && all.contains("demo_admin");
        },
        5000));
    EXPECT_EQ(requestsTo(*m_cloud, "/api/contacter/admindetail").size(), 1u);
    keepScreenshot(popup, QStringLiteral("profile-contact"));
}

TEST_F(ProfileCloudTest, NoSchoolRowOfThePageOpensTheCreateSchoolViewWithTheCloudsProvinces)
{
    QWidget *form = logInToForm("TavoZeb", "KsRegisterMoreInfoPage");
    ASSERT_NE(form, nullptr) << shownPages(m_dialog).join(',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box(form, "gradeComboBox")->count() == 2; }, 5000));
    // "Nowhere" finds no school, so the single row is the no-school row. Picking it opens the
    // create-school view, which asks for the top-level regions once.
    ASSERT_TRUE(searchSchools(form, QStringLiteral("Nowhere"), 1));
    pickRow(form, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box(form, "provinceComboBox")->count() == 1; }, 5000));
    EXPECT_TRUE(box(form, "provinceComboBox")->isVisible());
    EXPECT_EQ(box(form, "provinceComboBox")->currentText(), "Demo Province");
    const auto asked = requestsTo(*m_cloud, "/api/group/citys");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("level"), "1");
    EXPECT_EQ(asked[0].field("pid"), "0");
    keepScreenshot(form, QStringLiteral("profile-create-school"));
}
