#include "FailOnConnectWarnings.h"
#include "KsComboBox.h"
#include "KsCommonLoginDialog.h"
#include "KsRegisterMoreInfoPage.h"
#include "KsRegisterMoreInfoWidget.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The real dialog makes the form its settings choose and connects it by its signal and slot
// texts: a name it does not find would be a "QObject::connect:" warning, which fails the test.
TEST(ProfileInDialog, TheDialogMakesAndConnectsTheFormOfItsSettings)
{
    tavoFailOnConnectWarnings();
    for (const bool stremora : { false, true }) {
        QMap<QString, QVariant> settings { { "inputMoreInfoAfterLogin", true }, { "language", "en_US" } };
        if (stremora)
            settings.insert("appname", "Stremora");
        KsCommonLoginDialog dialog(1.0, {}, nullptr);
        dialog.initWidget(settings);
        QObject *form = stremora ? static_cast<QObject *>(dialog.findChild<KsRegisterMoreInfoWidget *>())
                                 : static_cast<QObject *>(dialog.findChild<KsRegisterMoreInfoPage *>());
        ASSERT_NE(form, nullptr) << stremora;
        // Shown as page 5, the form is built; an answer of the dialog reaches it.
        dialog.showPage(5);
        const QVariantList subjects { QVariantMap { { "techId", "s1" }, { "techName", "Maths" } } };
        QMetaObject::invokeMethod(&dialog, "sglGetAllSubjects", Q_ARG(QVariantList, subjects));
        auto *subjectBox = form->findChild<KsComboBox *>(QStringLiteral("subjectComboBox"));
        ASSERT_NE(subjectBox, nullptr) << "the dialog did not build the form";
        EXPECT_EQ(subjectBox->currentText(), "Maths") << "stremora " << stremora;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QMetaObject::invokeMethod(form, "sigCloseWindow", Q_ARG(bool, false));
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 5000)) << "stremora " << stremora;
    }
}

} // namespace
