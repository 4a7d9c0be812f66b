// The login window when "workDir" holds no face plug-in.
#include "LoginhubPluginFixture.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>

// Asks for the face tab with no face plug-in present; the window must still build, show and close
// without it.
TEST_F(LoginhubPluginFixture, FaceTabWithoutFacePluginGivesNoFacePagesAndNoCamera)
{
    // Preset to true, so reading false afterwards shows that opening the window reset it.
    qApp->setProperty("brenuCameraDeviceState", true);
    auto settings = baseSettings();
    settings.insert("tabSetting", QJsonDocument::fromJson(R"({"faceLogin":{"show":true}})").object());
    ASSERT_NE(openWindow(settings), nullptr);

    QStringList stack;
    // The host's page is recognised by its "Host" object name, every other page by its class name.
    for (QWidget *widget : stackPages(m_dialog))
        stack << (widget->objectName() == "Host" ? QString("Host") : QString(widget->metaObject()->className()));
    // The requested face tab adds no pages: only the five default pages and the host page.
    EXPECT_EQ(stack,
        (QStringList { "KsCommonLoginPage", "KsCodeLoginPage", "KsRegisterPage", "KsRetrievePasswordPage",
            "RetrievePasswordConfirmPage", "Host" }));
    EXPECT_FALSE(qApp->property("brenuCameraDeviceState").toBool());

    // Face page numbers show nothing; closing the window needs no face plug-in.
    QMetaObject::invokeMethod(m_dialog, "sltGoToFaceLogin");
    EXPECT_TRUE(shownPages(m_dialog).isEmpty());
    // The QPointer turns null once the dialog is deleted, so waiting on it shows that the window
    // really went away.
    QPointer<QWidget> dialog = m_dialog;
    QMetaObject::invokeMethod(m_dialog, "sltCloseWindow", Q_ARG(bool, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
}
