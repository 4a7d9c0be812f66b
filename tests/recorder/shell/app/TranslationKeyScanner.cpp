/*
 * Finds the "ID_..." string literals in C++ source and works out, for each, the translation
 * context its lookup runs in, or whether it names a style-sheet picture. `withoutComments` first
 * blanks comments while keeping positions and line breaks. `scanSource` then walks the text line
 * by line and remembers the class of the last member definition seen. For each key it drops
 * properties and insert() arguments, and takes the context from the innermost still-open
 * `tr(`/`translate(` call. Keys outside such a call default to "QObject", and are marked as
 * pictures when their line, or the line continued before it, looks like a style sheet.
 */
#include "TranslationKeyScanner.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// "X::f(" at the start of a line opens a member function of X (the outermost class of the
// name, which is the one a private block's tr() forwards to).
QString definedClass(const QString &line)
{
    // Matches only lines that begin with a letter or underscore, so indented body lines never
    // count. The text before the "X::" may contain no ';' or '(', and a '(' must follow the
    // qualified name.
    static const QRegularExpression definition(
        QString::fromLatin1(R"re(^(?=[A-Za-z_])[^;(]*?\b([A-Za-z_]\w*)::[~\w:]*\()re"));
    // The lazy prefix makes this capture the first qualifier. For example, "QLabel
    // *KsAbout::KsAboutPrivate::setupUi(" gives "KsAbout".
    static const QRegularExpression outer(QString::fromLatin1(R"re(^(?=[A-Za-z_])[^;(]*?\b([A-Za-z_]\w*)::)re"));
    // A line ending in ';' is a declaration or call, not the start of a definition.
    if (!definition.match(line).hasMatch() || line.trimmed().endsWith(QLatin1Char(';')))
        return QString();
    return outer.match(line).captured(1);
}

// Whether a call whose "(" comes just before the text is still open at its end.
bool stillOpen(const QString &text)
{
    // Depth 1 stands for the '(' just before the text. For example, "a(b), c" closes at the second
    // ')' and gives false, while "x, (y)" never reaches 0 and gives true.
    int depth = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return false;
    }
    return true;
}

// Keys that name something other than a text: application properties and the updater's
// command values (an argument of an open insert() call).
bool isNotAText(const QString &line, int pos)
{
    // Anchored at the end of the text before the key, so it matches only when the key is the first
    // argument of `property(` or `setProperty(`.
    static const QRegularExpression property(QString::fromLatin1(R"re(\b(?:set)?[pP]roperty\s*\(\s*$)re"));
    static const QRegularExpression insert(QString::fromLatin1(R"re(\.insert\s*\()re"));
    const QString before = line.left(pos);
    if (property.match(before).hasMatch())
        return true;
    // Checks every `.insert(` before the key, so the key is excluded when it falls inside any call
    // that is still open, whatever argument it is.
    auto it = insert.globalMatch(before);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (stillOpen(before.mid(m.capturedEnd())))
            return true;
    }
    return false;
}

// The context of the translation call that encloses position pos of the line, if any.
bool enclosingCall(const QString &line, int pos, const QString &currentClass, QString &context)
{
    // Group 1 is an optional class qualifier of `tr(`. Group 2 is the context literal of
    // `translate("X",`, which must be followed by a comma.
    static const QRegularExpression call(
        QString::fromLatin1(R"re((?:\b(\w+)::)?\btr\s*\(|\btranslate\s*\(\s*"(\w+)"\s*,)re"));
    QString found;
    bool any = false;
    auto it = call.globalMatch(line.left(pos));
    // Later matches overwrite earlier ones, so the innermost open call decides. In
    // "g(tr(\"ID_A\"), makeTool(\"ID_B\"))" the `tr(` is closed before ID_B, so no call encloses
    // it.
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Still open at pos: the key is one of its arguments.
        if (!stillOpen(line.mid(m.capturedEnd(), pos - m.capturedEnd())))
            continue;
        any = true;
        if (!m.captured(2).isEmpty())
            found = m.captured(2);
        else if (!m.captured(1).isEmpty())
            found = m.captured(1);
        else
            found = currentClass.isEmpty() ? QStringLiteral("QObject") : currentClass;
    }
    // `context` is left untouched when nothing encloses the key, so the caller's default stays.
    if (any)
        context = found;
    return any;
}

} // namespace

QString TranslationKeyScanner::withoutComments(const QString &text)
{
    // The copy keeps its length, and only comment characters other than '\n' are replaced, so
    // character positions and line numbers match the input.
    QString out = text;
    enum { Code, String, Char, Line, Block } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('"'))
                state = String;
            else if (c == QLatin1Char('\''))
                state = Char;
            else if (c == QLatin1Char('/') && next == QLatin1Char('/'))
                state = Line;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*'))
                state = Block;
            break;
        case String:
        case Char:
            // Skips the escaped character, so `\"` inside a string does not end it.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == String ? '"' : '\''))
                state = Code;
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            }
            break;
        }
        // This also blanks the opening '/' of a comment, since the state has just switched on that
        // character.
        if ((state == Line || state == Block) && out.at(i) != QLatin1Char('\n'))
            out[i] = QLatin1Char(' ');
    }
    return out;
}

QVector<KeyUse> TranslationKeyScanner::scanSource(const QString &text, const QString &file)
{
    // Only literals made of "ID_" followed by letters, digits and underscores are taken as keys.
    static const QRegularExpression keyLiteral(QString::fromLatin1(R"re("(ID_[A-Za-z0-9_]+)")re"));
    static const QRegularExpression styleSheet(QString::fromLatin1(R"re(setStyleSheet|url\s*\(|\.png)re"));
    QVector<KeyUse> uses;
    // Comments are removed first, so keys in commented-out code are not reported.
    const QStringList lines = withoutComments(text).split(QLatin1Char('\n'));
    QString currentClass;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        const QString definedHere = definedClass(line);
        // The class stays in force on the lines after a definition until the next definition line
        // names another.
        if (!definedHere.isEmpty())
            currentClass = definedHere;
        auto it = keyLiteral.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (isNotAText(line, m.capturedStart()))
                continue;
            KeyUse use;
            use.key = m.captured(1);
            use.file = file;
            // Line numbers are 1-based.
            use.line = n + 1;
            use.context = QStringLiteral("QObject");
            // A style sheet call may begin on the line before its arguments.
            const QString before = n > 0 ? lines.at(n - 1) : QString();
            // The previous line counts as the start of this call when it opens more '(' than it
            // closes, as with a `setStyleSheet(` whose arguments follow on the next line.
            const bool continued = before.count(QLatin1Char('(')) > before.count(QLatin1Char(')'));
            const QString around = continued ? before + line : line;
            // The picture test applies only to keys outside any `tr(`/`translate(` call, so a
            // translated text on a styled line stays a text.
            if (!enclosingCall(line, m.capturedStart(), currentClass, use.context))
                use.picture = styleSheet.match(around).hasMatch();
            uses.append(use);
        }
    }
    return uses;
}

QVector<KeyUse> TranslationKeyScanner::scanFolders(const QStringList &folders)
{
    QVector<KeyUse> uses;
    for (const QString &folder : folders) {
        QDirIterator it(
            folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // Files that cannot be opened are skipped without a report. Contents are decoded as
            // UTF-8.
            if (file.open(QIODevice::ReadOnly))
                uses += scanSource(QString::fromUtf8(file.readAll()), path);
        }
    }
    return uses;
}
