/*
 * Helpers that find a page's widgets by accessible name (line edits) or object name (buttons,
 * labels) and drive its count-downs by hand. The fixture keeps one page at a time as a child of
 * the fake dialog, connects it as the page shown and shows both. makePage must run before the
 * helpers. TearDown disconnects the page before deleting it and puts the count-down interval back
 * to kStepMs. SetUp sets that interval to an hour so that only tick() advances a count-down.
 */
#include "PageFixture.h"

#include "FailOnConnectWarnings.h"
#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "RetrievePasswordConfirmPage.h"

#include <QApplication>
#include <QTest>

KsLineEdit *pageEdit(QWidget *page, const char *name)
{
    // Linear search over every KsLineEdit under the page; the first one whose accessible name
    // matches is returned.
    for (KsLineEdit *edit : page->findChildren<KsLineEdit *>()) {
        if (edit->accessibleName() == QLatin1String(name))
            return edit;
    }
    // A non-fatal failure, so the test goes on with nullptr.
    ADD_FAILURE() << "no field " << name;
    return nullptr;
}

QPushButton *pageButton(QWidget *page, const char *objectName)
{
    auto *button = page->findChild<QPushButton *>(QString::fromLatin1(objectName));
    // Non-fatal, naming the missing object; the caller still gets nullptr.
    EXPECT_NE(button, nullptr) << objectName;
    return button;
}

QLabel *pageLabel(QWidget *page, const char *objectName)
{
    auto *label = page->findChild<QLabel *>(QString::fromLatin1(objectName));
    EXPECT_NE(label, nullptr) << objectName;
    return label;
}

QString errorText(QWidget *page)
{
    QLabel *label = pageLabel(page, "errorLabel");
    // Empty when the label is missing, so the caller's comparison fails instead of reading through
    // nullptr.
    return label ? label->text() : QString();
}

KsCodeCountdown *countdown(QWidget *page, int which)
{
    const QList<KsCodeCountdown *> all = page->findChildren<KsCodeCountdown *>();
    // Each page is expected to have exactly two count-downs; value() gives nullptr for an index
    // outside the list.
    EXPECT_EQ(all.size(), 2);
    return all.value(which);
}

void tick(QWidget *page, int which, int times)
{
    KsCodeCountdown *counter = countdown(page, which);
    // Emits timeout directly, as the timer would, and stops early if no count-down was found.
    for (int i = 0; i < times && counter; ++i) {
        EXPECT_TRUE(counter->isRunning()) << "a tick of a stopped count-down";
        emit counter->timeout();
    }
}

void resetPageOf(QWidget *page)
{
    // Tries the three page types in turn; any other widget is left as it is.
    if (auto *registration = qobject_cast<KsRegisterPage *>(page))
        registration->resetPage();
    else if (auto *retrieval = qobject_cast<KsRetrievePasswordPage *>(page))
        retrieval->resetPage();
    else if (auto *confirmation = qobject_cast<RetrievePasswordConfirmPage *>(page))
        confirmation->resetPage();
}

void PageFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    // An hour: no count-down ticks by itself during a test.
    KsCodeCountdown::setTickIntervalMs(3600 * 1000);
    m_dialog.move(100, 50);
    m_dialog.show();
}

void PageFixture::TearDown()
{
    // Uses the kind stored by makePage, while the page still exists, so the connections are
    // removed before the page is destroyed.
    if (m_page)
        m_dialog.connectPage(m_kind, m_page.get(), false);
    m_page.reset();
    KsCodeCountdown::setTickIntervalMs(KsCodeCountdown::kStepMs);
}

QWidget *PageFixture::makePage(FakeDialog::Page kind, QVariantMap settings, double scale)
{
    // Filled in only when absent, so a caller's value, even "", wins.
    if (!settings.contains(QStringLiteral("language")))
        settings.insert(QStringLiteral("language"), QStringLiteral("en_US"));
    // Kept so that TearDown and the tests can later disconnect with the kind the page was
    // connected as.
    m_kind = kind;
    switch (kind) {
    case FakeDialog::Page::Register: {
        // Parented to the dialog but owned by m_page; a deleted QObject leaves its parent's child
        // list, so it is not deleted twice.
        auto page = std::make_unique<KsRegisterPage>(scale, &m_dialog);
        page->initWidget(settings);
        m_page = std::move(page);
        break;
    }
    case FakeDialog::Page::Retrieve: {
        auto page = std::make_unique<KsRetrievePasswordPage>(scale, &m_dialog);
        page->initWidget(settings);
        m_page = std::move(page);
        break;
    }
    case FakeDialog::Page::Confirm: {
        auto page = std::make_unique<RetrievePasswordConfirmPage>(scale, &m_dialog);
        page->initWidget(settings);
        m_page = std::move(page);
        break;
    }
    }
    // Sized like a page in the dialog: at scale 1.5 that is 750 by 708.
    m_page->setFixedSize(static_cast<int>(500 * scale), static_cast<int>(472 * scale));
    m_dialog.connectPage(kind, m_page.get(), true);
    m_page->show();
    // Lets the show and layout events run before the test inspects the page.
    QApplication::processEvents();
    return m_page.get();
}

void PageFixture::typeInto(KsLineEdit *edit, const QString &text)
{
    // One key press and release per character, so per-keystroke handlers run as they would for a
    // user.
    QTest::keyClicks(edit, text);
}
