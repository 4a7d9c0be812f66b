#pragma once

#include <QMap>
#include <QObject>

#include <memory>
#include <vector>

class EffectLoaderCB;
class IKsFrameSource;

// Opens the transitions' preview movies one after the other, in table order, on the media
// sources' own threads; a preview is available once its open has finished.
class KsEffectMovieLoader : public QObject
{
    Q_OBJECT
public:
    explicit KsEffectMovieLoader(QObject *parent = nullptr);
    ~KsEffectMovieLoader() override;

    int loadNext();
    // Empty until the preview of that type has loaded.
    std::shared_ptr<IKsFrameSource> getMovieSource(int type) const;

public slots:
    void onLoadFinished(int index, IKsFrameSource *pFs, bool ok);

private:
    void setUp();

    QMap<int, std::shared_ptr<IKsFrameSource>> m_movies;
    // One callback per started open, alive until its open thread has been waited for.
    std::vector<std::unique_ptr<EffectLoaderCB>> m_callbacks;
    int m_index = 0;
    bool m_setUp = false;
};
