#pragma once

#include "FakeDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class KsCodeCountdown;
class KsLineEdit;

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The widgets a test reaches on a page: fields by their accessible names ("phone", "code",
// "password", "confirmation"), the rest by object name.
KsLineEdit *pageEdit(QWidget *page, const char *name);
QPushButton *pageButton(QWidget *page, const char *objectName);
QLabel *pageLabel(QWidget *page, const char *objectName);
QString errorText(QWidget *page);
// The SMS (0) and voice (1) count-downs of a page.
KsCodeCountdown *countdown(QWidget *page, int which);
// Count-down ticks without waiting: the timer's own interval is set out of reach by the fixture.
void tick(QWidget *page, int which, int times = 1);

// resetPage of whichever page it is.
void resetPageOf(QWidget *page);

// A fake dialog holding one page, both shown, the page connected as while it is the page shown.
// Count-downs started during a test tick only through tick().
class PageFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the page of that kind at the scale with the settings (language "en_US" unless given).
    QWidget *makePage(FakeDialog::Page kind, QVariantMap settings = {}, double scale = 1.0);
    // Types into a field as the user does: one key at a time.
    static void typeInto(KsLineEdit *edit, const QString &text);

    FakeDialog m_dialog;
    FakeDialog::Page m_kind = FakeDialog::Page::Register;
    std::unique_ptr<QWidget> m_page;
};
