// The organisation page (both forms) and the bind window with the plug-in's Chinese texts: no
// key is left untranslated, sizes follow the scale, and screenshots are kept as artefacts.
#include "FailOnConnectWarnings.h"
#include "FakeDialog.h"
#include "KsLineEdit.h"
#include "KsOrganizationBindPage.h"
#include "KsOrganizationLoginPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// The program's texts live in the login library: nothing pulls their registration in by itself.
static void registerLoginTexts()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function sits outside
    // the anonymous one. Without it the .qm resource is not registered and the load in SetUp
    // fails.
    Q_INIT_RESOURCE(loginhub_translations);
}

namespace {

// Label and button texts count only if visible relative to the window. Line-edit placeholders are
// collected regardless of visibility.
QStringList shownTexts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window))
            texts << label->text();
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(window))
            texts << button->text();
    }
    for (KsLineEdit *edit : window->findChildren<KsLineEdit *>())
        texts << edit->placeholderText();
    return texts;
}

void expectTranslated(QWidget *window, const char *name)
{
    // An empty collection fails too, so a page that built no widgets cannot pass.
    const QStringList texts = shownTexts(window);
    EXPECT_FALSE(texts.isEmpty()) << name;
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains("ID_")) << name << ": " << text.toStdString();
}

void keepScreenshot(QWidget *widget, const QString &name)
{
    const QImage shot = widget->grab().toImage();
    // A null image means the grab produced nothing; the test reports it and still tries to save.
    EXPECT_FALSE(shot.isNull()) << name.toStdString();
    shot.save(QDir::current().filePath(QStringLiteral("screenshot_orgpages_%1.png").arg(name)));
}

class OrgPagesLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        registerLoginTexts();
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
        // The translator is installed for each test and removed in TearDown, so the English-mode
        // tests in other files run without it.
        QCoreApplication::installTranslator(&m_texts);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_texts); }

    QTranslator m_texts;
};

// Chinese texts for the "Ivantra" app, with the colours for the normal, hover and pressed states.
const QVariantMap kColours { { "language", "zh_CN" }, { "appname", "Ivantra" }, { "color", "#00b36a" },
    { "hoverColor", "#00c878" }, { "pressColor", "#009a5b" } };

TEST_F(OrgPagesLook, BothFormsOfTheOrganisationPageAtTwoScales)
{
    for (double scale : { 1.0, 1.5 }) {
        for (bool inner : { true, false }) {
            SCOPED_TRACE(testing::Message() << scale << (inner ? " inner" : " outer"));
            QWidget dialog;
            dialog.resize(int(810 * scale), int(554 * scale));
            auto *page = new KsOrganizationLoginPage(scale, &dialog);
            // At scale 1.5 the page is fixed at 750 × 768 inside a 1215 × 831 dialog.
            page->setFixedSize(int(500 * scale), int(512 * scale));
            FakeDialog fake;
            fake.connectPage(page, KsLoginPageLinks::Page::Organization);
            dialog.show();
            if (inner) {
                page->initInnerOrganizationWidget(kColours);
                emit fake.sglReturnOrganizationInfo(
                    true, QJsonArray { QJsonObject { { "uloginname", "示范机构" }, { "ulogintype", "demo" } } });
                page->findChild<QPushButton *>("nextBtn")->click();
                // An empty form stops at the account check, and the message shown is the
                // translated one.
                EXPECT_EQ(page->findChild<QLabel *>("errorLabel")->text(), "请输入手机号");
                // 314 × 1.5 = 471 at the larger scale.
                EXPECT_EQ(page->findChild<QPushButton *>("nextBtn")->width(), int(314 * scale));
            } else {
                page->initOutOrganizationWidget(kColours);
                // 248 × 126 at scale 1.0 and 372 × 189 at scale 1.5.
                EXPECT_EQ(page->findChild<QLabel *>("jumpPicture")->pixmap()->size(),
                    QSize(int(248 * scale), int(126 * scale)));
            }
            expectTranslated(page, inner ? "inner" : "outer");
            keepScreenshot(page, QStringLiteral("%1_%2").arg(inner ? "inner" : "outer").arg(scale));
        }
    }
}

TEST_F(OrgPagesLook, BindWindow)
{
    for (double scale : { 1.0, 1.5 }) {
        // A new window on the stack for each scale, destroyed at the end of each pass.
        KsOrganizationBindPage window(scale);
        window.initWidget(kColours);
        window.show();
        expectTranslated(&window, "bind");
        EXPECT_EQ(window.findChild<QPushButton *>("bindBtn")->text(), "确定");
        // The title area is 180 pixels at scale 1.0 and 270 at scale 1.5.
        EXPECT_EQ(window.findChild<QWidget *>("BindTitleBack")->height(), int(180 * scale));
        keepScreenshot(&window, QStringLiteral("bind_%1").arg(scale));
    }
}

} // namespace
