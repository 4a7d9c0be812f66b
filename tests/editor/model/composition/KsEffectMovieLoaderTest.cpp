#include "KsEffectMovieLoader.h"
#include "IKsFrameSource.h"
#include "IKsMediafeed.h"
#include "IKsVideoFrame.h"
#include "KsEffectMovieTable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <cstring>

TEST(editor_composition_KsEffectMovieLoader, loadsThePreviewsInTableOrder)
{
    ASSERT_EQ(effectMovieTable.size(), 3u);
    EXPECT_EQ(effectMovieTable[0].type, 1);
    EXPECT_STREQ(effectMovieTable[0].path, "resource/alpha_25.mov");
    EXPECT_EQ(effectMovieTable[1].type, 3);
    EXPECT_STREQ(effectMovieTable[1].path, "resource/left_to_right_25.mov");
    EXPECT_EQ(effectMovieTable[2].type, 2);
    EXPECT_STREQ(effectMovieTable[2].path, "resource/right_to_left_25.mov");

    KsEffectMovieLoader loader;
    EXPECT_EQ(loader.loadNext(), 0);
    std::vector<int> order;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int type : { 1, 3, 2 })
                if (loader.getMovieSource(type) && std::find(order.begin(), order.end(), type) == order.end())
                    order.push_back(type);
            return order.size() == 3;
        },
        30000));
    EXPECT_EQ(order, std::vector<int>({ 1, 3, 2 }));

    // Each preview is 2 s of 1280 x 720 pictures in the project's format.
    for (int type : { 1, 2, 3 }) {
        std::shared_ptr<IKsFrameSource> movie = loader.getMovieSource(type);
        EXPECT_NEAR(double(movie->getDuration()), 2000000.0, 50000.0) << type;
        std::shared_ptr<IKsVideoFrame> frame;
        ASSERT_EQ(movie->getVideoFrame(1000000, frame), 0);
        VideoFrameFormat format;
        ASSERT_TRUE(frame && frame->getFormat(&format));
        EXPECT_EQ(format.width, 1280);
        EXPECT_EQ(format.height, 720);
    }
    EXPECT_FALSE(loader.getMovieSource(4));

    // Each open thread has been waited for once its preview loaded (the editor keeps the loader
    // to its end, so none may be left ended but unjoined): a source opens again only then.
    const std::string again
        = QDir(QCoreApplication::applicationDirPath()).filePath(effectMovieTable[0].path).toStdString();
    for (int type : { 1, 2, 3 }) {
        auto feed = std::dynamic_pointer_cast<IKsMediafeed>(loader.getMovieSource(type));
        ASSERT_TRUE(feed) << type;
        EXPECT_EQ(feed->open(again.c_str(), nullptr), 0) << type;
    }
}
