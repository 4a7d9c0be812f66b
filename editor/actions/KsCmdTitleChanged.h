#pragma once

#include "KsCommandImpl.h"

#include <QColor>
#include <QRect>
#include <QString>

// Creates, changes or removes the project's title. Not kept for undo: the title action runs
// it once and destroys it.
class KsCmdTitleChanged : public KsCommandImpl
{
public:
    KsCmdTitleChanged(std::shared_ptr<IKsNleProject> project, const QString &text, const QColor &colour,
        const QRect &rect, int fontSize, const QString &fontName);

    void execute() override;
    void undo() override;
    void redo() override;

private:
    void applyToCurrent(const char *where, const QString &text, const QColor &colour, const QRect &rect, int fontSize);

    QString m_prevText;
    QColor m_prevColour;
    QRect m_prevRect;
    int32_t m_prevFontSize = 0;
    QString m_text;
    QColor m_colour;
    QRect m_rect;
    int32_t m_fontSize;
    QString m_fontName;
};
