#pragma once

#include <QString>

// The test data of the program's network tests: sample files, buckets, the remote folder and the
// e-book service's base address. Read from "netcoretest.ini" beside the program:
//
//   [samples] folder=...            (default: <temp folder>/netcoretest)
//   [buckets] public=... test=...   (the upload test's bucket; the cancel tests' bucket)
//   [ebook]   host=...              (ends with "jxw-sdk-web/")
// TAVO_NETCORETEST_INI names another file (tests).
class KsNetcoreTestData
{
public:
    static QString iniPath();
    static QString sampleFolder();
    static QString publicBucket();
    static QString testBucket();
    static QString ebookHost();
    // An absolute bucket path of three segments with a trailing "/".
    static QString remoteFolder();

    // The sample files inside the sample folder.
    static QString samplePicture(); // a 1920x1080 JPEG
    static QString samplePdf();
    static QString sampleMp4();
    static QString samplePpt();
    static QString sampleSecondPpt();
    static QString sampleArchive();

private:
    static QString value(const QString &key, const QString &fallback);
    static QString sample(const char *name);
};
