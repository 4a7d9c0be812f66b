// The remembered-users panel: rows from the store's records, avatars from the fake cloud, choosing,
// deleting and switching accounts.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "KsCommonLoginLeftItemPage.h"
#include "KsCommonLoginLeftPage.h"
#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"
#include "LoginWidgetsSupport.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace fakecloud;

// realName and userAvatar are added only when not a null QString, so "" still stores an empty
// name. The token is "t-" followed by the uid.
QJsonObject user(const QString &uid, const QString &userName, const QString &realName, const QString &avatar = {})
{
    QJsonObject record { { "uid", uid }, { "userName", userName }, { "token", "t-" + uid } };
    if (!realName.isNull())
        record.insert("realName", realName);
    if (!avatar.isNull())
        record.insert("userAvatar", avatar);
    return record;
}

// Encodes a one-colour square as PNG bytes, returned as a std::string for a fake server body.
std::string solidPng(const QColor &colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Served without an auth check, as image/png.
Route pictureRoute(const std::string &body)
{
    Route route;
    route.checkAuth = false;
    route.reply.body = body;
    route.reply.contentType = "image/png";
    return route;
}

class LeftPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // The panel as the user sees it: with the plug-in's texts, so the kept pictures show no key.
        ASSERT_TRUE(texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
        QCoreApplication::installTranslator(&texts);
        ASSERT_TRUE(server.start());
        // The only avatar the server knows at the start; other paths are added by single tests.
        server.setRoute("GET", "/avatar/green.png", pictureRoute(solidPng(Qt::green, 64)));
    }
    void TearDown() override { QCoreApplication::removeTranslator(&texts); }

    // Each call replaces the panel and sizes it to 300x544 scaled. The font colour defaults to
    // #666666 unless the caller gave one. Content is made visible before the list is looked up.
    void build(double scale, QVariantMap settings = {})
    {
        panel = std::make_unique<KsCommonLoginLeftPage>(scale);
        panel->resize(KsLoginWidgetStyle::px(300, scale), KsLoginWidgetStyle::px(544, scale));
        settings.insert("leftPageFontColor", settings.value("leftPageFontColor", "#666666"));
        panel->initWidget(settings);
        panel->sltContentVisible(true);
        panel->show();
        list = panel->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
    }

    // The paths passed in have no leading slash, while the route is /avatar/green.png, so the base
    // URL carries the trailing slash.
    QString url(const char *path) const { return QString::fromStdString(server.baseUrl()) + path; }

    QList<KsCommonLoginLeftItemPage *> rows() const
    {
        QList<KsCommonLoginLeftItemPage *> result;
        for (int i = 0; i < list->count(); ++i)
            result << qobject_cast<KsCommonLoginLeftItemPage *>(list->itemWidget(list->item(i)));
        return result;
    }

    QStringList names() const
    {
        QStringList result;
        for (KsCommonLoginLeftItemPage *row : rows())
            result << (row ? row->displayName() : QString("<none>"));
        return result;
    }

    // Tests check the visibility of the button's parent row, not the button itself.
    QWidget *otherAccountRow() const { return panel->findChild<QPushButton *>("otherAccountButton")->parentWidget(); }

    // Picks the first label in the row that is neither the avatar mask label nor carrying text.
    static QLabel *deleteIcon(KsCommonLoginLeftItemPage *row)
    {
        for (QLabel *label : row->findChildren<QLabel *>())
            if (!qobject_cast<KsMaskLabel *>(label) && label->text().isEmpty())
                return label;
        return nullptr;
    }

    static QImage avatarPicture(KsCommonLoginLeftItemPage *row) { return renderClear(row->findChild<KsMaskLabel *>()); }

    QTranslator texts;
    FakeCloudServer server;
    std::unique_ptr<KsCommonLoginLeftPage> panel;
    QListWidget *list = nullptr;
};

// The cloud panel names its backgrounds "file:///:/rc/...", the store's defaults ":/..."; both
// show on the panel, which stays blank when the address does not load.
TEST_F(LeftPageTest, BackgroundsInResourceFormsShow)
{
    const QString resource = KsLoginWidgetStyle::imagePath(QStringLiteral("left_image_en.png"));
    // Expected colour: the same picture scaled to the panel's 300x544, sampled at (150, 500).
    const QRgb reference = QImage(resource).scaled(300, 544).pixel(150, 500);
    for (const QString &setting : { QStringLiteral("file:///") + resource, resource }) {
        build(1.0, { { "backgroudImage", setting }, { "backgroudImageOfUserInfo", setting } });
        const QImage shown = renderClear(panel->findChild<QWidget *>("backgroundWidget"));
        const QRgb seen = shown.pixel(150, 500);
        // The summed red and green difference must stay under 24, which allows for a different
        // scaling filter.
        EXPECT_LT(std::abs(qGreen(seen) - qGreen(reference)) + std::abs(qRed(seen) - qRed(reference)), 24)
            << qPrintable(setting) << " " << std::hex << seen;
    }
}

// Records with no realName or an empty one show the userName. The "null" avatar and the local file
// avatar are never fetched; only the http one is.
TEST_F(LeftPageTest, RecordsBecomeRowsAndOnlyWebAvatarsAreFetched)
{
    // A local picture the stored record points at: never read.
    QTemporaryDir dir;
    const QString localPicture = dir.filePath("local.png");
    QFile file(localPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(solidPng(Qt::green, 32)));
    file.close();
    for (double scale : { 0.8, 1.0, 2.0 }) {
        server.clearRequests();
        build(
            scale, { { "backgroudImage", "file:///tmp/none.png" }, { "backgroudImageOfUserInfo", "/tmp/users.png" } });
        EXPECT_TRUE(panel->findChild<QWidget *>("backgroundWidget")->styleSheet().contains("url(/tmp/none.png)"));
        panel->sltAllLoginUserData(QJsonArray {
            user("1", "amy01", QString()),
            user("2", "bo02", "Bo Chen", url("avatar/green.png")),
            user("3", "cy03", "", "null"),
            user("4", "di04", "Di", QUrl::fromLocalFile(localPicture).toString()),
        });
        EXPECT_EQ(names(), QStringList({ "amy01", "Bo Chen", "cy03", "Di" }));
        EXPECT_TRUE(otherAccountRow()->isVisible());
        EXPECT_TRUE(panel->findChild<QWidget *>("backgroundWidget")->styleSheet().contains("url(/tmp/users.png)"));

        KsCommonLoginLeftItemPage *served = rows().at(1);
        const QImage before = avatarPicture(served);
        // The avatar arrives asynchronously, so the test waits until the rendering changes from
        // the initial picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return avatarPicture(served) != before; }, 5000));
        const QImage avatar = avatarPicture(served);
        // px(32, scale) gives 25 at 0.8, 32 at 1.0 and 64 at 2.0.
        const int side = KsLoginWidgetStyle::px(32, scale);
        EXPECT_EQ(avatar.size(), QSize(side, side));
        EXPECT_EQ(avatar.pixelColor(side / 2, side / 2), QColor(Qt::green));
        EXPECT_EQ(qAlpha(avatar.pixel(0, 0)), 0) << "painted as a circle";
        for (int other : { 0, 2, 3 })
            EXPECT_NE(avatarPicture(rows().at(other)).pixelColor(side / 2, side / 2), QColor(Qt::green)) << other;

        // The 100 ms pause lets any late extra request reach the server before the count is
        // checked.
        QTest::qWait(100);
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u) << "only the web avatar is requested";
        EXPECT_EQ(seen[0].path, "/avatar/green.png");
        keepScreenshot(panel.get(), "panel", scale);
    }
}

TEST_F(LeftPageTest, KeysDecideBetweenUpdatingAndAddingRows)
{
    build(1.0);
    QSignalSpy chosen(panel.get(), SIGNAL(sglUserAccountForLogin(QJsonObject)));
    QJsonObject first = user("1", "amy01", "Amy");
    QJsonObject later = first;
    later.insert("token", "newer");
    // Two records with the same key in one list make a single row, holding the later token.
    panel->sltAllLoginUserData(QJsonArray { first, later });
    ASSERT_EQ(names(), QStringList({ "Amy" }));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toJsonObject().value("token").toString(), QString("newer"));

    QJsonObject renamed = first;
    renamed.insert("realName", "Amy Li");
    QJsonObject updated = first;
    updated.insert("token", "newest");
    // A changed realName counts as a new key and adds a row, while a changed token only updates
    // the existing one. A right press also chooses the row.
    panel->sltAllLoginUserData(QJsonArray { renamed, updated });
    EXPECT_EQ(names(), QStringList({ "Amy", "Amy Li" }));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toJsonObject().value("token").toString(), QString("newest"));

    panel->sltAllLoginUserData(QJsonArray());
    EXPECT_EQ(names(), QStringList({ "Amy", "Amy Li" })) << "an empty list only changes the background";
    EXPECT_TRUE(otherAccountRow()->isVisible());
}

TEST_F(LeftPageTest, EmptyFirstListShowsNoUserBackgroundAndNoOtherAccountRow)
{
    build(1.0, { { "backgroudImageOfUserInfo", "/tmp/users.png" } });
    // With the first list empty there are no rows, so the other-account row stays hidden.
    panel->sltAllLoginUserData(QJsonArray());
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(otherAccountRow()->isVisible());
    // No no-user picture set: the with-users one stands in.
    EXPECT_TRUE(panel->findChild<QWidget *>("backgroundWidget")->styleSheet().contains("url(/tmp/users.png)"));
}

TEST_F(LeftPageTest, DeleteIconRemovesTheRowWithoutChoosingAnyone)
{
    build(1.0);
    panel->sltAllLoginUserData(QJsonArray { user("1", "a", "A"), user("2", "b", "B"), user("3", "c", "C") });
    QSignalSpy chosen(panel.get(), SIGNAL(sglUserAccountForLogin(QJsonObject)));
    QSignalSpy deleted(panel.get(), SIGNAL(sglDeleteLoginUser(QJsonObject)));

    // contentIndex "1" makes row 1 current, and only the current row shows its delete icon.
    panel->sltChangeParams("contentIndex", "1");
    QLabel *icon = deleteIcon(rows().at(1));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(deleteIcon(rows().at(0))->isVisible());

    QPointer<KsCommonLoginLeftItemPage> doomed = rows().at(1);
    // The press emits the delete signal with uid 2, moves the current row to 0 and chooses nobody.
    QTest::mousePress(icon, Qt::LeftButton);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toJsonObject().value("uid").toString(), QString("2"));
    EXPECT_EQ(names(), QStringList({ "A", "C" }));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(deleteIcon(rows().at(0))->isVisible());
    EXPECT_EQ(chosen.count(), 0);
    // Its own event filter is still on the stack: the row is hidden now and deleted later.
    ASSERT_FALSE(doomed.isNull());
    EXPECT_FALSE(doomed->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return doomed.isNull(); }, 2000)) << "the row goes once its handler returned";

    // Two more deletes empty the list, giving three delete signals in all, and hide the
    // other-account row.
    for (int i = 0; i < 2; ++i)
        QTest::mousePress(deleteIcon(rows().at(0)), Qt::LeftButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(deleted.count(), 3);
    EXPECT_FALSE(otherAccountRow()->isVisible());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(LeftPageTest, OtherAccountClearsTheCurrentRow)
{
    build(1.0);
    panel->sltAllLoginUserData(QJsonArray { user("1", "a", "A"), user("2", "b", "B") });
    QSignalSpy other(panel.get(), SIGNAL(sglUserOtherUserAccount()));
    panel->sltChangeParams("contentIndex", "0");
    ASSERT_TRUE(deleteIcon(rows().at(0))->isVisible());

    QLabel *switchIcon = panel->findChild<QLabel *>("switchIcon");
    ASSERT_TRUE(switchIcon->isVisible());
    // The switch icon emits the other-account signal and clears the current row, which hides every
    // delete icon.
    QTest::mousePress(switchIcon, Qt::LeftButton);
    EXPECT_EQ(other.count(), 1);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_FALSE(deleteIcon(rows().at(0))->isVisible());

    panel->sltChangeParams("contentIndex", "1");
    // An index of -1 after a valid one leaves no row current.
    panel->sltChangeParams("contentIndex", "-1");
    EXPECT_EQ(list->currentRow(), -1);
    for (KsCommonLoginLeftItemPage *row : rows())
        EXPECT_FALSE(deleteIcon(row)->isVisible());

    panel->findChild<QPushButton *>("otherAccountButton")->click();
    EXPECT_EQ(other.count(), 2);
}

// With #666666 the button uses #333333 normally and #666666 on hover, and the switch icon shows.
// With any other colour checked, the icon is hidden and the button uses that colour.
TEST_F(LeftPageTest, FontColourDecidesTheSwitchIconAndButtonColours)
{
    build(1.0, { { "leftPageFontColor", "#666666" } });
    QPushButton *button = panel->findChild<QPushButton *>("otherAccountButton");
    EXPECT_TRUE(button->styleSheet().contains("font-size: 16px;color:#333333;}QPushButton:hover"));
    EXPECT_TRUE(button->styleSheet().contains(":hover{border:0px;background-color:transparent;font-family:Microsoft "
                                              "YaHei;font-size: 16px;color:#666666;}"));
    panel->sltAllLoginUserData(QJsonArray { user("1", "a", "A") });
    EXPECT_TRUE(panel->findChild<QLabel *>("switchIcon")->isVisible());

    build(1.0, { { "leftPageFontColor", "#ff0000" } });
    panel->sltAllLoginUserData(QJsonArray { user("1", "a", "A") });
    EXPECT_FALSE(panel->findChild<QLabel *>("switchIcon")->isVisible());
    button = panel->findChild<QPushButton *>("otherAccountButton");
    EXPECT_FALSE(button->styleSheet().contains("#333333"));
    EXPECT_TRUE(button->styleSheet().contains("color:#ff0000;}QPushButton:hover"));
}

TEST_F(LeftPageTest, ListHeightFollowsTheVisibleRowCount)
{
    for (double scale : { 0.8, 1.0, 2.0 }) {
        build(scale, { { "itemShowMaxSize", "3" } });
        // 144 is 3 × 48 and the container's 384 is 8 × 48, both scaled by px.
        EXPECT_EQ(list->height(), KsLoginWidgetStyle::px(144, scale));
        EXPECT_EQ(list->parentWidget()->height(), KsLoginWidgetStyle::px(384, scale));
    }
    build(1.0);
    // Without itemShowMaxSize the list takes the full 384.
    EXPECT_EQ(list->height(), 384);
}

TEST_F(LeftPageTest, LongNamesEndInAnEllipsis)
{
    build(1.0);
    const QString longName = "Maximilian Alexander Featherstonehaugh-Worthington";
    panel->sltAllLoginUserData(QJsonArray { user("1", "a", longName), user("2", "b", "Bo") });
    QList<QLabel *> texts;
    for (KsCommonLoginLeftItemPage *row : rows())
        for (QLabel *label : row->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label;
    ASSERT_EQ(texts.size(), 2);
    // The long realName is elided to end in U+2026, while the short one is shown whole.
    EXPECT_TRUE(texts[0]->text().endsWith(QChar(0x2026))) << texts[0]->text().toStdString();
    EXPECT_NE(texts[0]->text(), longName);
    EXPECT_EQ(texts[1]->text(), QString("Bo"));
}

TEST_F(LeftPageTest, AvatarsOnlyFromTheirOwnAddressAndWithinTheLimit)
{
    // A good picture with padding behind its end: it would show if the size were not checked.
    const std::string padded = solidPng(Qt::red, 16) + std::string(2 * 1024 * 1024, '\0');
    ASSERT_TRUE(QPixmap().loadFromData(QByteArray::fromStdString(padded)));
    server.setRoute("GET", "/avatar/huge.png", pictureRoute(padded));
    server.setRoute("GET", "/avatar/red.png", pictureRoute(solidPng(Qt::red, 16)));
    KsCommonLoginLeftItemPage row(user("1", "a", "A", url("avatar/huge.png")), 1.0);
    row.resize(300, 48);
    row.initWidget({});
    const QImage head = avatarPicture(&row);
    ASSERT_TRUE(server.waitForRequests(1, 5000));

    // Someone else's reply, finished and carrying a good picture, changes nothing.
    QNetworkAccessManager manager;
    QNetworkReply *foreign = manager.get(QNetworkRequest(QUrl(url("avatar/red.png"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return foreign->isFinished(); }, 5000));
    // A finished reply from another manager, handed straight to the slot, must not change the
    // row's picture.
    row.finishedSlot(foreign);
    EXPECT_EQ(avatarPicture(&row), head);

    // Done once the row holds no reply child and the server has seen the request; the extra 200 ms
    // lets a late update land before the final check.
    const auto done = [&] { return !row.findChild<QNetworkReply *>() && server.requests().size() >= 1; };
    QTest::qWaitFor(done, 3000);
    QTest::qWait(200);
    EXPECT_EQ(avatarPicture(&row), head) << "a body over the limit is dropped";
}

} // namespace
