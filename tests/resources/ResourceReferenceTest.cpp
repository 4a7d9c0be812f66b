// Every picture named as a resource (":/…", "qrc:/…", "file:///:/…", in url(…), border-image,
// image, QPixmap, QIcon or any other string of the sources, .qss and .ui files) is listed by a
// .qrc file of the tree or made at build time, and every .qrc entry has its file.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(TAVO_SOURCE_DIR);

// The source folders of the suite: tests and benchmarks name made-up pictures on purpose.
const char *const kFolders[]
    = { "platform", "media", "widgets", "recorder", "editor", "cloud", "login", "camera", "ai", "updater", "tools" };

// The updater's first back picture: the window always replaces it by the "backPicAddr"
// property before it is painted.
const QStringList kNeverShown { QStringLiteral(":/versionUpdate/images/ID_BACK_GREEN.png") };

QStringList filesUnder(const QStringList &patterns)
{
    QStringList files;
    for (const char *folder : kFolders) {
        QDirIterator it(
            QDir(kSource).filePath(QLatin1String(folder)), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

QStringList qrcFiles()
{
    QStringList files = filesUnder({ QStringLiteral("*.qrc") });
    QDirIterator it(QDir(kSource).filePath(QStringLiteral("resources")), { QStringLiteral("*.qrc") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    for (const QString &made : QStringLiteral(TAVO_MADE_QRC).split(QLatin1Char(','), Qt::SkipEmptyParts))
        files << made;
    return files;
}

struct Resources
{
    QSet<QString> paths; // ":/prefix/name"
    QStringList missingFiles; // .qrc entries without their file
};

Resources readResources(const QStringList &qrcs)
{
    Resources resources;
    for (const QString &qrc : qrcs) {
        QFile file(qrc);
        if (!file.open(QIODevice::ReadOnly)) {
            resources.missingFiles << qrc;
            continue;
        }
        QXmlStreamReader xml(&file);
        QString prefix;
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("qresource")) {
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            } else if (xml.name() == QLatin1String("file")) {
                const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                const QString name = xml.readElementText().trimmed();
                if (!QFileInfo::exists(QFileInfo(qrc).dir().filePath(name)))
                    resources.missingFiles << qrc + QStringLiteral(": ") + name;
                const QString path
                    = QDir::cleanPath(QLatin1Char('/') + prefix + QLatin1Char('/') + (alias.isEmpty() ? name : alias));
                resources.paths.insert(QLatin1Char(':') + path);
            }
        }
    }
    return resources;
}

// ":/a/%1.png" names a family of pictures: at least one of them must exist.
bool resolves(const QString &reference, const QSet<QString> &paths)
{
    if (!reference.contains(QLatin1Char('%')))
        return paths.contains(reference);
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList parts;
    for (const QString &part : reference.split(placeholder))
        parts << QRegularExpression::escape(part);
    const QRegularExpression family(QLatin1Char('^') + parts.join(QStringLiteral("[^/]+")) + QLatin1Char('$'));
    for (const QString &path : paths)
        if (family.match(path).hasMatch())
            return true;
    return false;
}

} // namespace

TEST(ResourceReference, EveryNamedPictureIsAResource)
{
    const Resources resources = readResources(qrcFiles());
    ASSERT_GT(resources.paths.size(), 300);
    EXPECT_TRUE(resources.missingFiles.isEmpty()) << qPrintable(resources.missingFiles.join(QLatin1Char('\n')));

    // ":/" then a path that does not start with "/" ("file:///:/rc/a.png" holds ":/rc/a.png";
    // "qrc:/rc/a.png" holds ":/rc/a.png").
    static const QRegularExpression named(
        QStringLiteral(":(/[A-Za-z0-9_%.][^\"'()\\s;,:<>]*?\\.(?:png|jpg|jpeg|gif|svg|bmp|ico))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList missing;
    int references = 0;
    for (const QString &source : filesUnder(
             { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss"), QStringLiteral("*.ui") })) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(source);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1Char('*')))
                continue;
            auto matches = named.globalMatch(line);
            while (matches.hasNext()) {
                const QString reference = QLatin1Char(':') + matches.next().captured(1);
                ++references;
                if (!resolves(reference, resources.paths) && !kNeverShown.contains(reference))
                    missing << QStringLiteral("%1:%2: %3")
                                   .arg(QDir(kSource).relativeFilePath(source))
                                   .arg(i + 1)
                                   .arg(reference);
            }
        }
    }
    EXPECT_GT(references, 150);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " pictures named but not in any resource:\n"
                                   << qPrintable(missing.join(QLatin1Char('\n')));
}
