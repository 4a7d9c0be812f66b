/*
 * Tests KsWatchManager, which turns touch taps on certain line edits into a start of the on-screen
 * keyboard program found on PATH. The class-name rules are checked directly through startsKeyboard
 * and isTextInput. The launch path goes through checkTouchInput with FakeProcess installed as the
 * TavoProcess instance, so a launch is only recorded. A tap on a qualifying line edit arms the
 * watcher. After a delay the watcher looks for the program and asks TavoProcess to start it, then
 * disarms whether or not a program was found.
 */
#include "KsWatchManager.h"
#include "WaitUntil.h"

#include "ScopedEnv.h"
#include "TavoProcess.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class FakeProcess : public TavoProcess
{
public:
    // The program and its arguments are recorded and success is reported, without running
    // anything.
    bool startDetached(const QString &program, const QStringList &args, const QString &) override
    {
        started << program;
        lastArgs = args;
        return true;
    }
    // The other process calls fail or find nothing, which keeps the watcher on the startDetached
    // path.
    bool openUrl(const QUrl &) override { return false; }
    bool showInFileManager(const QString &) override { return false; }
    QList<qint64> findProcesses(const QString &) override { return {}; }

    QStringList started;
    QStringList lastArgs;
};

// The source decides whether the release counts as a tap: a release not synthesized is a real
// mouse click, a synthesized one comes from touch.
QMouseEvent release(Qt::MouseEventSource source)
{
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier, source);
}

TEST(WatchManager, OnlyTheLineEditsOfComboAndDoubleSpinBoxesStartTheKeyboard)
{
    const struct
    {
        const char *receiver;
        const char *base;
        const char *parent;
        bool starts;
    } cases[] = {
        { "QLineEdit", "QWidget", "QComboBox", true },
        { "QLineEdit", "QWidget", "QDoubleSpinBox", true },
        { "QLineEdit", "QWidget", "QSpinBox", false },
        { "QLineEdit", "QWidget", "QWidget", false },
        { "QLineEdit", "QWidget", "", false },
        { "KsLineEdit", "QLineEdit", "QComboBox", false }, // a text input, but not a plain line edit
        { "QTextEdit", "QAbstractScrollArea", "QComboBox", false },
        { "QPushButton", "QAbstractButton", "QComboBox", false },
    };
    // The receiver must be exactly QLineEdit, and its parent a QComboBox or QDoubleSpinBox.
    // Subclasses of QLineEdit and other inputs never start the keyboard.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.receiver) + " in " + c.parent);
        EXPECT_EQ(KsWatchManager::startsKeyboard(c.receiver, c.base, c.parent), c.starts);
    }
    // isTextInput is wider: it matches on the receiver, its base class or its parent name, so a
    // QWidget inside KsMenuTextEdit counts.
    EXPECT_TRUE(KsWatchManager::isTextInput("KsLineEdit", "QLineEdit", ""));
    EXPECT_TRUE(KsWatchManager::isTextInput("QWidget", "QObject", "KsMenuTextEdit"));
    EXPECT_FALSE(KsWatchManager::isTextInput("QLabel", "QFrame", "QWidget"));
}

class WatchManagerStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        // The instance is cleared in TearDown, so no later code reaches the process object after
        // the fixture destroys it.
        TavoProcess::setInstance(&process);
    }
    void TearDown() override { TavoProcess::setInstance(nullptr); }

    void installKeyboardProgram()
    {
        QFile program(bin.filePath("onboard"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The script does nothing but exit 0. It is made executable for its owner so it counts as
        // a runnable program in the folder put on PATH.
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir bin;
    FakeProcess process;
};

TEST_F(WatchManagerStart, ATouchTapOnAComboLineEditStartsTheKeyboardAfterTheDelay)
{
    installKeyboardProgram();
    // PATH holds only the temporary folder, so the keyboard program can be found only there.
    ScopedEnv path("PATH", bin.path().toUtf8());
    KsWatchManager watcher(nullptr);
    QComboBox combo;
    combo.setEditable(true);

    QMouseEvent mouse = release(Qt::MouseEventNotSynthesized);
    watcher.checkTouchInput(combo.lineEdit(), &mouse);
    EXPECT_FALSE(watcher.isArmed()) << "a real mouse click is no tap";

    QElapsedTimer sinceTap;
    sinceTap.start();
    QMouseEvent tap = release(Qt::MouseEventSynthesizedByQt);
    watcher.checkTouchInput(combo.lineEdit(), &tap);
    EXPECT_TRUE(watcher.isArmed());
    EXPECT_TRUE(process.started.isEmpty());
    // The launch happens only after the delay, which is why the start list was still empty right
    // after the tap.
    ASSERT_TRUE(waitUntil([&] { return !process.started.isEmpty(); }));
    // Not at once (timer rounding may shave a few milliseconds off the 200).
    EXPECT_GE(sinceTap.elapsed(), 180);
    EXPECT_EQ(process.started, QStringList { bin.filePath("onboard") });
    EXPECT_TRUE(process.lastArgs.isEmpty());
    EXPECT_FALSE(watcher.isArmed()) << "acts once per arming";
}

TEST_F(WatchManagerStart, OtherTapsAndAMissingKeyboardStartNothing)
{
    KsWatchManager watcher(nullptr);
    QLineEdit plain;
    QDoubleSpinBox spin;
    // A release synthesized by the system also counts as a tap, as the spin box case below shows.
    QMouseEvent tap = release(Qt::MouseEventSynthesizedBySystem);
    // A plain line edit without a combo or double spin box parent does not arm the watcher.
    watcher.checkTouchInput(&plain, &tap);
    EXPECT_FALSE(watcher.isArmed());

    ScopedEnv path("PATH", bin.path().toUtf8()); // no keyboard program in it
    // The double spin box's inner line edit is the widget that receives the tap.
    watcher.checkTouchInput(spin.findChild<QLineEdit *>(), &tap);
    ASSERT_TRUE(watcher.isArmed());
    // The watcher disarms after the delay even though PATH has no keyboard program, and nothing is
    // started.
    ASSERT_TRUE(waitUntil([&] { return !watcher.isArmed(); }));
    EXPECT_TRUE(process.started.isEmpty());
}

} // namespace
