/*
 * Adds a media file to the project as a new clip by pushing an add command built from the media
 * and time stored by setInfo; a trigger refused by the shared guard does nothing.
 */
#include "KsActionVideoAdd.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsMediafeed.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"

namespace {

KsActionGuard &videoAddGuard()
{
    static KsActionGuard instance(200);
    return instance;
}

} // namespace

KsActionVideoAdd::KsActionVideoAdd(QObject *parent)
    : KsActionImpl(parent)
{ }

void KsActionVideoAdd::setInfo(std::shared_ptr<IKsMediafeed> media, int64_t time)
{
    m_media = std::move(media);
    m_time = time;
}

void KsActionVideoAdd::clear()
{
    // Only the media is dropped; the time stays as last set.
    m_media.reset();
}

void KsActionVideoAdd::onTriggered()
{
    if (!videoAddGuard().accept("KsActionVideoAdd::onTriggered"))
        return;
    markEdited();
    push(IKsCommondFactory::getInstance()->createCmdVideoAdd(
        factory()->getProject(), m_media, m_time, nullptr, IKsSelection::SelUI_None));
    emit actionDone();
}
