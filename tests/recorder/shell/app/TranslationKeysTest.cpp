/*
 * Tests `TranslationKeyScanner` on small snippets, one for each way the code asks for a text. Then
 * it checks the real sources against the translations. Every key scanned from the recorder and
 * widget folders must translate in its context in the compiled Chinese catalogue, or have a
 * matching picture. Every text key of the cloud request plug-in must translate under "QObject".
 * Each source key must occur once across the recorder's `.ts` files.
 */
#include "TranslationKeyScanner.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The source tree root, given at build time through the `TAVO_SOURCE_DIR` macro.
const QString kSource = QStringLiteral(TAVO_SOURCE_DIR);

// Where the scanner looks for a key's context: one snippet per way the code asks for a text.
struct ContextCase
{
    const char *name;
    const char *source;
    const char *key;
    // A case with an empty key expects the scan to find no key at all.
    const char *context; // null: a picture
};

void PrintTo(const ContextCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyContext : public ::testing::TestWithParam<ContextCase>
{
};

TEST_P(KeyContext, IsTheOneTheLookupRunsIn)
{
    const ContextCase &c = GetParam();
    const QVector<KeyUse> uses
        = TranslationKeyScanner::scanSource(QString::fromUtf8(c.source), QStringLiteral("x.cpp"));
    QVector<KeyUse> found;
    for (const KeyUse &use : uses)
        if (use.key == QLatin1String(c.key))
            found.append(use);
    if (!c.key[0]) {
        // The streamed message is evaluated only when the expectation fails, which is exactly when
        // `uses` is not empty, so `first()` is then valid.
        EXPECT_TRUE(uses.isEmpty()) << uses.first().key.toStdString();
        return;
    }
    ASSERT_EQ(found.size(), 1);
    // A case without a context must come out as a picture, and any other case as a text.
    EXPECT_EQ(found.first().picture, c.context == nullptr);
    if (c.context)
        EXPECT_EQ(found.first().context.toStdString(), c.context);
}

// Each instance is named after its case name, so these names must stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Snippets, KeyContext,
    ::testing::Values(ContextCase { "PlainTrInAMember",
                          "void KsZebRecGuideWidget::build()\n{\n    know->setText(tr(\"ID_ME_KNOW\"));\n}\n",
                          "ID_ME_KNOW", "KsZebRecGuideWidget" },
        ContextCase { "PrivateBlockForwardsToItsClass",
            "QLabel *KsAbout::KsAboutPrivate::setupUi(\n    int s)\n{\n    label(tr(\"ID_TAVO_ZEB_1\"), 2);\n}\n",
            "ID_TAVO_ZEB_1", "KsAbout" },
        ContextCase { "QualifiedTr", "void A::f()\n{\n    x(QObject::tr(\"ID_OK\"));\n}\n", "ID_OK", "QObject" },
        ContextCase { "TranslateNamesIt",
            "void A::f()\n{\n    QCoreApplication::translate(\"Other\", \"ID_SET\");\n}\n", "ID_SET", "Other" },
        ContextCase {
            "SecondArmOfAChoice", "void A::f()\n{\n    tr(ok ? \"ID_ONE\" : \"ID_TWO\");\n}\n", "ID_TWO", "A" },
        ContextCase { "HandedToAHelper", "void A::f()\n{\n    makeRadio(\"ID_EXIT\", 3);\n}\n", "ID_EXIT", "QObject" },
        ContextCase {
            "AfterAClosedCall", "void A::f()\n{\n    g(tr(\"ID_A\"), makeTool(\"ID_B\"));\n}\n", "ID_B", "QObject" },
        ContextCase { "StyleSheetPicture",
            "void A::f()\n{\n    w->setStyleSheet(\n        "
            "QString(kStyle).arg(QStringLiteral(\"ID_ZEB_REC_ONE\")));\n}\n",
            "ID_ZEB_REC_ONE", nullptr },
        ContextCase { "ConstructorOfTheClass",
            "KsTray::KsTray(const double &s, QObject *parent)\n    : QSystemTrayIcon(parent)\n{\n    "
            "add(tr(\"ID_EXIT_TRAY\"));\n}\n",
            "ID_EXIT_TRAY", "KsTray" },
        ContextCase { "ButtonAfterAStyledOne",
            "void A::f()\n{\n    ok->setStyleSheet(style);\n    new QPushButton(trObject(\"ID_CANCEL\"), bar);\n}\n",
            "ID_CANCEL", "QObject" },
        ContextCase { "TextBesideAProperty",
            "void A::f()\n{\n    t(QObject::tr(\"ID_ANIMATED_TEXT\") + qApp->property(\"stop\").toString());\n}\n",
            "ID_ANIMATED_TEXT", "QObject" },
        ContextCase {
            "UpdaterCommandIsNoText", "void A::f()\n{\n    c.insert(\"from\", \"ID_PC_DOORLANE\");\n}\n", "", nullptr },
        ContextCase {
            "PropertyIsNoText", "void A::f()\n{\n    qApp->setProperty(\"ID_USER_LOGIN\", false);\n}\n", "", nullptr },
        ContextCase { "CommentIsNoText", "// tr(\"ID_OLD\")\n/* tr(\"ID_OLDER\") */\n", "", nullptr }),
    [](const ::testing::TestParamInfo<ContextCase> &info) { return std::string(info.param.name); });

// Every message of the translation files: source key -> "file: context" of each.
QMap<QString, QStringList> translationMessages()
{
    // Maps each source key to "file: context" entries, one per occurrence across the matched
    // files.
    QMap<QString, QStringList> messages;
    // The recorder's own files (the other programs keep theirs apart, under other names).
    QDirIterator it(
        kSource + QStringLiteral("/resources/translations"), { QStringLiteral("TavoZeb_*.ts") }, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString context;
        while (!xml.atEnd()) {
            // A `<name>` element sets the context for the `<source>` elements that follow it,
            // until the next `<name>`.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                messages[xml.readElementText()].append(it.fileName() + QStringLiteral(": ") + context);
        }
        // Any XML error in a file fails the test that reads it, but the remaining files are still
        // read.
        EXPECT_FALSE(xml.hasError()) << it.fileName().toStdString();
    }
    return messages;
}

bool pictureExists(const QString &key)
{
    // Extra picture folders come from the `TAVO_MADE_PICTURE_DIRS` macro as a '|'-separated list,
    // with empty entries dropped. The source's image folder is searched first.
    QStringList folders = QStringLiteral(TAVO_MADE_PICTURE_DIRS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    folders.prepend(kSource + QStringLiteral("/resources/images"));
    for (const QString &folder : folders) {
        // Searches subfolders for a file named exactly the key plus ".png".
        QDirIterator it(folder, { key + QStringLiteral(".png") }, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            return true;
    }
    return false;
}

TEST(RecorderTexts, EveryKeyOfTheCodeHasATextInItsContext)
{
    QTranslator translator;
    // The catalogue is loaded from the resource path, so it must have been compiled into the
    // test's resources.
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
    const QVector<KeyUse> uses = TranslationKeyScanner::scanFolders(
        { kSource + QStringLiteral("/recorder"), kSource + QStringLiteral("/widgets") });
    // The scan itself works: the recorder shows well over a hundred keys.
    ASSERT_GT(uses.size(), 100);

    QSet<QString> reported;
    for (const KeyUse &use : uses) {
        // Reports the path relative to the source root by cutting the root and its following
        // separator.
        const QString where = use.file.mid(kSource.size() + 1) + QLatin1Char(':') + QString::number(use.line);
        if (use.picture) {
            EXPECT_TRUE(pictureExists(use.key))
                << "no picture " << use.key.toStdString() << ".png for " << where.toStdString();
            continue;
        }
        const QString id = use.context + QLatin1String("::") + use.key;
        // `QTranslator::translate` returns an empty string when it has no entry for the context
        // and key.
        const QString text = translator.translate(use.context.toUtf8().constData(), use.key.toUtf8().constData());
        // Each missing context and key pair is reported once, however many times the code uses it.
        if (text.isEmpty() && !reported.contains(id)) {
            reported.insert(id);
            ADD_FAILURE() << "no text for " << use.key.toStdString() << " in context " << use.context.toStdString()
                          << " (" << where.toStdString() << ")";
        }
    }
}

// The request plug-in runs in the recorder's process: the texts its answers carry reach the
// upload and login screens.
TEST(RecorderTexts, TheCloudRequestTextsHaveTheirText)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
    const QVector<KeyUse> uses = TranslationKeyScanner::scanFolders({ kSource + QStringLiteral("/cloud/cloudbase") });
    QSet<QString> keys;
    // Plug-in identifiers ("ID_KsCurlgate") are names, not texts.
    const QRegularExpression textKey(QStringLiteral("^ID_[A-Z0-9_]+$"));
    for (const KeyUse &use : uses) {
        if (use.picture || !textKey.match(use.key).hasMatch())
            continue;
        keys.insert(use.key);
        // Every text key here is looked up under "QObject", whatever context the scanner gave it.
        EXPECT_FALSE(translator.translate("QObject", use.key.toUtf8().constData()).isEmpty())
            << "no text for " << use.key.toStdString() << " (" << use.file.mid(kSource.size() + 1).toStdString() << ":"
            << use.line << ")";
    }
    // Ensures the scan reached the plug-in's sources by requiring two keys known to be used there.
    EXPECT_TRUE(keys.contains(QStringLiteral("ID_HTTP_ERROR")));
    EXPECT_TRUE(keys.contains(QStringLiteral("ID_HTTP_RESLUT_FORMAT_ERROR")));
}

TEST(RecorderTexts, EachKeyIsTranslatedOnce)
{
    const QMap<QString, QStringList> messages = translationMessages();
    // An empty map would mean no `.ts` file was found or read, which would make the loop below
    // pass trivially.
    ASSERT_FALSE(messages.isEmpty());
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " in " << it.value().join(", ").toStdString();
}

} // namespace
