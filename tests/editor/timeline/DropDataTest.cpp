#include "IKsMediafeed.h"
#include "KsDropMimeData.h"
#include "KsEffectDropData.h"
#include "KsMaterialData.h"
#include "KsSwapClipDataTime.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so that a test sees a payload die exactly once.
class CountedPayload : public IKsDropData
{
public:
    CountedPayload(int *deaths, QMimeData *)
        : m_deaths(deaths)
    { }
    ~CountedPayload() override { ++*m_deaths; }
    int type() override { return 3; }
    QVariant data() override { return 7; }

private:
    int *m_deaths;
};

} // namespace

TEST(DropData, PayloadKindsAndValues)
{
    KsDropMimeData mime;
    EXPECT_EQ(mime.emplace<KsEffectDropData>(12)->type(), 3);
    std::unique_ptr<IKsDropData> effect = mime.takeDropData();
    EXPECT_EQ(effect->data().toInt(), 12);

    mime.emplace<KsSwapClipDataTime>(qint64(5000000000LL));
    std::unique_ptr<IKsDropData> swap = mime.takeDropData();
    EXPECT_EQ(swap->type(), 4);
    EXPECT_EQ(swap->data().toLongLong(), 5000000000LL);

    std::shared_ptr<IKsMediafeed> feed = IKsMediafeed::create();
    mime.emplace<KsMaterialData>(feed);
    EXPECT_EQ(feed.use_count(), 2);
    std::unique_ptr<IKsDropData> material = mime.takeDropData();
    EXPECT_EQ(material->type(), 2);
    EXPECT_EQ(QMetaType::typeName(material->data().userType()), QByteArray("std::shared_ptr<IKsMediafeed>"));
    EXPECT_EQ(material->data().value<std::shared_ptr<IKsMediafeed>>(), feed);
    material.reset();
    EXPECT_EQ(feed.use_count(), 1);
}

TEST(DropData, DragOfThisProcessIsTakenOnceAndOthersChangeNothing)
{
    QWidget source;
    int deaths = 0;
    auto mime = std::make_unique<KsDropMimeData>();
    mime->emplace<CountedPayload>(&deaths);

    // A drop event's source is the running drag's source; QDropEvent reads it from the drag
    // manager, so a synthetic event has none: that is exactly the foreign-drop case.
    QDropEvent foreign(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(foreign.source(), nullptr);
    EXPECT_EQ(takeDropData(&foreign), nullptr);
    EXPECT_TRUE(mime->hasDropData());

    // Another program's entry holding the decimal address of a live payload is only text.
    QMimeData plain;
    QByteArray address;
    address.setNum(reinterpret_cast<qlonglong>(mime.get()), 10);
    plain.setData(QStringLiteral("DropData"), address);
    QDropEvent forged(QPointF(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(takeDropData(&forged), nullptr);
    EXPECT_EQ(deaths, 0);

    EXPECT_EQ(takeDropData(&plain, &source), nullptr);
    EXPECT_EQ(takeDropData(mime.get(), nullptr), nullptr);
    EXPECT_EQ(deaths, 0);

    // The editor's own mime data from a drag of this process: taken once, then gone.
    std::unique_ptr<IKsDropData> taken = takeDropData(mime.get(), &source);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->data().toInt(), 7);
    EXPECT_EQ(takeDropData(mime.get(), &source), nullptr);
    taken.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(DropData, UndroppedPayloadDiesWithItsMimeData)
{
    std::shared_ptr<IKsMediafeed> feed = IKsMediafeed::create();
    {
        auto mime = std::make_unique<KsDropMimeData>();
        mime->emplace<KsMaterialData>(feed);
        EXPECT_TRUE(mime->formats().contains(QStringLiteral("DropData")));
        EXPECT_TRUE(mime->data(QStringLiteral("DropData")).isEmpty()); // no address travels
        EXPECT_EQ(feed.use_count(), 2);
    }
    EXPECT_EQ(feed.use_count(), 1);
}

TEST(DropData, DragWithoutADropFreesItsPayload)
{
    std::shared_ptr<IKsMediafeed> feed = IKsMediafeed::create();
    QWidget source;
    auto mime = std::make_unique<KsDropMimeData>();
    mime->emplace<KsMaterialData>(feed);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    // Offscreen, a drag ends at once without any target.
    EXPECT_EQ(execEditorDrag(&source, std::move(mime), pixmap, QPoint(4, 4)), Qt::IgnoreAction);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(feed.use_count(), 1);
}
