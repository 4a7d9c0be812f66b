// The scan-code login page driven as the dialog drives it: its requests recorded, the dialog's
// answers sent back to its slots, avatars served by the fake cloud.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeDialog.h"
#include "KsCodeLoginPage.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The dialog's side of the page while the page is shown: the stand-in dialog, connected by the
// real dialog's tables, with its requests read back in the page's terms.
class DialogSide : public FakeDialog
{
public:
    // Both spies are built with the object and watch its own signals, so every code request and
    // poll start the page sends through the connections is recorded.
    QSignalSpy codeSpy { this, SIGNAL(sglGeneratorLoginCode()) };
    QSignalSpy pollSpy { this, SIGNAL(sglStartCodeLogin(QString, QString)) };

    // Gathers, in call order, the first argument of each sltGetNetworkStatusbythread call: the
    // reason the page gave when it asked for a network check.
    QStringList checks() const
    {
        QStringList types;
        for (const Call &call : calls()) {
            if (call.name == QLatin1String("sltGetNetworkStatusbythread"))
                types << call.args.value(0).toString();
        }
        return types;
    }
    int codeRequests() const { return codeSpy.count(); }
    // Pairs each sglStartCodeLogin emission's two strings (the code and its second argument) in
    // the order they were sent.
    QList<QPair<QString, QString>> polls() const
    {
        QList<QPair<QString, QString>> all;
        for (const QList<QVariant> &args : pollSpy)
            all << qMakePair(args.value(0).toString(), args.value(1).toString());
        return all;
    }
    // Lists the flag passed to each sltCloseWindow call; a successful login is expected to add one
    // false entry.
    QList<bool> closes() const
    {
        QList<bool> all;
        for (const Call &call : calls()) {
            if (call.name == QLatin1String("sltCloseWindow"))
                all << call.args.value(0).toBool();
        }
        return all;
    }
};

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Default side 40 gives a small solid picture of one colour for the avatar routes.
QByteArray pngOf(QColor color, int side = 40)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    return pngBytes(image);
}

// A real picture over 1 MiB: noise does not compress.
QByteArray largePng()
{
    QImage image(800, 800, QImage::Format_RGB32);
    // The fixed seed 7 gives the same noise, and so the same byte size, on every run; OR-ing
    // 0xff000000 keeps every pixel opaque.
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, noise.generate() | 0xff000000u);
    const QByteArray bytes = pngBytes(image);
    // Checks that the noise image really is over 1 MiB, since the avatar test relies on it being
    // too large.
    EXPECT_GT(bytes.size(), 1024 * 1024);
    return bytes;
}

class CodePageTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so connection warnings fail every test in it.
    static void SetUpTestSuite() { tavoFailOnConnectWarnings(); }

    void SetUp() override { makePage(QStringLiteral("TavoZeb")); }

    void makePage(const QString &appName)
    {
        // Each call makes a new page at scale 1.0 and a new dialog side, so earlier spies and
        // recorded calls never leak into a new table row.
        m_page = std::make_unique<KsCodeLoginPage>(1.0);
        m_page->initWidget({ { QStringLiteral("appname"), appName }, { QStringLiteral("color"), QStringLiteral("#1a8cff") },
            { QStringLiteral("hoverColor"), QStringLiteral("#4aa3ff") },
            { QStringLiteral("pressColor"), QStringLiteral("#0a6fd9") } });
        m_page->resize(500, 472);
        // The dialog side is connected after initWidget, using the tables of the Code page, and
        // the page is shown only afterwards.
        m_dialog = std::make_unique<DialogSide>();
        m_dialog->connectPage(m_page.get(), KsLoginPageLinks::Page::Code);
        m_page->show();
    }

    template <typename T> T *child(const char *name) const
    {
        return m_page->findChild<T *>(QLatin1String(name));
    }
    QWidget *qrView() const { return child<QWidget>("qrView"); }
    QWidget *confirmView() const { return child<QWidget>("confirmView"); }
    QWidget *overlay() const { return child<QWidget>("networkErrorOverlay"); }
    QLabel *qrLabel() const { return child<QLabel>("qrPictureLabel"); }
    QLabel *hint() const { return child<QLabel>("scanHintLabel"); }
    // Two buttons share the name backCodePageButton (the first test expects two); the one inside
    // the QR view is the refresh, the one inside the confirmation view is the back button.
    QPushButton *refreshButton() const { return qrView()->findChild<QPushButton *>(QStringLiteral("backCodePageButton")); }
    QPushButton *backButton() const
    {
        return confirmView()->findChild<QPushButton *>(QStringLiteral("backCodePageButton"));
    }
    double opacity() const
    {
        // The cast assumes the QR label's graphics effect is an opacity effect.
        return static_cast<QGraphicsOpacityEffect *>(qrLabel()->graphicsEffect())->opacity();
    }
    bool errorShown() const
    {
        // The error state is the overlay shown, the scan hint hidden and the QR picture dimmed to
        // 0.2 opacity.
        return overlay()->isVisible() && !hint()->isVisible() && qFuzzyCompare(opacity(), 0.2);
    }
    bool waitingShown() const
    {
        // Waiting is the opposite picture: no overlay, QR view and hint visible, refresh button
        // hidden, picture at full opacity.
        return !overlay()->isVisible() && qrView()->isVisible() && hint()->isVisible() && !refreshButton()->isVisible()
            && qFuzzyCompare(opacity(), 1.0);
    }

    void enterError()
    {
        // A failed check with reason "sglHttpNetError" is how the tests put the page into its
        // error state.
        emit m_dialog->sglNetworkStatus(false, QStringLiteral("sglHttpNetError"));
        ASSERT_TRUE(errorShown());
    }

    // Writes a 145×145 solid picture into the temporary folder; the page is expected to show it
    // scaled to 180×180.
    QString writePicture(const QString &name, QColor color)
    {
        const QString path = m_files.filePath(name);
        QImage image(145, 145, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Pixel (90, 90) is the centre of the 180×180 QR picture.
    QRgb qrColour() const { return qrLabel()->pixmap(Qt::ReturnByValue).toImage().pixel(90, 90); }
    QRgb avatarColour() const
    {
        // Pixel (40, 40) is the centre of the 80×80 avatar.
        return child<QLabel>("avatarLabel")->pixmap(Qt::ReturnByValue).toImage().pixel(40, 40);
    }
    static QJsonObject scanned(const QString &name, const QString &avatar)
    {
        return { { QStringLiteral("realname"), name }, { QStringLiteral("avatar"), avatar } };
    }

    QTemporaryDir m_files;
    std::unique_ptr<KsCodeLoginPage> m_page;
    std::unique_ptr<DialogSide> m_dialog;
};

} // namespace

TEST_F(CodePageTest, StartsOnTheQrViewWithTheHintOfTheApplication)
{
    EXPECT_TRUE(waitingShown());
    EXPECT_FALSE(confirmView()->isVisible());
    EXPECT_EQ(m_page->findChildren<QPushButton *>(QStringLiteral("backCodePageButton")).size(), 2);
    EXPECT_EQ(hint()->text(), QStringLiteral("ID_USE_WEIXIN_OYLACLASSAPP"));
    // The overlay is expected over the QR picture at (160, 73), 180 pixels square.
    EXPECT_EQ(overlay()->geometry(), QRect(160, 73, 180, 180));
    makePage(QStringLiteral("Gradeon"));
    EXPECT_EQ(hint()->text(), QStringLiteral("ID_USE_OYLACLASSAPP"));
}

TEST_F(CodePageTest, NetworkAnswersByReasonAndOutcome)
{
    // Each row: whether the page starts in error, the check's outcome and reason, how many new
    // codes are then requested, and whether the error state follows; a successful
    // GeneratorLoginCode check from error still requests one code but stays in error.
    const struct
    {
        bool startInError;
        bool ok;
        const char *type;
        int codeRequests;
        bool errorAfter;
    } rows[] = {
        { false, true, "GeneratorLoginCode", 1, false },
        { true, true, "GeneratorLoginCode", 1, true }, // only a refresh leaves the error state
        { true, true, "ReGeneratorLoginCode", 1, false },
        { false, true, "sglHttpNetError", 0, false },
        { true, true, "sglHttpNetError", 0, true },
        { false, false, "GeneratorLoginCode", 1, true }, // the picture still comes, dimmed
        { false, false, "sglHttpNetError", 0, true },
        { false, false, "ReGeneratorLoginCode", 0, false },
        { true, false, "ReGeneratorLoginCode", 0, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.type) + (row.ok ? " ok" : " failed") + (row.startInError ? " in error" : ""));
        makePage(QStringLiteral("TavoZeb"));
        if (row.startInError)
            enterError();
        emit m_dialog->sglNetworkStatus(row.ok, QString::fromLatin1(row.type));
        EXPECT_EQ(m_dialog->codeRequests(), row.codeRequests);
        EXPECT_EQ(errorShown(), row.errorAfter);
        EXPECT_EQ(refreshButton()->isVisible(), row.errorAfter);
        if (!row.errorAfter) {
            EXPECT_TRUE(waitingShown());
        }
        // A showing of the page asks for a check only outside the error state.
        m_dialog->clearCalls();
        m_page->checkNetworkStatus(QStringLiteral("GeneratorLoginCode"));
        EXPECT_EQ(m_dialog->checks(),
            row.errorAfter ? QStringList() : QStringList { QStringLiteral("GeneratorLoginCode") });
    }
}

TEST_F(CodePageTest, RequestFailuresAndButtonsAskForTheirChecks)
{
    // A failed request, the refresh button's slot and an expired code (-1) each ask for a check,
    // recorded with "sglHttpNetError", "ReGeneratorLoginCode" and "GeneratorLoginCode" in that
    // order.
    emit m_dialog->sglHttpNetError(false, QStringLiteral("x"));
    refreshButton()->click(); // hidden, but its slot is the refresh
    emit m_dialog->sglCodeLoginCenterProcess(-1, QJsonObject());
    EXPECT_EQ(m_dialog->checks(),
        (QStringList { "sglHttpNetError", "ReGeneratorLoginCode", "GeneratorLoginCode" }));
    // An expired code asks for its check even in the error state.
    enterError();
    m_dialog->clearCalls();
    emit m_dialog->sglCodeLoginCenterProcess(-1, QJsonObject());
    EXPECT_EQ(m_dialog->checks(), QStringList { "GeneratorLoginCode" });
}

TEST_F(CodePageTest, NewCodeShowsItsPictureAndStartsThePoll)
{
    const QString red = writePicture(QStringLiteral("ab.png"), Qt::red);
    const QString blue = writePicture(QStringLiteral("blue.png"), Qt::blue);
    const struct
    {
        QString path;
        QRgb colour;
    } cases[] = {
        { QStringLiteral("file:///") + red, qRgb(255, 0, 0) },
        { blue, qRgb(0, 0, 255) },
        // The prefix goes wherever it stands.
        { m_files.filePath(QStringLiteral("a")) + QStringLiteral("file:///") + QStringLiteral("b.png"), qRgb(255, 0, 0) },
    };
    int n = 0;
    for (const auto &c : cases) {
        // Codes are numbered so that after n sends exactly n polls exist and the last carries
        // code-n.
        const QString code = QStringLiteral("code-%1").arg(++n);
        emit m_dialog->sglSendLoginCode(code, QStringLiteral("5"), c.path);
        ASSERT_EQ(m_dialog->polls().size(), n);
        EXPECT_EQ(m_dialog->polls().last(), qMakePair(code, QStringLiteral("5")));
        ASSERT_FALSE(qrLabel()->pixmap(Qt::ReturnByValue).isNull()) << qPrintable(c.path);
        EXPECT_EQ(qrLabel()->pixmap(Qt::ReturnByValue).size(), QSize(180, 180));
        EXPECT_EQ(qrColour(), c.colour) << qPrintable(c.path);
    }
    // A missing file empties the label; the poll starts all the same.
    emit m_dialog->sglSendLoginCode(QStringLiteral("gone"), QStringLiteral("4"), m_files.filePath(QStringLiteral("no.png")));
    EXPECT_TRUE(qrLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(m_dialog->polls().last(), qMakePair(QStringLiteral("gone"), QStringLiteral("4")));
}

TEST_F(CodePageTest, RefusalOnThePhoneRenewsTheHiddenCodeAndKeepsTheConfirmation)
{
    emit m_dialog->sglSendLoginCode(QStringLiteral("c1"), QStringLiteral("5"), writePicture("one.png", Qt::red));
    // States 0, 1 and 7 all keep the confirmation view in front of the QR view.
    for (int state : { 0, 1, 7 }) {
        emit m_dialog->sglCodeLoginCenterProcess(state, scanned(QStringLiteral("<b>Li</b> Wei"), QString()));
        EXPECT_TRUE(confirmView()->isVisible()) << state;
        EXPECT_FALSE(qrView()->isVisible()) << state;
    }
    QLabel *name = child<QLabel>("nameLabel");
    EXPECT_EQ(name->text(), QStringLiteral("<b>Li</b> Wei"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);

    // Refused: a fresh code goes into the hidden QR view and the poll restarts with it.
    emit m_dialog->sglCodeLoginCenterProcess(-1, QJsonObject());
    ASSERT_EQ(m_dialog->checks().last(), QStringLiteral("GeneratorLoginCode"));
    emit m_dialog->sglNetworkStatus(true, QStringLiteral("GeneratorLoginCode"));
    EXPECT_EQ(m_dialog->codeRequests(), 1);
    emit m_dialog->sglSendLoginCode(QStringLiteral("c2"), QStringLiteral("5"), writePicture("two.png", Qt::green));
    EXPECT_EQ(m_dialog->polls().last().first, QStringLiteral("c2"));
    EXPECT_EQ(qrColour(), qRgb(0, 255, 0));
    EXPECT_TRUE(confirmView()->isVisible());
    EXPECT_FALSE(qrView()->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("<b>Li</b> Wei"));

    // A failed check now lays the overlay over the confirmation; the refresh button waits in
    // the QR view until the back button.
    emit m_dialog->sglNetworkStatus(false, QStringLiteral("sglHttpNetError"));
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_FALSE(refreshButton()->isVisible());
    backButton()->click();
    EXPECT_TRUE(qrView()->isVisible());
    EXPECT_FALSE(confirmView()->isVisible());
    EXPECT_TRUE(refreshButton()->isVisible());
    EXPECT_EQ(m_dialog->checks().last(), QStringLiteral("ReGeneratorLoginCode"));
}

TEST_F(CodePageTest, LoginResultsCloseQuietlyOrKeepTheMessage)
{
    QLabel *message = child<QLabel>("messageLabel");
    emit m_dialog->sigCodeLoginResult(false, QStringLiteral("<i>token expired</i>"));
    EXPECT_EQ(message->text(), QStringLiteral("<i>token expired</i>"));
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    // A failed ordinary login result leaves the code page's message unchanged.
    emit m_dialog->sigloginResult(false, QStringLiteral("ID_BINDING_INFO_NOFOUND"));
    EXPECT_EQ(message->text(), QStringLiteral("<i>token expired</i>"));
    // A scan clears it.
    emit m_dialog->sglCodeLoginCenterProcess(0, scanned(QStringLiteral("Li"), QString()));
    EXPECT_TRUE(message->text().isEmpty());
    EXPECT_TRUE(m_dialog->closes().isEmpty());
    // A successful login closes the window once with false.
    emit m_dialog->sigloginResult(true, QString());
    EXPECT_EQ(m_dialog->closes(), QList<bool> { false });
}

class CodePageAvatarTest : public CodePageTest
{
protected:
    // The fake cloud starts after the page; each route skips authorization, and never.png is
    // silent.
    void SetUp() override
    {
        CodePageTest::SetUp();
        ASSERT_TRUE(m_cloud.start());
        serve("/green.png", pngOf(Qt::green));
        serve("/big.png", largePng());
        fakecloud::Route silent;
        silent.silent = true;
        silent.checkAuth = false;
        m_cloud.setRoute("GET", "/never.png", silent);
    }
    // The page is destroyed first, while the fake cloud still runs; the server is stopped
    // afterwards.
    void TearDown() override
    {
        m_page.reset();
        m_cloud.stop();
    }
    void serve(const std::string &path, const QByteArray &bytes)
    {
        fakecloud::Route route;
        route.checkAuth = false;
        route.reply.contentType = "image/png";
        route.reply.body = bytes.toStdString();
        m_cloud.setRoute("GET", path, route);
    }
    QString url(const char *path) const { return QString::fromStdString(m_cloud.baseUrl()) + QLatin1String(path); }
    // Counts requests whose path matches exactly; each match adds the bool as 1.
    int requestsFor(const std::string &path) const
    {
        int n = 0;
        for (const auto &request : m_cloud.requests())
            n += request.path == path;
        return n;
    }

    fakecloud::FakeCloudServer m_cloud;
};

TEST_F(CodePageAvatarTest, AvatarIsFetchedWithoutBlockingAndOnlyFromTheWeb)
{
    // The avatar's colour before any answer is kept to prove the slot returned without waiting for
    // the download.
    const QRgb head = avatarColour();
    emit m_dialog->sglCodeLoginCenterProcess(0, scanned(QStringLiteral("Li"), url("green.png")));
    // The slot returned before the answer: nothing waits on the GUI thread.
    EXPECT_EQ(avatarColour(), head);
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatarColour() == qRgb(0, 255, 0); }, 5000));
    EXPECT_EQ(child<QLabel>("avatarLabel")->pixmap(Qt::ReturnByValue).size(), QSize(80, 80));

    // Too large, or not a web address: the picture stays.
    const std::size_t before = m_cloud.requests().size();
    emit m_dialog->sglCodeLoginCenterProcess(0, scanned(QStringLiteral("Li"), url("big.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/big.png") == 1; }, 5000));
    emit m_dialog->sglCodeLoginCenterProcess(0,
        scanned(QStringLiteral("Li"), QStringLiteral("file://") + m_files.filePath(QStringLiteral("x.png"))));
    emit m_dialog->sglCodeLoginCenterProcess(0, scanned(QStringLiteral("Li"), QStringLiteral("ftp://127.0.0.1/a.png")));
    QTest::qWait(300);
    EXPECT_EQ(avatarColour(), qRgb(0, 255, 0));
    EXPECT_EQ(m_cloud.requests().size(), before + 1);
}

TEST_F(CodePageAvatarTest, SilentAvatarHostWhilePollsKeepComingThenThePageGoes)
{
    // Five answers 50 ms apart carry the same silent address with a new name each time.
    for (int poll = 0; poll < 5; ++poll) {
        emit m_dialog->sglCodeLoginCenterProcess(1, scanned(QStringLiteral("Li %1").arg(poll), url("never.png")));
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/never.png") >= 1; }, 5000));
    // One request in flight for one address; the name follows every answer.
    EXPECT_EQ(requestsFor("/never.png"), 1);
    EXPECT_EQ(child<QLabel>("nameLabel")->text(), QStringLiteral("Li 4"));

    // A newer address replaces the stuck one, and its picture shows.
    emit m_dialog->sglCodeLoginCenterProcess(1, scanned(QStringLiteral("Li"), url("green.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatarColour() == qRgb(0, 255, 0); }, 5000));
    emit m_dialog->sglCodeLoginCenterProcess(1, scanned(QStringLiteral("Li"), url("never.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/never.png") == 2; }, 5000));
    // The page is destroyed with a request to never.png still open; the test passes if nothing
    // fails during the 100 ms that follow.
    m_page.reset();
    QTest::qWait(100);
    SUCCEED();
}

// A stuck request gives way after its time-out (shortened here): the next answer asks again, and
// a picture that then comes is shown.
TEST_F(CodePageAvatarTest, StuckAvatarRequestTimesOutAndTheNextAnswerAsksAgain)
{
    // The environment value shortens the avatar time-out to 200 ms and is removed at the end so
    // other tests keep the usual time-out.
    qputenv("TAVO_LOGINHUB_AVATAR_TIMEOUT_MS", "200");
    emit m_dialog->sglCodeLoginCenterProcess(1, scanned(QStringLiteral("Li"), url("never.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("/never.png") == 1; }, 5000));
    // 600 ms is three time-outs, long enough for the stuck request to have given up before the
    // next answer arrives.
    QTest::qWait(600);
    emit m_dialog->sglCodeLoginCenterProcess(1, scanned(QStringLiteral("Li"), url("never.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsFor("/never.png") == 2; }, 5000));
    qunsetenv("TAVO_LOGINHUB_AVATAR_TIMEOUT_MS");
}

