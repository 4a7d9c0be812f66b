// Avatar pictures of the account login page from the in-process fake cloud: only web addresses
// are fetched, failures keep the picture, oversized and unanswered transfers end.
#include "AccountPageFixture.h"

#include "FakeCloudServer.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using fakecloud::FakeCloudServer;
using fakecloud::Route;

namespace {

// Encodes a 64×64 solid green image as PNG bytes in memory and returns them as a std::string, the
// type the fake server's reply body takes.
std::string greenPng()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Builds a reply route that skips the server's authorization check and labels its body as
// image/png, so the page's download sees an ordinary picture answer.
Route pictureRoute(const std::string &body)
{
    Route route;
    route.checkAuth = false;
    route.reply.body = body;
    route.reply.contentType = "image/png";
    return route;
}

class AvatarTest : public AccountPageFixture
{
protected:
    void SetUp() override
    {
        AccountPageFixture::SetUp();
        // QSignalSpy can record the manager's finished(QNetworkReply *) signal only once the
        // pointer type is registered as a meta type.
        qRegisterMetaType<QNetworkReply *>();
        ASSERT_TRUE(m_server.start());
        m_server.setRoute("GET", "/avatar/green.png", pictureRoute(greenPng()));
        // A valid picture followed by 2 MiB: no avatar is that large.
        m_server.setRoute("GET", "/avatar/huge.png", pictureRoute(greenPng() + std::string(2 << 20, '\0')));
        // The silent route carries the same green body as the good one; the time-out test expects
        // its transfer to end as cancelled, not with a picture.
        Route silent = pictureRoute(greenPng());
        silent.silent = true;
        m_server.setRoute("GET", "/avatar/silent.png", silent);
    }

    QString url(const char *path) const { return QString::fromStdString(m_server.baseUrl()) + path; }
    // The tests assume the page downloads avatars through its QNetworkAccessManager child; spying
    // on that child's finished signal is how they know a transfer ended.
    QNetworkAccessManager *manager() const { return m_page->findChild<QNetworkAccessManager *>(); }
    QImage picture(const char *avatar) const { return label(avatar)->pixmap(Qt::ReturnByValue).toImage(); }
    // A good picture is the 64×64 green source scaled to 40×40; the size test rejects an empty or
    // default pixmap, and the centre pixel (20, 20) must be pure green.
    bool isGreen(const char *avatar) const
    {
        const QImage image = picture(avatar);
        return image.size() == QSize(40, 40) && image.pixelColor(20, 20) == QColor(Qt::green);
    }

    FakeCloudServer m_server;
};

TEST_F(AvatarTest, OnlyWebAddressesAreFetchedAndOnlyAGoodPictureIsShown)
{
    const struct
    {
        std::string address;
        bool requested;
        bool shown;
    } cases[] = {
        { "avatar/green.png", true, true },
        { "avatar/missing.png", true, false },
        { "avatar/huge.png", true, false },
        { "null", false, false },
        { "", false, false },
        { "file:///etc/hostname", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // Only entries starting with "avatar/" are web paths; they get the fake server's base
        // address in front, while "null", the empty string and the file address reach the page as
        // written.
        const bool web = c.address.rfind("avatar/", 0) == 0;
        const QString address = web ? url(c.address.c_str()) : QString::fromStdString(c.address);
        makePage();
        // Each case builds a new page, so the server's request list is cleared to count only this
        // case's download.
        m_server.clearRequests();
        // The spy is attached before the signals are emitted so a download that finishes at once
        // is still counted.
        QSignalSpy finished(manager(), &QNetworkAccessManager::finished);
        const QImage before = picture("accountAvatar");
        emit m_dialog.sglLoginUserData(rememberedUser("13800000000", "0", "", address));
        // For web cases the quick-login user gets "null", so only the account avatar may fetch and
        // the expected count stays at one; other cases give both avatars the same non-web address,
        // and neither may fetch it.
        emit m_dialog.sglSendQuckLoginUserInfo({ { "username", "13800000000" }, { "avatar", web ? "null" : address } });
        // A requested case waits up to 5 s for its single finished reply; the others wait 100 ms
        // so that a wrongly started download would have time to reach the server.
        if (c.requested)
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        else
            QTest::qWait(100);
        EXPECT_EQ(m_server.requests().size(), c.requested ? 1u : 0u);
        EXPECT_EQ(isGreen("accountAvatar"), c.shown);
        if (!c.shown) {
            // The picture from before the signals is compared whole, so a failed or refused
            // download must not clear or replace it.
            EXPECT_EQ(picture("accountAvatar"), before) << "a failed download keeps the picture";
        }
    }
}

TEST_F(AvatarTest, OneReplySetsBothAvatarsWhenTheirAddressesMatch)
{
    makePage();
    const QString address = url("avatar/green.png");
    bool bothAtFirstReply = false;
    int replies = 0;
    // Counts finished replies and, at the first one only, notes whether both labels are already
    // green; the manager is the connection's context, so the lambda goes when the manager goes.
    QObject::connect(manager(), &QNetworkAccessManager::finished, manager(), [&] {
        if (++replies == 1)
            bothAtFirstReply = isGreen("accountAvatar") && isGreen("quickAvatar");
    });
    emit m_dialog.sglLoginUserData(rememberedUser("13800000000", "0", "", address));
    // Different usernames but the same address: two replies are awaited, yet the first reply alone
    // must already have set both avatars.
    emit m_dialog.sglSendQuckLoginUserInfo({ { "username", "13900000000" }, { "avatar", address } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies == 2; }, 5000));
    EXPECT_TRUE(bothAtFirstReply);
}

TEST_F(AvatarTest, AnUnansweredTransferEndsAfterItsTimeOut)
{
    makePage();
    // Shortens the page's transfer time-out to 100 ms so the silent route gives up well inside the
    // 10 s wait.
    m_page->setAvatarTimeoutMs(100);
    QList<QNetworkReply::NetworkError> errors;
    QObject::connect(manager(), &QNetworkAccessManager::finished, manager(),
        [&errors](QNetworkReply *reply) { errors << reply->error(); });
    const QImage before = picture("accountAvatar");
    emit m_dialog.sglLoginUserData(rememberedUser("13800000000", "0", "", url("avatar/silent.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 1; }, 10000));
    // An aborted transfer reports OperationCanceledError, which shows the page ended it rather
    // than the server closing it.
    EXPECT_EQ(errors.first(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(picture("accountAvatar"), before);
}

} // namespace
