#pragma once

#include "KsActionImpl.h"

#include <cstdint>
#include <memory>

class IKsMediafeed;

// Adds a media file as a new clip after the clip at a time.
class KsActionVideoAdd : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionVideoAdd(QObject *parent);

    void setInfo(std::shared_ptr<IKsMediafeed> media, int64_t time);
    // The project time (µs) the next trigger adds at.
    int64_t time() const { return m_time; }

public slots:
    void clear() override;

protected slots:
    void onTriggered() override;

private:
    std::shared_ptr<IKsMediafeed> m_media;
    int64_t m_time = 0;
};
