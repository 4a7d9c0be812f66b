#pragma once

#include "ProfileDialog.h"
#include "QStringPrinter.h"

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class KsComboBox;
class QLabel;
class QListWidget;

// A stand-in dialog, shown offscreen, holding one profile form connected as the dialog does.
class ProfileFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    static QVariantMap settings();
    // Subjects "Maths" (s1) and "Physics" (s2) as the dialog sends them: the map, then the list.
    void answerSubjects();
    void answerGrades(const QStringList &names);
    // Schools as (name, id) pairs; the no-school row is added at the end as the account API does.
    void answerSchools(const QList<QPair<QString, QString>> &schools);
    // Regions of one level as (id, name) pairs.
    void answerRegions(const QString &level, const QList<QPair<QString, QString>> &regions);

    KsComboBox *box(const char *name) const;
    QLabel *label(const char *name) const;
    QListWidget *schoolList() const;
    // A left press on the row of the school list, as the user picks it.
    void pickSchoolRow(int row) const;
    // The press on the box's search or arrow picture.
    void pressBox(const char *name) const;
    void typeName(const QString &name) const;
    void clickSave() const;

    ProfileDialog m_dialog;
    QWidget *m_form = nullptr;
};
