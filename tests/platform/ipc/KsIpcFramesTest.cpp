/*
 * Tests KsIpcFrames, which splits a byte stream into texts, each prefixed by a four-byte
 * big-endian length. feed appends chunks in order and drains next() after each one. It stops at
 * NeedMore to wait for the next chunk, or at Invalid to give up, so every way of cutting the
 * stream must yield the same texts.
 */
#include "KsIpcFrames.h"

#include <gtest/gtest.h>

#include <QList>
#include <QtEndian>

namespace {

QList<QByteArray> feed(const QList<QByteArray> &chunks, bool *invalid)
{
    KsIpcFrames frames;
    QList<QByteArray> texts;
    *invalid = false;
    for (const QByteArray &chunk : chunks) {
        frames.append(chunk);
        QByteArray text;
        for (;;) {
            const auto next = frames.next(&text);
            if (next == KsIpcFrames::Next::Invalid) {
                *invalid = true;
                return texts;
            }
            if (next == KsIpcFrames::Next::NeedMore)
                break;
            // next() yielded a whole text, so the loop asks again: one chunk may hold several
            // frames.
            texts.append(text);
        }
    }
    return texts;
}

// Builds a bare length prefix with no body, so the test can state lengths that encode is never
// asked to produce.
QByteArray header(quint32 length)
{
    const quint32 big = qToBigEndian(length);
    return QByteArray(reinterpret_cast<const char *>(&big), 4);
}

} // namespace

TEST(KsIpcFrames, SplitsAndJoinsChunksIntoWholeTexts)
{
    const QByteArray one = KsIpcFrames::encode("hello");
    const QByteArray two = KsIpcFrames::encode(QString::fromUtf8("下载 ü").toUtf8());
    // An empty text is a frame of length zero, a header alone, and it must still come out as one
    // text.
    const QByteArray empty = KsIpcFrames::encode(QByteArray());
    const QByteArray all = one + empty + two;
    struct Case
    {
        const char *name;
        QList<QByteArray> chunks;
    };
    const Case cases[] = {
        { "one chunk", { all } },
        { "byte by byte",
            [&] {
                QList<QByteArray> bytes;
                for (char c : all)
                    bytes.append(QByteArray(1, c));
                return bytes;
            }() },
        { "header split", { all.left(2), all.mid(2, 5), all.mid(7) } },
    };
    for (const Case &c : cases) {
        bool invalid = true;
        const QList<QByteArray> texts = feed(c.chunks, &invalid);
        EXPECT_FALSE(invalid) << c.name;
        ASSERT_EQ(texts.size(), 3) << c.name;
        EXPECT_EQ(texts.at(0), QByteArray("hello")) << c.name;
        EXPECT_TRUE(texts.at(1).isEmpty()) << c.name;
        EXPECT_EQ(QString::fromUtf8(texts.at(2)), QString::fromUtf8("下载 ü")) << c.name;
    }
}

TEST(KsIpcFrames, OversizedLengthIsInvalidBeforeItsBytesArrive)
{
    bool invalid = false;
    const QList<QByteArray> texts
        = feed({ KsIpcFrames::encode("ok") + header(quint32(KsIpcFrames::kMaxText) + 1) }, &invalid);
    EXPECT_TRUE(invalid);
    // The frame before the bad header is still returned. Invalid stops feed, but the texts already
    // read are kept.
    ASSERT_EQ(texts.size(), 1);

    // The limit itself is a valid length: it only waits for its bytes.
    KsIpcFrames frames;
    frames.append(header(quint32(KsIpcFrames::kMaxText)));
    QByteArray text;
    EXPECT_EQ(frames.next(&text), KsIpcFrames::Next::NeedMore);
}
