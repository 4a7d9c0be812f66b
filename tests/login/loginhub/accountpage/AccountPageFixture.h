#pragma once

#include "FakeDialog.h"
#include "KsCommonLoginPage.h"
#include "QStringPrinter.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// The account login page in a window that stands for the dialog (its position places the Caps
// Lock bubble), connected to the stand-in dialog as while it is the page shown.
class AccountPageFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // Scale 1.25 and language "en_US" unless the settings say otherwise.
    void makePage(QVariantMap settings = {}, double scale = 1.25);

    QLineEdit *edit(const char *accessibleName) const;
    QLabel *label(const char *objectName) const;
    QPushButton *button(const char *objectName) const;
    QWidget *child(const char *objectName) const;
    QString errorText() const { return label("errorLabel")->text(); }
    // The check box's look: true when its pictures are those of a checked box.
    bool checkBoxLooksChecked() const;
    // Types as the user does, one key at a time.
    static void typeInto(QLineEdit *field, const QString &text);

    static QJsonObject rememberedUser(
        const QString &userName, const QString &remPassword, const QString &token, const QString &avatar = QString());

    FakeDialog m_dialog;
    QWidget m_host;
    std::unique_ptr<KsCommonLoginPage> m_page;
};
