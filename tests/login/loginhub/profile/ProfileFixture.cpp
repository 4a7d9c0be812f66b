/*
 * Helpers for the profile form tests. SetUp shows the recording dialog. The answer methods emit
 * the dialog's signals with data built from plain names and ids. The finders and actions look up
 * children of m_form by object name. A derived fixture must set m_form and connect its form to
 * m_dialog before using any finder or action, since each of them searches m_form. Finders report a
 * missing child as a failed expectation and return the pointer anyway. The actions stop themselves
 * with ASSERT instead.
 */
#include "ProfileFixture.h"

#include "FailOnConnectWarnings.h"
#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsMoreInfoSchoolItemPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

void ProfileFixture::SetUp()
{
    // Installed before any form is connected, so a signal or slot text the form lacks becomes a
    // connect warning that fails the test.
    tavoFailOnConnectWarnings();
    // Shown before the derived SetUp adds its form as a child, so the form can report itself
    // visible once shown.
    m_dialog.show();
}

QVariantMap ProfileFixture::settings()
{
    // Empty names make the form start with nothing chosen. The uid "u1" is the first argument the
    // save requests are expected to carry.
    return { { "color", "#11AA55" }, { "hoverColor", "#22BB66" }, { "pressColor", "#338877" }, { "uid", "u1" },
        { "realName", "" }, { "subjectName", "" }, { "gradeName", "" }, { "schoolName", "" },
        { "defaultSchoolName", "" }, { "language", "en_US" } };
}

void ProfileFixture::answerSubjects()
{
    emit m_dialog.sglGetSubjects({ { "s1", "Maths" }, { "s2", "Physics" } });
    // The list carries the same two subjects under techId and techName.
    emit m_dialog.sglGetAllSubjects({ QVariantMap { { "techId", "s1" }, { "techName", "Maths" } },
        QVariantMap { { "techId", "s2" }, { "techName", "Physics" } } });
}

void ProfileFixture::answerGrades(const QStringList &names)
{
    // Grades carry only techName, in the given order. For example, {G1, G2} is expected to leave
    // G1 as the grade that goes out on save.
    QVariantList grades;
    for (const QString &name : names)
        grades.append(QVariantMap { { "techName", name } });
    emit m_dialog.sglGetGrades(grades);
}

void ProfileFixture::answerSchools(const QList<QPair<QString, QString>> &schools)
{
    QVariantList list;
    for (const auto &school : schools)
        list.append(QVariantMap { { "s_name", school.first }, { "school_id", school.second } });
    // The no-school row is added last with id -1 and the translated ID_NO_SCHOOL name. So n
    // schools make n+1 rows, and answerSchools({}) leaves it alone at row 0.
    list.append(QVariantMap { { "s_name", QObject::tr("ID_NO_SCHOOL") }, { "school_id", "-1" } });
    emit m_dialog.sglfindSchoolInfo(list);
}

void ProfileFixture::answerRegions(const QString &level, const QList<QPair<QString, QString>> &regions)
{
    QJsonArray array;
    for (const auto &region : regions)
        array.append(QJsonObject { { "0", region.first }, { "1", region.second }, { "2", level } });
    emit m_dialog.sglGetCityInfo(array);
}

KsComboBox *ProfileFixture::box(const char *name) const
{
    auto *found = m_form->findChild<KsComboBox *>(QString::fromLatin1(name));
    // A failure names the missing child. The pointer is returned either way.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QLabel *ProfileFixture::label(const char *name) const
{
    auto *found = m_form->findChild<QLabel *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QListWidget *ProfileFixture::schoolList() const
{
    // The school box's pop-up view must be a QListWidget, or qobject_cast gives null, which
    // pickSchoolRow checks.
    return qobject_cast<QListWidget *>(box("schoolComboBox")->view());
}

void ProfileFixture::pickSchoolRow(int row) const
{
    QListWidget *list = schoolList();
    ASSERT_NE(list, nullptr);
    // Rows are widgets set on list items. A row not yet made gives null here.
    auto *item = qobject_cast<KsMoreInfoSchoolItemPage *>(list->itemWidget(list->item(row)));
    ASSERT_NE(item, nullptr) << "row " << row;
    // The click goes to the row's first direct child, the body that takes the press.
    QWidget *body = item->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(body, nullptr);
    // Press and release, as a real click: the release must not let the list's pop-up choose
    // the item behind the row and overwrite the school box's text.
    QTest::mouseClick(body, Qt::LeftButton);
}

void ProfileFixture::pressBox(const char *name) const
{
    // Emits the box's own click signal with empty text, so whatever the form connected to it runs
    // without a mouse event.
    emit box(name)->sigMouseClick(QString());
}

void ProfileFixture::typeName(const QString &name) const
{
    auto *edit = m_form->findChild<KsLineEdit *>(QStringLiteral("lineEdit"));
    ASSERT_NE(edit, nullptr);
    // findChild takes the first lineEdit, the real-name field. The create view has a second edit
    // of the same name.
    edit->setText(name);
}

void ProfileFixture::clickSave() const
{
    auto *save = m_form->findChild<QPushButton *>(QStringLiteral("nextBtn"));
    ASSERT_NE(save, nullptr);
    save->click();
}
