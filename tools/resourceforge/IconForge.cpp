/*
 * Builds one resource set's PNG pictures from a manifest read line by line. run() counts lines and
 * hands each meaningful one to line(), which sends it to prefix, colours, icon or poster handling.
 * icon() and poster() get symbols from symbol(), which finds the SVG through symbolFile(), renders
 * it with rsvg-convert and caches the result per name and size. tinted() recolours those masks,
 * and save() writes each picture and records its name. After the last line, run() hands the
 * recorded names to QrcWriter. The first failure stops the run, and fail() stores the message
 * prefixed with the current line number.
 */
#include "IconForge.h"

#include "QrcWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Accepts only "WxH" with two positive integers: "64x48" gives 64 by 48, while "64x", "0x5" or
// "64x48x2" return false. size is assigned only when the text splits into exactly two parts.
bool parseSize(const QString &text, QSize &size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool wOk = false;
    bool hOk = false;
    if (parts.size() == 2)
        size = QSize(parts.at(0).toInt(&wOk), parts.at(1).toInt(&hOk));
    return wOk && hOk && size.width() > 0 && size.height() > 0;
}

// A symbolic icon is one colour with alpha: every pixel takes the colour, keeping its alpha.
QImage tinted(const QImage &mask, const QColor &colour)
{
    // The image starts as the solid colour. DestinationIn then keeps that colour scaled by the
    // mask's alpha, so a mask pixel at alpha 128 comes out as the colour at half opacity, and RGB
    // values in the mask are ignored.
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(colour);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return out;
}

} // namespace

IconForge::IconForge(QString themeDir, QString symbolDir, QString outDir)
    : m_themeDir(std::move(themeDir))
    , m_symbolDir(std::move(symbolDir))
    , m_outDir(std::move(outDir))
{ }

// Always returns false so that callers can write "return fail(...)". m_lineNumber identifies the
// manifest line being handled when the failure happened.
bool IconForge::fail(const QString &message)
{
    m_error = QStringLiteral("line %1: %2").arg(m_lineNumber).arg(message);
    return false;
}

bool IconForge::run(const QString &manifest, const QString &qrcFile)
{
    QFile file(manifest);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot read %1").arg(manifest);
        return false;
    }
    QTextStream in(&file);
    // The manifest is read as UTF-8 whatever the locale, so non-ASCII poster text survives.
    in.setCodec("UTF-8");
    static const QRegularExpression space(QStringLiteral("\\s+"));
    while (!in.atEnd()) {
        // Incremented before blank and comment lines are skipped, so the number in error messages
        // matches the line in the manifest file.
        ++m_lineNumber;
        const QString text = in.readLine().trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // words is never empty here, because text was trimmed and is not empty; line() relies on
        // this when it calls first().
        const QStringList words = text.split(space, Qt::SkipEmptyParts);
        if (!line(words, text))
            return false;
    }
    // The .qrc is written only after every manifest line succeeded, and it lists the saved
    // pictures in the order they were written, under the last prefix given (empty if there was
    // none).
    m_error = QrcWriter::write(qrcFile, m_prefix, m_written);
    return m_error.isEmpty();
}

bool IconForge::line(const QStringList &words, const QString &rest)
{
    const QString &kind = words.first();
    // A prefix line with any other word count falls through to the unknown-line failure.
    if (kind == QLatin1String("prefix") && words.size() == 2) {
        m_prefix = words.at(1);
        return true;
    }
    if (kind == QLatin1String("colours"))
        return setColours(words);
    if (kind == QLatin1String("icon") || kind == QLatin1String("button"))
        return icon(words, kind == QLatin1String("button"));
    if (kind == QLatin1String("poster") && words.size() >= 6) {
        // The rest of the line after the symbols is the poster's text.
        static const QRegularExpression sixWords(QStringLiteral("^(?:\\S+\\s+){6}"));
        // With exactly six words there is no text. Otherwise the first six words and the spaces
        // after them are cut from the trimmed line, so "poster p.png 600x400 #000 #FFF a,b Hello
        // world" leaves "Hello world" with its inner spacing intact.
        return poster(words, words.size() == 6 ? QString() : QString(rest).remove(sixWords));
    }
    return fail(QStringLiteral("unknown line \"%1\"").arg(rest));
}

bool IconForge::setColours(const QStringList &words)
{
    // A colours line with no pairs is accepted and changes nothing. A repeated name is
    // overwritten, so the later definition wins for every line after it.
    for (int i = 1; i < words.size(); ++i) {
        const QStringList pair = words.at(i).split(QLatin1Char('='));
        // QColor accepts names as well as hex codes, so both "ok=#00FF00" and "ok=green" are
        // valid. A pair without exactly one '=' fails.
        if (pair.size() != 2 || !QColor(pair.at(1)).isValid())
            return fail(QStringLiteral("bad colour \"%1\"").arg(words.at(i)));
        m_colours.insert(pair.at(0), QColor(pair.at(1)));
    }
    return true;
}

QColor IconForge::colourOf(const QString &word) const
{
    // A word starting with '#' is parsed as a colour; any other word must be a state defined on an
    // earlier colours line. An unknown name yields an invalid QColor, which icon() reports as a
    // failure.
    return word.startsWith(QLatin1Char('#')) ? QColor(word) : m_colours.value(word);
}

// icon <symbol> <symbol px> <canvas WxH> <file>=<colour>[@<disc colour> | %<plate colour>]...: the
// symbol in the colour (a state name or #RRGGBB), centred, on a disc of the second colour or on
// the whole canvas filled with it.
// button (same words): a rounded plate in the colour with the symbol in white at its left, for
// buttons whose own text sits on the right.
bool IconForge::icon(const QStringList &words, bool plate)
{
    QSize canvas;
    const int size = words.value(2).toInt();
    // value(2) returns an empty string when the word is missing, so toInt() gives 0 and the size
    // check fails before at(3) is read.
    if (words.size() < 5 || size <= 0 || !parseSize(words.at(3), canvas))
        return fail(QStringLiteral("icon needs a symbol, its size, a canvas and pictures"));
    const QImage mask = symbol(words.at(1), size);
    // symbol() has already stored the error message through fail().
    if (mask.isNull())
        return false;
    for (int i = 4; i < words.size(); ++i) {
        const QStringList pair = words.at(i).split(QLatin1Char('='));
        // "colour@back" puts a disc of the back colour behind the symbol, "colour%back" fills the canvas.
        const bool square = pair.size() == 2 && pair.at(1).contains(QLatin1Char('%'));
        const QStringList colours
            = pair.size() == 2 ? pair.at(1).split(QRegularExpression(QStringLiteral("[@%]"))) : QStringList();
        const QColor colour = colours.isEmpty() ? QColor() : colourOf(colours.first());
        const QColor back = colours.size() == 2 ? colourOf(colours.at(1)) : QColor();
        // An entry without exactly one '=', with an unknown colour, or with a second separator
        // such as "a@b%c" (which splits into three parts) fails here.
        if (!colour.isValid() || colours.size() > 2 || (colours.size() == 2 && !back.isValid()))
            return fail(QStringLiteral("no colour for \"%1\"").arg(words.at(i)));
        QImage picture(canvas, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The symbol is centred vertically: a 24-pixel symbol on a 48x32 canvas sits at y = 4. In
        // the non-plate case it is also centred horizontally, at x = (48 - 24) / 2 = 12.
        const int y = (canvas.height() - mask.height()) / 2;
        if (plate) {
            // On a canvas 32 pixels high, the plate's corner radius is about 5.3 pixels and the
            // white symbol starts 8 pixels from the left edge.
            const qreal radius = canvas.height() / 6.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(picture.rect()), radius, radius);
            painter.drawImage(canvas.height() / 4, y, tinted(mask, Qt::white));
        } else {
            if (square) {
                painter.fillRect(picture.rect(), back);
            } else if (back.isValid()) {
                // The disc is 94% of the shorter side: on a 48x32 canvas it is 30.08 pixels
                // across, centred on the canvas.
                const qreal side = qMin(canvas.width(), canvas.height()) * 0.94;
                painter.setPen(Qt::NoPen);
                painter.setBrush(back);
                painter.drawEllipse(QRectF((canvas.width() - side) / 2, (canvas.height() - side) / 2, side, side));
            }
            painter.drawImage((canvas.width() - mask.width()) / 2, y, tinted(mask, colour));
        }
        // The painter is ended before saving so that every draw has reached the image.
        painter.end();
        // Each file=colour entry becomes its own picture from the same mask, so one icon line can
        // produce several state variants.
        if (!save(picture, pair.at(0)))
            return false;
    }
    return true;
}

// poster <file> <WxH> <top colour> <bottom colour> <symbol,symbol,...> <text...>: a gradient
// with the symbols in a row and the text under them, in white.
bool IconForge::poster(const QStringList &words, const QString &text)
{
    QSize canvas;
    // Poster colours must be literal colour words; state names from a colours line are not looked
    // up here.
    const QColor top(words.at(3));
    const QColor bottom(words.at(4));
    if (!parseSize(words.at(2), canvas) || !top.isValid() || !bottom.isValid())
        return fail(QStringLiteral("poster needs a size and two colours"));
    QImage picture(canvas, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, canvas.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // The gradient covers every pixel, so the image needs no separate clearing first.
    painter.fillRect(picture.rect(), gradient);

    // split() always returns at least one entry, so the row has at least one symbol.
    const QStringList names = words.at(5).split(QLatin1Char(','));
    // Each symbol is a sixth of the width, with half a symbol between neighbours. On a 600x400
    // poster with three symbols: side 100, gap 50, row width 400, first x 100, and y = 400 * 2 / 5
    // - 100 = 60.
    const int side = canvas.width() / 6;
    const int gap = side / 2;
    const int rowWidth = names.size() * side + (names.size() - 1) * gap;
    int x = (canvas.width() - rowWidth) / 2;
    const int y = canvas.height() * 2 / 5 - side;
    for (const QString &name : names) {
        const QImage mask = symbol(name, side);
        if (mask.isNull())
            return false;
        painter.drawImage(x, y, tinted(mask, Qt::white));
        x += side + gap;
    }
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(canvas.width() / 14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text box starts half a symbol below the row and spans the middle 80% of the width. For
    // the 600x400 example it is at (60, 210), 480 by 133, in a 42-pixel font.
    painter.drawText(QRect(canvas.width() / 10, y + side + side / 2, canvas.width() * 8 / 10, canvas.height() / 3),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.end();
    return save(picture, words.at(1));
}

QString IconForge::symbolFile(const QString &name)
{
    // The project's own folder wins over the theme. The emptiness check keeps an unset folder from
    // resolving against the current directory.
    const QString own = QDir(m_symbolDir).filePath(name + QStringLiteral(".svg"));
    if (!m_symbolDir.isEmpty() && QFileInfo::exists(own))
        return own;
    // The theme tree is scanned once on first use and indexed by file name without its extension.
    // If two subfolders hold the same name, the one visited later replaces the earlier.
    if (m_themeFiles.isEmpty()) {
        QDirIterator it(m_themeDir, { QStringLiteral("*.svg") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            m_themeFiles.insert(it.fileInfo().completeBaseName(), it.filePath());
        }
    }
    return m_themeFiles.value(name);
}

QImage IconForge::symbol(const QString &name, int size)
{
    // The cache key combines name and pixel size, for example "go-next@24", so each size is
    // rendered once per run. Failures are not cached.
    const QString key = name + QLatin1Char('@') + QString::number(size);
    if (m_rendered.contains(key))
        return m_rendered.value(key);
    const QString svg = symbolFile(name);
    if (svg.isEmpty()) {
        fail(QStringLiteral("no symbol \"%1\" in %2 or %3").arg(name, m_symbolDir, m_themeDir));
        return QImage();
    }
    QProcess rsvg;
    // rsvg-convert writes its PNG to standard output, and the output is read back from the pipe.
    rsvg.start(QStringLiteral("rsvg-convert"),
        { QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"), QString::number(size), svg });
    const bool done = rsvg.waitForFinished(60000);
    const QImage image = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    // A process that never started or timed out after 60 seconds gives done == false. A non-zero
    // exit or output that is not a PNG also fails, with the tool's stderr text in the message.
    if (!done || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0 || image.isNull()) {
        fail(QStringLiteral("rsvg-convert failed on %1: %2")
                 .arg(svg, QString::fromLocal8Bit(rsvg.readAllStandardError())));
        return QImage();
    }
    // Converted to the same premultiplied format that the canvases use before it is cached.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_rendered.insert(key, converted);
    return converted;
}

bool IconForge::save(const QImage &image, const QString &name)
{
    const QString path = QDir(m_outDir).filePath(name);
    // The name may contain subfolders, such as "states/ok.png", so the parent directory is created
    // first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(path));
    // The name is recorded relative to the output folder, exactly as it appeared in the manifest,
    // for the .qrc listing.
    m_written << name;
    return true;
}
