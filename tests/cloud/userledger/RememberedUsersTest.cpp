/*
 * Tests the store of remembered login users by feeding it the login dialog's results, queries,
 * updates and deletes, then reading the stored rows back through dbRows. The helpers in the
 * anonymous namespace find a row by userName and read one column as text. They return empty text
 * when the row or column is absent, so a missing row and an empty field look alike unless row() is
 * checked directly. Every fixture test calls loadStore first, and recorders such as m_allUsers,
 * m_firstUser, m_noUsers and m_states hold one argument list per answer the store gives. The last
 * test puts the data folder below a plain file and swaps the Qt message handler to check that
 * failures are logged without secret values.
 */
#include "UserledgerFixture.h"

#include "KsCommonUtils.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Gives the encoded form the dialog hands over, so expectations compare against what is stored;
// the UTF-8 conversion lets the non-ASCII literal in the round-trip test pass through unchanged.
QString enc(const char *password)
{
    return KsCommonUtils::encodeRememberedPassword(QString::fromUtf8(password));
}

// Linear search that returns the first row with a matching userName, so when two rows share a name
// only the first is seen. An empty object means not found, which the organisation case checks with
// isEmpty().
QJsonObject row(const QJsonArray &rows, const QString &userName)
{
    for (const QJsonValue &value : rows) {
        if (value.toObject().value(QStringLiteral("userName")).toString() == userName)
            return value.toObject();
    }
    return QJsonObject();
}

// An absent row, an absent column or a non-string JSON value all give an empty QString, so
// comparing with QString() also passes when the row is missing.
QString field(const QJsonArray &rows, const QString &userName, const char *column)
{
    return row(rows, userName).value(QLatin1String(column)).toString();
}

} // namespace

TEST(RememberedPasswordCoding, RoundTripsAndMatchesTheDialogsForm)
{
    // Base64 of "Ab1!" is "QWIxIQ==", every letter's case then inverted.
    EXPECT_EQ(KsCommonUtils::encodeRememberedPassword(QStringLiteral("Ab1!")), QStringLiteral("qwiXiq=="));
    // Empty text, non-ASCII text and quote-laden text must each decode back exactly; the streamed
    // text names the failing case.
    for (const char *text : { "", "secret", "pässwört 密码", "'; drop table userLogin; --" })
        EXPECT_EQ(KsCommonUtils::decodeRememberedPassword(enc(text)), QString::fromUtf8(text)) << text;
}

TEST_F(UserledgerFixture, AccountLoginRemembersPasswordOnlyWhenTicked)
{
    loadStore();
    // The arguments, as used throughout, are uid, user name, encoded password, the remember flag
    // and, later, an optional login type.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", enc("pw1"), "1"));
    QJsonArray rows = dbRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(field(rows, "ann", "uid"), QStringLiteral("1"));
    // "Real ann" and the avatar come from accountLogin's own data, not from this call's arguments.
    EXPECT_EQ(field(rows, "ann", "realName"), QStringLiteral("Real ann"));
    EXPECT_EQ(field(rows, "ann", "userAvatar"), QStringLiteral("http://127.0.0.1/a.png"));
    EXPECT_EQ(field(rows, "ann", "token"), enc("pw1")) << "the dialog's form, not the login token";
    EXPECT_EQ(field(rows, "ann", "remPassword"), QStringLiteral("1"));

    // The answer to the dialog's query carries the password in clear.
    queryUsers();
    ASSERT_EQ(m_firstUser->count(), 1);
    // The row holds enc("pw1") but the answer gives "pw1", so the store decodes when it answers
    // the query.
    EXPECT_EQ(m_firstUser->at(0).at(0).toJsonObject().value(QStringLiteral("token")).toString(), QStringLiteral("pw1"));

    // Unticked the next time: the password is forgotten, not kept.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", enc("pw1"), "0"));
    rows = dbRows();
    ASSERT_EQ(rows.size(), 1);
    // With flag "0" the token is emptied rather than left at the earlier enc("pw1").
    EXPECT_EQ(field(rows, "ann", "token"), QString());
    EXPECT_EQ(field(rows, "ann", "remPassword"), QStringLiteral("0"));

    // The flag as a number counts the same.
    QJsonObject numeric = accountLogin("1", "ann", enc("pw2"), "");
    // The flag given as empty text is replaced by the JSON number 1, which must count like "1";
    // the stored flag still reads back as the string "1".
    numeric.insert(QStringLiteral("remPassword"), 1);
    dialogResult(QStringLiteral("PantouraLoginSelf"), numeric);
    rows = dbRows();
    EXPECT_EQ(field(rows, "ann", "token"), enc("pw2"));
    EXPECT_EQ(field(rows, "ann", "remPassword"), QStringLiteral("1"));
}

TEST_F(UserledgerFixture, OtherLoginKindsKeepTheRowsPassword)
{
    loadStore();
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", enc("pw-ann"), "1"));
    // The dialog hands a later code login of another user the last account password.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("2", "ben", enc("pw-ann"), "1", "CodeLogin"));
    // A face login of ann keeps her remembered password.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", enc("other"), "1", "FaceLogin"));
    // A quick-login reply: the same.
    m_store->loginWithUserInfo(QJsonObject {
        { QStringLiteral("uid"), QStringLiteral("1") }, { QStringLiteral("token"), QStringLiteral("t") } });
    // Simulates the cloud's reply to the quick login started above; its data carries no password
    // and no flag.
    invokeFake("operatorReply",
        Q_ARG(QJsonObject,
            QJsonObject({ { QStringLiteral("success"), true },
                { QStringLiteral("data"), accountLogin("1", "ann", "", "") } })));
    // The four logins so far must each have been reported before the organisation login is sent.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return m_states->count() == 4; }, 2000));
    // An organisation login reports a login and is not remembered.
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("3", "org", enc("x"), "1", "OrganizationLogin"));
    EXPECT_EQ(m_stateInfos->last().at(0).toJsonObject().value(QStringLiteral("LoginType")).toString(),
        QStringLiteral("OrganizationLogin"));

    const QJsonArray rows = dbRows();
    // Only ann and ben have rows: the face and quick logins added no second row for ann, and org
    // has none.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(field(rows, "ann", "token"), enc("pw-ann"));
    EXPECT_EQ(field(rows, "ann", "remPassword"), QStringLiteral("1"));
    // ben's code login arrived with ann's encoded password and flag "1", yet his row keeps no
    // password and flag "0".
    EXPECT_EQ(field(rows, "ben", "token"), QString());
    EXPECT_EQ(field(rows, "ben", "remPassword"), QStringLiteral("0"));
    EXPECT_TRUE(row(rows, "org").isEmpty());
}

TEST_F(UserledgerFixture, QueryAnswersNewestFirstOrNoUsers)
{
    loadStore();
    queryUsers();
    // An empty table is answered on the no-users channel tagged "Query", and neither list answer
    // is sent.
    EXPECT_EQ(m_noUsers->count(), 1);
    EXPECT_EQ(m_noUsers->at(0).at(0).toString(), QStringLiteral("Query"));
    EXPECT_EQ(m_allUsers->count() + m_firstUser->count(), 0);

    for (const char *name : { "ann", "ben", "cat" })
        dialogResult(
            QStringLiteral("PantouraLoginSelf"), accountLogin(QLatin1String(name), QLatin1String(name), "", "0"));
    // updateLoginUser takes column, value, userName and uid; uid equals the name here because the
    // logins above used it for both. Times are set out of insertion order so newest-first can't
    // come from insertion: 300 > 200 > 100 gives ben, cat, ann.
    m_store->updateLoginUser(
        QStringLiteral("loginTime"), QStringLiteral("1700000300"), QStringLiteral("ben"), QStringLiteral("ben"));
    m_store->updateLoginUser(
        QStringLiteral("loginTime"), QStringLiteral("1700000200"), QStringLiteral("cat"), QStringLiteral("cat"));
    m_store->updateLoginUser(
        QStringLiteral("loginTime"), QStringLiteral("1700000100"), QStringLiteral("ann"), QStringLiteral("ann"));
    queryUsers();
    ASSERT_EQ(m_allUsers->count(), 1);
    const QJsonArray users = m_allUsers->at(0).at(0).toJsonArray();
    ASSERT_EQ(users.size(), 3);
    QStringList order;
    for (const QJsonValue &user : users)
        order << user.toObject().value(QStringLiteral("userName")).toString();
    EXPECT_EQ(order, QStringList({ "ben", "cat", "ann" }));
    ASSERT_EQ(m_firstUser->count(), 1);
    EXPECT_EQ(m_firstUser->at(0).at(0).toJsonObject(), users.first().toObject());
    // QJsonObject keeps its keys sorted, so this pins the exact set of seven columns with no extra
    // ones.
    EXPECT_EQ(users.first().toObject().keys(),
        QStringList({ "loginTime", "realName", "remPassword", "token", "uid", "userAvatar", "userName" }));
}

TEST_F(UserledgerFixture, DeleteAndForgetTouchOnlyTheirRows)
{
    loadStore();
    // ann appears twice, with uid "1" and with an empty uid; ben and bob share uid "2", which the
    // forget-by-uid step relies on.
    const QJsonObject users[] = {
        accountLogin("1", "ann", enc("a"), "1"),
        accountLogin("", "ann", enc("b"), "1"), // a row whose uid is empty
        accountLogin("2", "ben", enc("c"), "1"),
        accountLogin("2", "bob", enc("d"), "1"),
    };
    for (const QJsonObject &user : users)
        dialogResult(QStringLiteral("PantouraLoginSelf"), user);
    // bob's flag drops to 0 while his token stays, so forgetting by uid has exactly one row to
    // clear.
    m_store->updateLoginUser(
        QStringLiteral("remPassword"), QStringLiteral("0"), QStringLiteral("bob"), QStringLiteral("2"));
    ASSERT_EQ(dbRows().size(), 4);

    // Removing ann's row without uid removes that row only.
    deleteUser(
        QJsonObject { { QStringLiteral("userName"), QStringLiteral("ann") }, { QStringLiteral("uid"), QString() } });
    QJsonArray rows = dbRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(field(rows, "ann", "uid"), QStringLiteral("1"));
    EXPECT_EQ(m_allUsers->count(), 1) << "answered after the change";

    // Forgetting by uid only clears the rows of that uid whose flag is 0.
    deleteUser(QJsonObject {
        { QStringLiteral("uid"), QStringLiteral("2") }, { QStringLiteral("type"), QStringLiteral("update") } });
    rows = dbRows();
    // ben's flag is still 1, so his token survives; bob's flag is 0, so his is cleared.
    EXPECT_EQ(field(rows, "ben", "token"), enc("c"));
    EXPECT_EQ(field(rows, "bob", "token"), QString());
    // By userName and uid, or userName only.
    deleteUser(QJsonObject { { QStringLiteral("userName"), QStringLiteral("ben") },
        { QStringLiteral("uid"), QStringLiteral("2") }, { QStringLiteral("type"), QStringLiteral("update") } });
    deleteUser(QJsonObject {
        { QStringLiteral("userName"), QStringLiteral("ann") }, { QStringLiteral("type"), QStringLiteral("update") } });
    // Neither key, or an unknown type: nothing.
    deleteUser(QJsonObject { { QStringLiteral("type"), QStringLiteral("update") } });
    deleteUser(QJsonObject { { QStringLiteral("userName"), QStringLiteral("bob") },
        { QStringLiteral("uid"), QStringLiteral("2") }, { QStringLiteral("type"), QStringLiteral("purge") } });
    rows = dbRows();
    // Still three rows: neither the "update" type nor the unknown type removed anything.
    ASSERT_EQ(rows.size(), 3);
    for (const char *name : { "ann", "ben", "bob" }) {
        EXPECT_EQ(field(rows, name, "token"), QString()) << name;
        EXPECT_EQ(field(rows, name, "remPassword"), QStringLiteral("0")) << name;
    }

    // A password change after which the dialog removes the user.
    invokeFake("dialogDeleteUser", Q_ARG(QJsonObject, QJsonObject()));
    // The slot is reached by name on m_storeObject; afterwards bob's row is gone, three rows
    // becoming two.
    QMetaObject::invokeMethod(m_storeObject, "sltAfterModfiypassword",
        Q_ARG(QJsonObject,
            QJsonObject({ { QStringLiteral("userName"), QStringLiteral("bob") },
                { QStringLiteral("uid"), QStringLiteral("2") } })));
    EXPECT_EQ(dbRows().size(), 2);
    deleteUser(QJsonObject {
        { QStringLiteral("userName"), QStringLiteral("ann") }, { QStringLiteral("uid"), QStringLiteral("1") } });
    deleteUser(QJsonObject {
        { QStringLiteral("userName"), QStringLiteral("ben") }, { QStringLiteral("uid"), QStringLiteral("2") } });
    EXPECT_TRUE(dbRows().isEmpty());
    // Removing the last row tags the no-users answer "QueryAfterDel" instead of "Query".
    EXPECT_EQ(m_noUsers->last().at(0).toString(), QStringLiteral("QueryAfterDel"));
}

TEST_F(UserledgerFixture, HostileTextsAreStoredAsTextAndTouchNoOtherRow)
{
    loadStore();
    const QString evil = QStringLiteral("'; drop table userLogin; --");
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", enc("a"), "1"));
    QJsonObject hostile;
    // These are the dialog's lower-case key names; the stored columns differ (userName, realName,
    // userAvatar, token), as the checks below show.
    for (const char *key : { "uid", "username", "realname", "avatar", "password", "loginType" })
        hostile.insert(QLatin1String(key), evil);
    // Overrides the hostile loginType with AccountLogin so the row is stored, since an
    // organisation or unknown kind would not be.
    hostile.insert(QStringLiteral("loginType"), QStringLiteral("AccountLogin"));
    hostile.insert(QStringLiteral("remPassword"), QStringLiteral("1"));
    dialogResult(QStringLiteral("PantouraLoginSelf"), hostile);
    dialogResult(QStringLiteral("PantouraLoginSelf"), hostile); // the update path too
    m_store->updateLoginUser(QStringLiteral("realName"), evil, evil, evil);
    // A column name with a quote and a comment marker must not reach ann's row, whose realName
    // stays "Real ann".
    m_store->updateLoginUser(
        QStringLiteral("realName='x' --"), QStringLiteral("x"), QStringLiteral("ann"), QStringLiteral("1"));
    deleteUser(
        QJsonObject { { QStringLiteral("userName"), evil }, { QStringLiteral("uid"), QStringLiteral("' or '1'='1") },
            { QStringLiteral("type"), QStringLiteral("update") } });
    deleteUser(
        QJsonObject { { QStringLiteral("userName"), QStringLiteral("' or 1=1 --") }, { QStringLiteral("uid"), evil } });

    const QJsonArray rows = dbRows();
    // Two rows, ann's and the one named by the hostile text: the updates and deletes above matched
    // no row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(field(rows, "ann", "token"), enc("a"));
    EXPECT_EQ(field(rows, "ann", "realName"), QStringLiteral("Real ann"));
    EXPECT_EQ(field(rows, evil, "uid"), evil);
    EXPECT_EQ(field(rows, evil, "realName"), evil);
    EXPECT_EQ(field(rows, evil, "userAvatar"), evil);
    EXPECT_EQ(field(rows, evil, "token"), evil);
}

TEST_F(UserledgerFixture, UpdateLoginUserSetsOneNamedColumn)
{
    loadStore();
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("1", "ann", "", "0"));
    dialogResult(QStringLiteral("PantouraLoginSelf"), accountLogin("2", "ben", "", "0"));
    m_store->updateLoginUser(
        QStringLiteral("realName"), QStringLiteral("O'Neil"), QStringLiteral("ann"), QStringLiteral("1"));
    // Uid "2" does not match ann's uid "1", so her avatar stays as it was.
    m_store->updateLoginUser(
        QStringLiteral("userAvatar"), QStringLiteral("x"), QStringLiteral("ann"), QStringLiteral("2"));
    m_store->updateLoginUser(QStringLiteral("id"), QStringLiteral("99"), QStringLiteral("ann"), QStringLiteral("1"));
    const QJsonArray rows = dbRows();
    // The apostrophe is stored as text, not cut off or doubled.
    EXPECT_EQ(field(rows, "ann", "realName"), QStringLiteral("O'Neil"));
    EXPECT_EQ(field(rows, "ann", "userAvatar"), QStringLiteral("http://127.0.0.1/a.png")) << "another uid";
    EXPECT_EQ(field(rows, "ben", "realName"), QStringLiteral("Real ben"));
}

namespace {

// Shared by the handler and the test; the previous handler is kept so it can be restored once the
// store has run.
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Records every message and then forwards it, so normal output still appears.
    g_messages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

TEST_F(UserledgerFixture, UnusableDatabaseFolderLosesNothingElseAndLogsNoSecret)
{
    // The data folder lies below a plain file: nothing can be created there, not even by root.
    QFile blocker(m_home.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a plain file can never be created, whatever the rights, so every database
    // step fails.
    m_netcoreDir = blocker.fileName() + QStringLiteral("/netcore");
    QCoreApplication::instance()->setProperty("netcoreDir", m_netcoreDir);
    g_messages.clear();
    // Installed before loadStore so that messages from opening the database are recorded too.
    g_previousHandler = qInstallMessageHandler(recordMessage);
    loadStore();

    QJsonObject secretLogin = accountLogin("1", "ann", enc("S3cretPw"), "1");
    // Extra secret values in other fields; none of them may appear in any message.
    secretLogin.insert(QStringLiteral("token"), QStringLiteral("TokenS3cret"));
    secretLogin.insert(QStringLiteral("OylaToken"), QStringLiteral("OylaS3cret"));
    dialogResult(QStringLiteral("PantouraLoginSelf"), secretLogin);
    m_store->updateLoginUser(
        QStringLiteral("token"), QStringLiteral("ValueS3cret"), QStringLiteral("ann"), QStringLiteral("1"));
    // An unknown column name, a second failure path whose message must also hide the value.
    m_store->updateLoginUser(
        QStringLiteral("nope"), QStringLiteral("ValueS3cret"), QStringLiteral("ann"), QStringLiteral("1"));
    queryUsers();
    // Restored before the checks so their own output goes through the previous handler.
    qInstallMessageHandler(g_previousHandler);

    // The login is still reported and held in memory although nothing could be stored.
    EXPECT_EQ(m_states->count(), 1) << "the login is reported";
    EXPECT_TRUE(m_store->isLogin());
    ASSERT_EQ(m_noUsers->count(), 1);
    EXPECT_EQ(m_noUsers->at(0).at(0).toString(), QStringLiteral("Query"));
    EXPECT_FALSE(g_messages.filter(QStringLiteral("KsUserledger::")).isEmpty()) << "the failures are logged";
    for (const QString &message : qAsConst(g_messages)) {
        // Every recorded message, not only the store's, must carry the prefix, so no other part
        // logs during the run.
        EXPECT_TRUE(message.startsWith(QStringLiteral("KsUserledger::"))) << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("S3cret"))) << qPrintable(message);
        EXPECT_FALSE(message.contains(enc("S3cretPw"))) << qPrintable(message);
    }
}
