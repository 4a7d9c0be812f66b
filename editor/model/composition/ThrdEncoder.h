/*
 * A QThread whose run passes control to the encoder set before start, if any.
 */
#pragma once

#include <QThread>

class KsFsEncoder;

// The export's encoder thread.
class ThrdEncoder : public QThread
{
public:
    ThrdEncoder();
    void setEncoder(KsFsEncoder *encoder) { m_encoder = encoder; }

protected:
    void run() override;

private:
    KsFsEncoder *m_encoder = nullptr;
};
