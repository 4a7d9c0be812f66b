#include "KsEffectMovieLoader.h"

#include "EffectLoaderCB.h"
#include "KsEffectMovieTable.h"
#include "KsFrameFormats.h"
#include "TavoPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>

KsEffectMovieLoader::KsEffectMovieLoader(QObject *parent)
    : QObject(parent)
{
}

KsEffectMovieLoader::~KsEffectMovieLoader()
{
    // An open still running reports to the callback: it must end before the callback goes.
    // A loaded preview is left alone; others may still play it.
    std::shared_ptr<IKsMediafeed> last = m_callback ? m_callback->source() : nullptr;
    if (last && !m_movies.values().contains(std::shared_ptr<IKsFrameSource>(last)))
        last->stop();
}

void KsEffectMovieLoader::setUp()
{
    qRegisterMetaType<IKsFrameSource *>("IKsFrameSource *");
    m_index = 0;
    m_callback = std::make_unique<EffectLoaderCB>();
    connect(m_callback.get(), &EffectLoaderCB::sigLoadFinished, this, &KsEffectMovieLoader::onLoadFinished,
            Qt::QueuedConnection);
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
    m_callback->setEntry(m_index, source);
    const QString path = QDir(TavoPaths::programDir())
                             .filePath(QFile::decodeName(effectMovieTable[size_t(m_index)].path));
    if (source->open(QFile::encodeName(path).constData(), m_callback.get()) != 0)
        qWarning() << "KsEffectMovieLoader::loadNext"
                   << "cannot open" << path;
    return 0;
}

void KsEffectMovieLoader::onLoadFinished(int index, IKsFrameSource *pFs)
{
    if (index < 0 || index >= int(effectMovieTable.size()) || !m_callback)
        return;
    std::shared_ptr<IKsMediafeed> source = m_callback->source();
    if (!source || source.get() != pFs)
        return;
    m_movies.insert(effectMovieTable[size_t(index)].type, source);
    m_index = index + 1;
    if (m_index < int(effectMovieTable.size()))
        loadNext();
}

std::shared_ptr<IKsFrameSource> KsEffectMovieLoader::getMovieSource(int type) const
{
    return m_movies.value(type);
}
