/*
 * Thread named for the player's pump; runs pumpLoop only if a player was set.
 */
#include "KsThrdPump.h"

#include "KsFsPlayer.h"

KsThrdPump::KsThrdPump(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("KsFsPlayerPump"));
}

void KsThrdPump::run()
{
    if (m_player)
        m_player->pumpLoop();
}
