#pragma once

#include "IKsDropData.h"

#include <memory>

class IKsMediafeed;
class QMimeData;

Q_DECLARE_METATYPE(std::shared_ptr<IKsMediafeed>)

// A source video dragged from the source grid: holds the opened media source.
class KsMaterialData : public IKsDropData
{
public:
    static constexpr int kType = 2;

    KsMaterialData(std::shared_ptr<IKsMediafeed> source, QMimeData *mime);
    ~KsMaterialData() override;

    int type() override { return kType; }
    QVariant data() override;

    // The meta-type id under which the shared pointer travels in a QVariant.
    static int metaTypeId();

private:
    std::shared_ptr<IKsMediafeed> m_source;
};
