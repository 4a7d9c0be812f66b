/*
 * Creates, rewrites or removes the project's single title from text, colour, rectangle, font size
 * and font name. execute takes one of three paths: with no title yet it creates one, empty text
 * removes the existing one, and anything else keeps the old text, colour, rectangle and size and
 * writes the new ones. undo and redo rewrite whatever title exists at that moment.
 */
#include "KsCmdTitleChanged.h"

#include "IKsCompTitle.h"
#include "IKsNleProject.h"
#include "KsFontFile.h"

#include <QDebug>

namespace {

const QString kUndoFontName = QStringLiteral("Microsoft YaHei");

// Line spacing is a fifth of the font size, truncated: size 36 gives 7, size 4 gives 0.
int32_t lineSpacingFor(int fontSize)
{
    return int32_t(fontSize * 0.2);
}

void fill(TitleInfo &info, const QString &text, const QColor &colour, const QRect &rect, int fontSize,
    const QString &fontName)
{
    info.x = rect.x();
    info.y = rect.y();
    info.cx = rect.width();
    info.cy = rect.height();
    info.text = text;
    info.fontColor = colour;
    info.fontSize = fontSize;
    info.fontName = fontName;
    // The font file is looked up from the name each time the info is filled.
    info.fontFile = fontFileForName(fontName);
    info.lineSpacing = lineSpacingFor(fontSize);
}

} // namespace

KsCmdTitleChanged::KsCmdTitleChanged(std::shared_ptr<IKsNleProject> project, const QString &text, const QColor &colour,
    const QRect &rect, int fontSize, const QString &fontName)
    : m_text(text)
    , m_colour(colour)
    , m_rect(rect)
    , m_fontSize(fontSize)
    , m_fontName(fontName)
{
    m_project = std::move(project);
}

void KsCmdTitleChanged::execute()
{
    KsCommandImpl::execute();
    std::shared_ptr<IKsCompTitle> title;
    const int got = m_project->getTitle(title);
    qDebug() << "KsCmdTitleChanged::execute"
             << "get ret: " << got << "title : " << title.get();
    if (!title) {
        title = IKsCompTitle::create();
        TitleInfo info;
        fill(info, m_text, m_colour, m_rect, m_fontSize, m_fontName);
        title->setTitleInfo(&info);
        const int set = m_project->setTitle(title);
        qDebug() << "KsCmdTitleChanged::execute"
                 << "set ret: " << set;
    } else if (m_text.isEmpty()) {
        m_project->setTitle(nullptr);
    } else {
        TitleInfo info;
        title->getTitleInfo(&info);
        m_prevText = info.text;
        m_prevColour = info.fontColor;
        m_prevRect = QRect(info.x, info.y, info.cx, info.cy);
        m_prevFontSize = info.fontSize;
        fill(info, m_text, m_colour, m_rect, m_fontSize, m_fontName);
        title->setTitleInfo(&info);
    }
    recordSelectionAfter();
}

void KsCmdTitleChanged::undo()
{
    applyToCurrent("KsCmdTitleChanged::undo", m_prevText, m_prevColour, m_prevRect, m_prevFontSize);
}

void KsCmdTitleChanged::redo()
{
    applyToCurrent("KsCmdTitleChanged::redo", m_text, m_colour, m_rect, m_fontSize);
}

void KsCmdTitleChanged::applyToCurrent(
    const char *where, const QString &text, const QColor &colour, const QRect &rect, int fontSize)
{
    std::shared_ptr<IKsCompTitle> title;
    const int got = m_project->getTitle(title);
    qDebug() << where << "set ret: " << got;
    // Without a title (this command made or removed it) there is nothing to change.
    if (!title)
        return;
    TitleInfo info;
    title->getTitleInfo(&info);
    // Undo and redo write a fixed font name, not the one the title had or was given; execute keeps
    // no old font name.
    fill(info, text, colour, rect, fontSize, kUndoFontName);
    title->setTitleInfo(&info);
}
