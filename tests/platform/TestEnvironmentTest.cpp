// The test environment itself: the private X display and sound server that the test
// script starts, with what the capture, hot-key and audio code relies on.

#include <QProcess>

#include <memory>

#include <gtest/gtest.h>

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

TEST(TestEnvironment, DisplayHasTheExtensionsTheCaptureCodeUses)
{
    std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(display) << "no X display";
    for (const char *name : {"MIT-SHM", "XFIXES", "DAMAGE", "XInputExtension", "XTEST", "Composite"}) {
        int opcode = 0, event = 0, error = 0;
        EXPECT_TRUE(XQueryExtension(display.get(), name, &opcode, &event, &error)) << name;
    }
    Screen *screen = DefaultScreenOfDisplay(display.get());
    EXPECT_EQ(WidthOfScreen(screen), 1920);
    EXPECT_EQ(HeightOfScreen(screen), 1080);
    EXPECT_EQ(DefaultDepthOfScreen(screen), 24);
}

static QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(TestEnvironment, SoundServerHasNullSinkMonitorAndSineSource)
{
    const QString sinks = pactl({"list", "short", "sinks"});
    const QString sources = pactl({"list", "short", "sources"});
    EXPECT_TRUE(sinks.contains("tavo_null")) << sinks.toStdString();
    EXPECT_TRUE(sources.contains("tavo_null.monitor")) << sources.toStdString();
    EXPECT_TRUE(sources.contains("tavo_sine")) << sources.toStdString();
    EXPECT_EQ(pactl({"get-default-source"}).trimmed(), "tavo_sine");
    EXPECT_EQ(pactl({"get-default-sink"}).trimmed(), "tavo_null");
}
