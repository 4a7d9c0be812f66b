/*
 * Applies the title values last stored by setInfo to the project through a title-changed command,
 * marking the project edited before the command is made.
 */
#include "KsActionTitleChanged.h"

#include "IKsActionFactory.h"
#include "IKsCommand.h"
#include "IKsCommondFactory.h"

#include <memory>

namespace {

struct CommandRelease
{
    // The command is freed by its own release, not by delete, so the unique_ptr below calls this
    // when reset or when it leaves scope.
    void operator()(IKsCommand *command) const { command->release(); }
};

} // namespace

KsActionTitleChanged::KsActionTitleChanged(QObject *parent)
    : KsActionImpl(parent)
{ }

void KsActionTitleChanged::setInfo(
    const QString &text, const QColor &colour, const QRect &rect, int fontSize, const QString &fontName)
{
    m_text = text;
    m_colour = colour;
    m_rect = rect;
    m_fontSize = fontSize;
    m_fontName = fontName;
}

void KsActionTitleChanged::onTriggered()
{
    markEdited();
    // Applied at once and not kept: a title change is outside the undo history.
    std::unique_ptr<IKsCommand, CommandRelease> command(IKsCommondFactory::getInstance()->createCmdTitleChanged(
        factory()->getProject(), m_text, m_colour, m_rect, m_fontSize, m_fontName));
    command->execute();
    command.reset();
    emit actionDone();
}
