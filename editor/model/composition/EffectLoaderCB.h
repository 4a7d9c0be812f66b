#pragma once

#include "IKsMediafeed.h"

#include <QObject>

#include <memory>

// The open callback of one preview movie: reports the end of the open, good or not, as a signal,
// which the loader receives queued on its own thread.
class EffectLoaderCB : public QObject, public IKsMediafeed::ICallBack
{
    Q_OBJECT
public:
    EffectLoaderCB() = default;

    void setEntry(int index, std::shared_ptr<IKsMediafeed> source);
    int index() const { return m_index; }
    std::shared_ptr<IKsMediafeed> source() const { return m_source; }

    void error(int, const char *) override { }
    void onStoped(bool ok) override;
    void onProgress(int, int) override { }

signals:
    void sigLoadFinished(int index, IKsFrameSource *pFs, bool ok);

private:
    int m_index = 0;
    std::shared_ptr<IKsMediafeed> m_source;
};
