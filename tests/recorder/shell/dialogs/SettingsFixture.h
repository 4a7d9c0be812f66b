/*
 * Gives settings tests a fresh file and a fresh dialog for every test. storeSettings writes a
 * [Setting] group and reloads the shared settings record. openDialog resets the fake cloud and
 * builds a new dialog at scale 1. The remaining helpers find widgets by object name, or by
 * position inside a shortcut row. stored reads the file back through QSettings, independently of
 * the record. Settings must be stored before openDialog, because the dialog reads them when it is
 * built.
 */
#pragma once

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsTavoSettingsData.h"
#include "KsZebSettingsDlg.h"
#include "ShortCutKeyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// The settings record reads a private settings.ini of this test process; each test writes
// the file it starts from and opens a fresh dialog on it.
class SettingsFixture : public ::testing::Test
{
public:
    // The environment variable is set once, on the first call, before the first instance call made
    // through here, so the record's file lands in a temporary directory that lives until the
    // process exits.
    static KsTavoSettingsData *settings()
    {
        static QTemporaryDir root;
        static const bool pointed = [] {
            qputenv("TAVO_PROGRAMDATA", QFile::encodeName(root.path()));
            return true;
        }();
        Q_UNUSED(pointed);
        return KsTavoSettingsData::instance();
    }

    // Writes the group "Setting" with the given lines and loads it.
    void storeSettings(const QStringList &lines)
    {
        const QString path = settings()->filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Truncate replaces the whole file; an empty list leaves just the "[Setting]" header.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Setting]\n" + lines.join('\n') + "\n").toUtf8());
        file.close();
        settings()->loadFromFile();
    }

    QVariant stored(const QString &key) const
    {
        QSettings file(settings()->filePath(), QSettings::IniFormat);
        // A key that is absent gives an invalid QVariant, which the Cancel test relies on.
        return file.value("Setting/" + key);
    }

    void openDialog()
    {
        fakeCloundInstance().reset();
        dialog = std::make_unique<KsZebSettingsDlg>(1.0);
    }

    void SetUp() override
    {
        storeSettings({});
        openDialog();
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = dialog->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    ShortCutKeyEditor *row(int action) const { return dialog->findChildren<ShortCutKeyEditor *>().value(action); }
    QComboBox *modifierList(int action) const
    {
        // A row's direct combo boxes are, in order, the modifier list and the key list; value
        // returns null if the row or the list is missing.
        return row(action)->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).value(0);
    }
    QComboBox *keyList(int action) const
    {
        return row(action)->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).value(1);
    }
    void choose(QComboBox *list, const QString &text) const
    {
        const int index = list->findText(text);
        // An ASSERT inside a void helper ends only the helper; the calling test keeps running.
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }
    QString marker(int action) const
    {
        // Caption, "+" sign, marker.
        const QList<QLabel *> labels = row(action)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        // "?" tells a row without three labels apart from an empty marker.
        return labels.size() == 3 ? labels.at(2)->text() : QString("?");
    }
    void clickChild(const char *name) const { child<QAbstractButton>(name)->click(); }
    void pressOk() { child<QPushButton>("settingsOk")->click(); }
    void pressCancel() { child<QPushButton>("settingsCancel")->click(); }
    FakeClound &cloud() const { return fakeCloundInstance(); }

    std::unique_ptr<KsZebSettingsDlg> dialog;
};
