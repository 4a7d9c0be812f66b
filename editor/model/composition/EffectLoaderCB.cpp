/*
 * Keeps the preview movie's index and source, so the finish signal can name which open ended.
 */
#include "EffectLoaderCB.h"

void EffectLoaderCB::setEntry(int index, std::shared_ptr<IKsMediafeed> source)
{
    m_index = index;
    m_source = std::move(source);
}

void EffectLoaderCB::onStoped(bool ok)
{
    emit sigLoadFinished(m_index, m_source.get(), ok);
}
