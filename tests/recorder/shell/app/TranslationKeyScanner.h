#pragma once

#include <QString>
#include <QVector>

// One "ID_..." key as the code uses it: the translation context its lookup runs in (the class
// for a plain tr(), the named one for X::tr() and translate(), "QObject" for keys handed to a
// helper), or a picture named after the key in a style sheet.
struct KeyUse
{
    QString key;
    QString context;
    bool picture = false;
    QString file;
    int line = 0;
};

class TranslationKeyScanner
{
public:
    // The keys of one source text (file names only the uses).
    static QVector<KeyUse> scanSource(const QString &text, const QString &file);
    // The keys of every .cpp and .h file below the folders.
    static QVector<KeyUse> scanFolders(const QStringList &folders);
    // Comments blanked out (line breaks kept), string literals untouched.
    static QString withoutComments(const QString &text);
};
