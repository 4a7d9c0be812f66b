/*
 * Turns each report from a media source into a signal that carries the identifier given at
 * construction, so one receiver can tell many imports apart.
 */
#include "MediafeedCallBack.h"

MediafeedCallBack::MediafeedCallBack(const QString &index)
    : m_index(index)
{
}

MediafeedCallBack::~MediafeedCallBack() = default;

void MediafeedCallBack::error(int type, const char *message)
{
    emit sgnlError(m_index, type, QByteArray(message ? message : ""));
}

void MediafeedCallBack::onStoped(bool ok)
{
    emit sgnlStoped(m_index, ok);
}

void MediafeedCallBack::onProgress(int progress, int max)
{
    emit sgnlProgress(m_index, progress, max);
}
