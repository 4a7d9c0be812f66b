/*
 * Gives each login plug-in test its own HOME, its own copy of the plug-in library and object, a
 * reset shared test store and a host page, and takes them down again in reverse order. openWindow
 * asks the plug-in for its login window and picks out the new top-level dialog it made. The other
 * helpers reach into that dialog by class name, accessible name, object name or layout position.
 * The store's recorded calls are read through its "calls" property and cut down to a name plus
 * first argument, so tests compare short strings.
 */
#include "LoginhubPluginFixture.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QLayout>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QTest>

void LoginhubPluginFixture::SetUp()
{
    LoginApiFixture::SetUp();
    ASSERT_TRUE(m_home.isValid());
    // HOME moves to this test's temporary directory and is set back in TearDown.
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("TAVO_LOGINHUB_QUERY_MS", "20");
    qApp->setProperty("brenuCameraDeviceState", false);

    // Copies, not links: a plug-in's object lives as long as its library, one per file, so each test gets a login
    // plug-in of its own (with its operators), as each start of a program does.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_LOGINHUB_PLUGIN), m_workDir.filePath("libloginhub.so")));
    if (faceStubInstalled())
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_FACEHUB_STUB), m_workDir.filePath("libfacehub.so")));

    QPluginLoader loader(m_workDir.filePath("libloginhub.so"));
    m_hubObject = loader.instance();
    ASSERT_NE(m_hubObject, nullptr) << loader.errorString().toStdString();
    // Null when the plug-in object does not implement the hub interface.
    m_hub = qobject_cast<IKsLoginhub *>(m_hubObject);
    ASSERT_NE(m_hub, nullptr);

    // The store is loaded from one fixed path, so every test gets the same instance; the two calls
    // below reset what an earlier test left in it.
    QPluginLoader storeLoader(QStringLiteral(TAVO_TESTSTORE_PLUGIN));
    m_store = storeLoader.instance();
    ASSERT_NE(m_store, nullptr) << storeLoader.errorString().toStdString();
    clearStoreCalls();
    setRememberedUsers(QJsonArray());

    // Parentless here. TearDown deletes it only if no widget has taken it as a child, since a
    // parent would already have freed it.
    m_hostPage = new QWidget;
    m_hostPage->setWindowTitle(QStringLiteral("Host"));
    m_hostPage->setObjectName(QStringLiteral("Host"));
}

void LoginhubPluginFixture::TearDown()
{
    // When no window was opened the pointer is null, and the delete then does nothing.
    delete m_dialog.data();
    // What the closed window still sends the store (queued: its closed state) arrives now, in
    // this test: the store serves every test of the program.
    QCoreApplication::sendPostedEvents();
    // This test's copy of the plug-in ends with the test, as with its program, while the
    // application still runs: its operators' network objects are freed, not left to the exit.
    delete m_hubObject;
    m_hubObject = nullptr;
    m_hub = nullptr;
    // Runs deleteLater requests raised while the plug-in went away, before the host page and
    // environment are undone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_hostPage && !m_hostPage->parent())
        delete m_hostPage.data();
    qunsetenv("TAVO_LOGINHUB_QUERY_MS");
    qputenv("HOME", m_oldHome);
    LoginApiFixture::TearDown();
}

bool LoginhubPluginFixture::faceStubInstalled()
{
    return TAVO_WITH_FACE_STUB;
}

QObject *LoginhubPluginFixture::faceStub() const
{
    if (!faceStubInstalled())
        return nullptr;
    // The same file as the plug-in loaded: the loader hands out the one instance.
    QPluginLoader loader(m_workDir.filePath("libfacehub.so"));
    return loader.instance();
}

QMap<QString, QVariant> LoginhubPluginFixture::baseSettings(double scale)
{
    return { { QStringLiteral("scalefactor"), scale }, { QStringLiteral("appname"), QStringLiteral("TavoZeb") } };
}

QWidget *LoginhubPluginFixture::openWindow(const QMap<QString, QVariant> &settings)
{
    // Lists the top-level widgets of the login dialog class. Taken before and after the call, the
    // difference is the window this call opened.
    const auto dialogs = [] {
        QList<QWidget *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsCommonLoginDialog"))
                found << widget;
        }
        return found;
    };
    const QList<QWidget *> before = dialogs();
    m_hub->getLoginWindow(settings, { m_hostPage.data() }, nullptr, m_store);
    // If several new dialogs are visible, the last one found wins; if none is, m_dialog keeps what
    // it held before.
    for (QWidget *widget : dialogs()) {
        if (!before.contains(widget) && widget->isVisible())
            m_dialog = widget;
    }
    return m_dialog;
}

QWidget *LoginhubPluginFixture::findChildOfClass(QObject *parent, const char *className)
{
    if (!parent)
        return nullptr;
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    }
    return nullptr;
}

QList<QWidget *> LoginhubPluginFixture::stackPages(QWidget *dialog)
{
    QList<QWidget *> pages;
    QFrame *frame = nullptr;
    // The content frame is a direct child with a layout and exactly this transparent style sheet;
    // the last match wins.
    for (QFrame *candidate : dialog->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (candidate->layout() && candidate->styleSheet() == QLatin1String("QFrame{background-color:transparent;}"))
            frame = candidate;
    }
    if (!frame)
        return pages;
    // Row: left column, right column (title strip, then the page stack).
    QLayout *right = frame->layout()->itemAt(1)->layout();
    // The stack is the right column's last item: with the title strip at 0 and the stack at 1,
    // count() is 2 and itemAt(1) is taken.
    QLayout *stack = right->itemAt(right->count() - 1)->layout();
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->itemAt(i)->widget();
    return pages;
}

QStringList LoginhubPluginFixture::shownPages(QWidget *dialog)
{
    QStringList shown;
    for (QWidget *page : stackPages(dialog)) {
        // isHidden is used rather than isVisible, so a page counts as shown unless it was hidden
        // itself, even while the dialog is not on screen.
        if (!page->isHidden())
            shown << (page->objectName() == QLatin1String("Host")
                    ? QStringLiteral("Host")
                    : QString::fromLatin1(page->metaObject()->className()));
    }
    return shown;
}

QLineEdit *LoginhubPluginFixture::accountPageEdit(QWidget *dialog, const char *name)
{
    QWidget *page = findChildOfClass(dialog, "KsCommonLoginPage");
    for (QLineEdit *edit : page ? page->findChildren<QLineEdit *>() : QList<QLineEdit *>()) {
        // Fields are told apart by accessible name. When none matches, the failure is recorded
        // without stopping the test and null is returned.
        if (edit->accessibleName() == QLatin1String(name))
            return edit;
    }
    ADD_FAILURE() << "no field " << name << " on the account login page";
    return nullptr;
}

QLabel *LoginhubPluginFixture::accountPageLabel(QWidget *dialog, const char *objectName)
{
    QWidget *page = findChildOfClass(dialog, "KsCommonLoginPage");
    QLabel *label = page ? page->findChild<QLabel *>(QString::fromLatin1(objectName)) : nullptr;
    EXPECT_NE(label, nullptr) << objectName;
    return label;
}

QStringList LoginhubPluginFixture::stubCalls(QObject *object)
{
    return object ? object->property("stubCalls").toStringList() : QStringList();
}

bool LoginhubPluginFixture::waitForCall(const RecordingLoginStore &store, const QString &call, int count)
{
    return QTest::qWaitFor([&] { return store.count(call) >= count; }, 5000);
}

QObject *LoginhubPluginFixture::findOperator() const
{
    for (QObject *child : m_hubObject->children()) {
        // Returns the first direct child of the plug-in object whose class inherits the operator
        // class, or null.
        if (child->inherits("KsCloudOperator"))
            return child;
    }
    return nullptr;
}

QStringList LoginhubPluginFixture::storeCalls() const
{
    // These calls are reported by name alone, whatever their arguments.
    static const QStringList bare { "sltHttpNetError", "sltClickLoginTab", "sltDeleteLoginUser",
        "sltAfterModfiypassword" };
    static const QRegularExpression call(QStringLiteral("^(\\w+)\\((.*)\\)$"));
    QStringList calls;
    // Each entry "name(args)" becomes the name plus its first argument: "f(1,x)" gives "f(true)",
    // "f(0)" gives "f(false)", "f(abc,2)" gives "f(abc)", and "f()" gives "f". Entries that don't
    // match are kept as recorded.
    for (const QString &recorded : m_store->property("calls").toStringList()) {
        const QRegularExpressionMatch match = call.match(recorded);
        if (!match.hasMatch()) {
            calls << recorded;
            continue;
        }
        const QString name = match.captured(1);
        const QString first = match.captured(2).section(QLatin1Char(','), 0, 0);
        if (first.isEmpty() || bare.contains(name))
            calls << name;
        else if (first == QLatin1String("1") || first == QLatin1String("0"))
            calls << name + (first == QLatin1String("1") ? "(true)" : "(false)");
        else
            calls << name + '(' + first + ')';
    }
    return calls;
}

bool LoginhubPluginFixture::waitForStoreCall(const QString &call, int count) const
{
    return QTest::qWaitFor([&] { return storeCount(call) >= count; }, 5000);
}

void LoginhubPluginFixture::clearStoreCalls()
{
    // Called by name because the store is only known here as a QObject.
    QMetaObject::invokeMethod(m_store, "clearCalls");
}

void LoginhubPluginFixture::setRememberedUsers(const QJsonArray &users)
{
    QMetaObject::invokeMethod(m_store, "setRememberedUsers", Q_ARG(QJsonArray, users));
}
