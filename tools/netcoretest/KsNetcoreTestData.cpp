/*
 * Reads each test setting from the ini file when asked, returning a built-in default when the key
 * is missing or empty, and builds sample file paths by joining the sample folder with fixed file
 * names. Nothing is cached: every accessor opens the file anew, so an edit to the file is seen by
 * the next call.
 */
#include "KsNetcoreTestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString KsNetcoreTestData::iniPath()
{
    // Tests run from the build's shared program folder: they name their own file.
    const QString own = qEnvironmentVariable("TAVO_NETCORETEST_INI");
    // An empty variable counts as unset, so the file beside the executable is used.
    return own.isEmpty() ? QCoreApplication::applicationDirPath() + "/netcoretest.ini" : own;
}

QString KsNetcoreTestData::value(const QString &key, const QString &fallback)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    const QString text = ini.value(key).toString();
    // An empty entry such as "folder=" falls back just like a missing one.
    return text.isEmpty() ? fallback : text;
}

QString KsNetcoreTestData::sampleFolder()
{
    return value("samples/folder", QDir::tempPath() + "/netcoretest");
}

QString KsNetcoreTestData::publicBucket()
{
    return value("buckets/public", "tavo-public-test");
}

QString KsNetcoreTestData::testBucket()
{
    return value("buckets/test", "tavo-test");
}

QString KsNetcoreTestData::ebookHost()
{
    return value("ebook/host", "https://127.0.0.1/jxw-sdk-web/");
}

QString KsNetcoreTestData::remoteFolder()
{
    // Fixed text, not read from the ini file.
    return QStringLiteral("/preview/0/3f2b8c1e-5d7a-4e9b-9c61-2a4f8e0d7b13/");
}

QString KsNetcoreTestData::sample(const char *name)
{
    // Example: with the default folder, samplePdf gives "<temp folder>/netcoretest/sample.pdf".
    return sampleFolder() + "/" + QLatin1String(name);
}

QString KsNetcoreTestData::samplePicture()
{
    return sample("sample_1920x1080.jpg");
}

QString KsNetcoreTestData::samplePdf()
{
    return sample("sample.pdf");
}

QString KsNetcoreTestData::sampleMp4()
{
    return sample("sample.mp4");
}

QString KsNetcoreTestData::samplePpt()
{
    return sample("sample.ppt");
}

QString KsNetcoreTestData::sampleSecondPpt()
{
    return sample("sample2.ppt");
}

QString KsNetcoreTestData::sampleArchive()
{
    return sample("sample.zip");
}
