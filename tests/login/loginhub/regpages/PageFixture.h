#pragma once

#include "FakeDialog.h"
#include "PageWidgets.h"
#include "QStringPrinter.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(FakeDialog::Page page, std::ostream *out)
{
    *out << (page == FakeDialog::Page::Register  ? "registration"
            : page == FakeDialog::Page::Retrieve ? "retrieval"
                                                 : "new password");
}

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
