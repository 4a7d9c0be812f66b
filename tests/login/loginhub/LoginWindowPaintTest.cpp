// The login window on the real test display (Xvfb with its compositor), not offscreen: what
// reaches the screen must be what the window draws. Every visible widget of the window is
// compared between the screen's picture of the window (QScreen::grabWindow) and the window's
// own rendering (QWidget::grab), right after the window shows, after typing, and after it is
// opened again.
#include "LoginhubPluginFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels differing by more than this in a channel count as different (anti-aliasing and
// colour conversion of the grab stay below it).
constexpr int kChannelTolerance = 24;
// A widget counts as drawn when at most this share of its opaque pixels differ.
constexpr double kMaxDifferentShare = 0.02;

struct Comparison
{
    QStringList undrawn; // "objectName (Class): 37% of 1200 px"
    QImage screen;
    QImage own;
};

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kChannelTolerance || std::abs(qGreen(a) - qGreen(b)) > kChannelTolerance
        || std::abs(qBlue(a) - qBlue(b)) > kChannelTolerance;
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 (%2)").arg(widget->objectName(), QLatin1String(widget->metaObject()->className()));
}

// The visible widgets that draw something themselves: those without visible child widgets.
QList<QWidget *> visibleLeaves(QWidget *window)
{
    QList<QWidget *> leaves;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow() || child->width() < 4 || child->height() < 4)
            continue;
        const auto kids = child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        const bool hasVisibleKid
            = std::any_of(kids.begin(), kids.end(), [](QWidget *k) { return k->isVisible() && !k->isWindow(); });
        if (!hasVisibleKid)
            leaves << child;
    }
    return leaves;
}

Comparison compare(QWidget *window)
{
    Comparison result;
    result.own = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
    result.screen = screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    if (result.screen.size() != result.own.size()) {
        result.undrawn << QStringLiteral("window: screen %1x%2, own %3x%4")
                              .arg(result.screen.width())
                              .arg(result.screen.height())
                              .arg(result.own.width())
                              .arg(result.own.height());
        return result;
    }
    for (QWidget *leaf : visibleLeaves(window)) {
        const QRect area = QRect(leaf->mapTo(window, QPoint(0, 0)), leaf->size()).intersected(result.own.rect());
        int opaque = 0;
        int different = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb own = result.own.pixel(x, y);
                if (qAlpha(own) != 255)
                    continue; // what lies under a translucent part is the desktop's
                ++opaque;
                if (differs(own, result.screen.pixel(x, y)))
                    ++different;
            }
        }
        if (opaque > 0 && different > kMaxDifferentShare * opaque)
            result.undrawn
                << QStringLiteral("%1: %2% of %3 px").arg(describe(leaf)).arg(100 * different / opaque).arg(opaque);
    }
    return result;
}

// Waits until the screen shows what the window draws; on a time-out keeps both pictures.
::testing::AssertionResult drawnWhole(QWidget *window, const QString &step)
{
    Comparison last;
    const bool whole = QTest::qWaitFor(
        [&] {
            last = compare(window);
            return last.undrawn.isEmpty();
        },
        5000);
    QDir().mkpath(QStringLiteral("artefacts"));
    last.screen.save(QStringLiteral("artefacts/login-window-%1-screen.png").arg(step));
    last.own.save(QStringLiteral("artefacts/login-window-%1-own.png").arg(step));
    if (whole)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step.toStdString() << ": not on screen as drawn: "
                                         << last.undrawn.join(QStringLiteral("; ")).toStdString();
}

bool exposed(QWidget *window)
{
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

} // namespace

class LoginWindowPaintTest : public LoginhubPluginFixture
{
};

TEST_F(LoginWindowPaintTest, WindowIsOnScreenWholeAtFirstShowAfterTypingAndWhenOpenedAgain)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "needs the test display";
    auto settings = baseSettings();
    settings.insert(QStringLiteral("language"), QStringLiteral("zh_CN"));
    QWidget *dialog = openWindow(settings);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposed(dialog); }, 10000));
    EXPECT_TRUE(drawnWhole(dialog, QStringLiteral("shown")));

    QLineEdit *account = accountPageEdit(dialog, "account");
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(account->isVisible());
    account->setFocus();
    QTest::keyClicks(account, QStringLiteral("13800000000"));
    EXPECT_TRUE(drawnWhole(dialog, QStringLiteral("typed")));
    QLineEdit *password = accountPageEdit(dialog, "password");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isVisible());

    // Closed (as after a login and logout) and opened again: a new window, drawn whole too.
    QPointer<QWidget> first(dialog);
    m_hub->closeLoginWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first || !first->isVisible(); }, 5000));
    m_dialog.clear();
    QWidget *again = openWindow(settings);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposed(again); }, 10000));
    EXPECT_TRUE(drawnWhole(again, QStringLiteral("reopened")));
}
