#pragma once

#include <QThread>

class KsFsPlayer;

// The preview's pump thread: runs the player's pump loop.
class KsThrdPump : public QThread
{
    Q_OBJECT
public:
    explicit KsThrdPump(QObject *parent = nullptr);
    void setPlayer(KsFsPlayer *player) { m_player = player; }

protected:
    void run() override;

private:
    KsFsPlayer *m_player = nullptr;
};
