#include "KsEffectMovieLoader.h"

#include "EffectLoaderCB.h"
#include "KsEffectMovieTable.h"
#include "KsFrameFormats.h"
#include "TavoPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>

KsEffectMovieLoader::KsEffectMovieLoader(QObject *parent)
    : QObject(parent)
{ }

KsEffectMovieLoader::~KsEffectMovieLoader()
{
    // An open thread reports to its callback: it must have ended before the callback goes.
    for (const std::unique_ptr<EffectLoaderCB> &callback : m_callbacks)
        callback->source()->stop();
}

void KsEffectMovieLoader::setUp()
{
    qRegisterMetaType<IKsFrameSource *>("IKsFrameSource *");
    m_index = 0;
    m_setUp = true;
}

int KsEffectMovieLoader::loadNext()
{
    if (!m_setUp)
        setUp();
    if (m_index < 0 || m_index >= int(effectMovieTable.size()))
        return 0;
    std::shared_ptr<IKsMediafeed> source = IKsMediafeed::create();
    if (!source)
        return 0;
    const VideoFormat video; // the project's default: I420 1280 x 720
    source->setVideoFormat(&video);
    auto callback = std::make_unique<EffectLoaderCB>();
    callback->setEntry(m_index, source);
    connect(callback.get(), &EffectLoaderCB::sigLoadFinished, this, &KsEffectMovieLoader::onLoadFinished,
        Qt::QueuedConnection);
    const QString path
        = QDir(TavoPaths::programDir()).filePath(QFile::decodeName(effectMovieTable[size_t(m_index)].path));
    if (source->open(QFile::encodeName(path).constData(), callback.get()) != 0) {
        qWarning() << "KsEffectMovieLoader::loadNext"
                   << "cannot open" << path;
        return 0;
    }
    m_callbacks.push_back(std::move(callback));
    return 0;
}

void KsEffectMovieLoader::onLoadFinished(int index, IKsFrameSource *pFs, bool ok)
{
    if (index < 0 || index >= int(effectMovieTable.size()))
        return;
    auto entry
        = std::find_if(m_callbacks.begin(), m_callbacks.end(), [&](const std::unique_ptr<EffectLoaderCB> &callback) {
              return callback->index() == index && callback->source().get() == pFs;
          });
    if (entry == m_callbacks.end())
        return;
    const std::shared_ptr<IKsMediafeed> source = (*entry)->source();
    // The report was queued from inside the callback: wait until the open thread has left it, so
    // that no ended thread is left unjoined while the loader lives (as long as the editor).
    source->stop();
    if (!ok) {
        qWarning() << "KsEffectMovieLoader::onLoadFinished"
                   << "cannot load" << effectMovieTable[size_t(index)].path;
        m_callbacks.erase(entry);
        return;
    }
    m_movies.insert(effectMovieTable[size_t(index)].type, source);
    m_index = index + 1;
    if (m_index < int(effectMovieTable.size()))
        loadNext();
}

std::shared_ptr<IKsFrameSource> KsEffectMovieLoader::getMovieSource(int type) const
{
    return m_movies.value(type);
}
