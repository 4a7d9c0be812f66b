#include "ThrdEncoder.h"

#include "KsFsEncoder.h"

ThrdEncoder::ThrdEncoder()
{
    // The Linux thread name, at most 15 characters.
    setObjectName(QStringLiteral("encoder-pump"));
}

void ThrdEncoder::run()
{
    if (m_encoder)
        m_encoder->doEncoder();
}
