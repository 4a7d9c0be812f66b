/*
 * Wraps a dragged media source as a drop payload. data() hands out the shared pointer in a
 * QVariant, under a meta-type that is registered once, at the first construction or at the first
 * metaTypeId call.
 */
#include "KsMaterialData.h"

#include "IKsMediafeed.h"

KsMaterialData::KsMaterialData(std::shared_ptr<IKsMediafeed> source, QMimeData *mime)
    : m_source(std::move(source))
{
    Q_UNUSED(mime); // the mime data owns this payload; see KsDropMimeData
    // The call registers the meta-type before any data() call needs it.
    metaTypeId();
}

KsMaterialData::~KsMaterialData() = default;

QVariant KsMaterialData::data()
{
    return QVariant::fromValue(m_source);
}

int KsMaterialData::metaTypeId()
{
    // The static local makes registration happen once; later calls return the same id.
    static const int id = qRegisterMetaType<std::shared_ptr<IKsMediafeed>>("std::shared_ptr<IKsMediafeed>");
    return id;
}
