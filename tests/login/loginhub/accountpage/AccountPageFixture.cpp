/*
 * Builds one account login page per test inside a shown host widget, fills in any settings a test
 * leaves out, and connects the page to m_dialog as its account page. The lookup helpers search
 * m_page's children by name and record a test failure when nothing matches, but still return null.
 * Tests must call makePage first, because every other helper dereferences m_page.
 */
#include "AccountPageFixture.h"

#include "FailOnConnectWarnings.h"

#include <QTest>

void AccountPageFixture::SetUp()
{
    // Called before any page exists, so it is in effect for every connection a page makes.
    tavoFailOnConnectWarnings();
    // The fixed geometry gives tests a known host position to compute widget positions from.
    m_host.setGeometry(100, 50, 800, 600);
    m_host.show();
}

void AccountPageFixture::makePage(QVariantMap settings, double scale)
{
    // Only keys the caller left out are filled in. For example, passing language zh_CN keeps that
    // language and still gets the style and colour defaults.
    const QVariantMap defaults { { "language", "en_US" }, { "styleID", "1" }, { "color", "#3cb371" },
        { "hoverColor", "#2e8b57" }, { "pressColor", "#006400" }, { "disableColor", "#a0a0a0" } };
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!settings.contains(it.key()))
            settings.insert(it.key(), it.value());
    }
    // Assigning destroys the previous page, so a looping test that calls makePage for each case
    // starts each one with fresh widgets. The host and m_dialog stay the same.
    m_page = std::make_unique<KsCommonLoginPage>(scale, &m_host);
    m_page->initWidget(settings);
    m_dialog.connectPage(m_page.get(), KsLoginPageLinks::Page::Account);
    m_page->setPageVisible(true);
}

QLineEdit *AccountPageFixture::edit(const char *accessibleName) const
{
    // Fields are matched by accessible name, not object name, and the first match found wins.
    for (QLineEdit *field : m_page->findChildren<QLineEdit *>()) {
        if (field->accessibleName() == QLatin1String(accessibleName))
            return field;
    }
    ADD_FAILURE() << "no field " << accessibleName;
    return nullptr;
}

QLabel *AccountPageFixture::label(const char *objectName) const
{
    auto *found = m_page->findChild<QLabel *>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

QPushButton *AccountPageFixture::button(const char *objectName) const
{
    auto *found = m_page->findChild<QPushButton *>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

QWidget *AccountPageFixture::child(const char *objectName) const
{
    auto *found = m_page->findChild<QWidget *>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

bool AccountPageFixture::checkBoxLooksChecked() const
{
    // Any style sheet naming checkbox1.svg counts as unchecked, and every other sheet counts as
    // checked.
    return !button("checkboxBtn")->styleSheet().contains(QStringLiteral("checkbox1.svg"));
}

void AccountPageFixture::typeInto(QLineEdit *field, const QString &text)
{
    // Focus comes first so that key events go where a user's would, and each character is its own
    // press and release.
    field->setFocus();
    QTest::keyClicks(field, text);
}

QJsonObject AccountPageFixture::rememberedUser(
    const QString &userName, const QString &remPassword, const QString &token, const QString &avatar)
{
    // uid and realName are built from the name, so 138 gives u-138 and R 138. The avatar is empty
    // unless given.
    return QJsonObject { { "uid", "u-" + userName }, { "userName", userName }, { "realName", "R " + userName },
        { "remPassword", remPassword }, { "token", token }, { "userAvatar", avatar } };
}
