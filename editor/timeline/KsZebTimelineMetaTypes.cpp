/*
 * Registers the types the timeline's signals pass, so queued connections and signal spies can copy
 * them by name. A function-local static runs this once per process; later calls return at once.
 */
#include "KsZebTimelineMetaTypes.h"

#include "KsMaterialData.h"
#include "KsResCollection.h"

#include <QImage>
#include <QMap>

#include <cstdint>

void registerTimelineMetaTypes()
{
    static const bool done = [] {
        qRegisterMetaType<int64_t>("int64_t");
        qRegisterMetaType<uint64_t>("uint64_t");
        qRegisterMetaType<std::shared_ptr<IKsCompClip>>("std::shared_ptr<IKsCompClip>");
        qRegisterMetaType<QMap<int64_t, QImage>>("QMap<int64_t,QImage>");
        qRegisterMetaType<QMap<uint64_t, QImage>>("QMap<uint64_t,QImage>");
        qRegisterMetaType<std::shared_ptr<IKsSerializeItem>>("std::shared_ptr<IKsSerializeItem>");
        qRegisterMetaType<IKsCompEffect::EffType_t>("IKsCompEffect::EffType_t");
        // Called here for its effect; the returned id is discarded.
        KsMaterialData::metaTypeId();
        return true;
    }();
    Q_UNUSED(done);
}
