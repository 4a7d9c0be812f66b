/*
 * Checks how a title turns its settings into drawtext options and draws them: default and changed
 * option strings, reuse of the built graph until the text or picture size changes, text passed
 * through whole as option values, where the drawing lands on planar and RGB32 pictures, and when a
 * preview exists. Pictures are flat luma 40, so changedBox finds drawn pixels as bytes that moved
 * by more than 64.
 */
#include "DrawTextEffecter.h"
#include "FakeFrameSource.h"
#include "IKsVideoFrame.h"
#include "KsCompTitle.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

std::shared_ptr<DrawTextEffecter> drawOnce(KsCompTitle &title, int width, int height, int chroma = KsChromaI420)
{
    // drawTitle takes the frame by reference and may replace it. The effecter returned is whatever
    // the title holds after this draw.
    std::shared_ptr<IKsVideoFrame> frame = FakeFrameSource::picture(width, height, 40, chroma);
    title.drawTitle(0, frame);
    return title.effecter();
}

// The box of luma bytes that differ by more than 64 between two pictures: {x0, y0, x1, y1}.
QRect changedBox(const std::shared_ptr<IKsVideoFrame> &a, const std::shared_ptr<IKsVideoFrame> &b, int w, int h,
                 int bytesPerPixel)
{
    QRect box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * bytesPerPixel; ++x)
            if (std::abs(int(a->data[0][y * a->linesize[0] + x]) - int(b->data[0][y * b->linesize[0] + x])) > 64)
                box |= QRect(x / bytesPerPixel, y, 1, 1);
    return box;
}

} // namespace

TEST(editor_composition_KsCompTitle, defaultSettingsGiveTheDrawtextOptions)
{
    KsCompTitle title;
    const TitleInfo defaults;
    title.setTitleInfo(&defaults);
    std::shared_ptr<DrawTextEffecter> effecter = drawOnce(title, 1280, 720);
    ASSERT_TRUE(effecter);
    ASSERT_TRUE(effecter->hasGraph()) << effecter->buildResult();
    // At 1280 x 720 the default margin is 33 pixels from the right and bottom edges.
    EXPECT_EQ(effecter->option("x"), "W-tw-33");
    EXPECT_EQ(effecter->option("y"), "H-th-33");
    EXPECT_EQ(effecter->option("fontsize"), "16.000000");
    EXPECT_EQ(effecter->option("line_spacing"), "3");
    EXPECT_EQ(effecter->option("fontcolor"), "0xffffffff");
    EXPECT_EQ(effecter->option("expansion"), "0"); // none

    TitleInfo red = defaults;
    red.fontColor = QColor(255, 0, 0);
    red.x = 96;
    title.setTitleInfo(&red);
    effecter = drawOnce(title, 1280, 720);
    // The colour comes out as red, green, blue, then alpha, so opaque red is 0xff0000ff. The test
    // expects a setting x of 96 to become 64 at this width.
    EXPECT_EQ(effecter->option("fontcolor"), "0xff0000ff");
    EXPECT_EQ(effecter->option("x"), "64");
}

TEST(editor_composition_KsCompTitle, graphFollowsChangesOfSettingsAndPicture)
{
    KsCompTitle title;
    TitleInfo info;
    info.text = "first";
    title.setTitleInfo(&info);
    auto first = drawOnce(title, 1280, 720);
    // The same text and size hand back the very same effecter, compared by pointer.
    EXPECT_EQ(drawOnce(title, 1280, 720), first) << "rebuilt without a change";
    info.text = "second";
    title.setTitleInfo(&info);
    auto second = drawOnce(title, 1280, 720);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->option("text"), "second");
    // A new picture size forces a new graph; at 640 x 480 the margin shrinks to 16.
    auto smaller = drawOnce(title, 640, 480);
    EXPECT_NE(smaller, second);
    EXPECT_EQ(smaller->width(), 640);
    EXPECT_EQ(smaller->option("x"), "W-tw-16");
}

TEST(editor_composition_KsCompTitle, textIsNeverFilterSyntax)
{
    KsCompTitle title;
    TitleInfo info;
    info.text = "a'b:c[x];drawbox=w=100 %{pts} \\n";
    info.fontName = "x:fontfile=/etc/passwd";
    title.setTitleInfo(&info);
    auto effecter = drawOnce(title, 320, 240);
    ASSERT_TRUE(effecter->hasGraph()) << effecter->buildResult();
    // Quotes, colons, brackets, semicolons, %{...} and a backslash must reach drawtext as one text
    // value. A font name holding a colon must not add a fontfile option.
    EXPECT_EQ(effecter->option("text"), info.text);
    EXPECT_EQ(effecter->option("font"), info.fontName);
    EXPECT_TRUE(effecter->option("fontfile").isEmpty());
}

TEST(editor_composition_KsCompTitle, drawsInTheBottomRightCornerOfPlanarPictures)
{
    KsCompTitle title;
    TitleInfo info;
    info.text = "标题 Title";
    info.fontSize = 48;
    title.setTitleInfo(&info);
    std::shared_ptr<IKsVideoFrame> plain = FakeFrameSource::picture(1280, 720, 40);
    std::shared_ptr<IKsVideoFrame> frame = plain;
    title.drawTitle(0, frame);
    ASSERT_NE(frame, plain) << "the drawn picture is a new frame";
    const QRect box = changedBox(frame, plain, 1280, 720, 1);
    ASSERT_FALSE(box.isEmpty());
    // The box's right edge should sit 33 to 38 pixels from the right, and its bottom 33 to 45 from
    // the bottom.
    EXPECT_GE(1280 - 1 - box.right(), 33);
    EXPECT_LE(1280 - 1 - box.right(), 38);
    EXPECT_GE(720 - 1 - box.bottom(), 33);
    EXPECT_LE(720 - 1 - box.bottom(), 45);
    EXPECT_GT(box.width(), 60);
}

TEST(editor_composition_KsCompTitle, rgbPicturesArePaintedInPlaceWithoutTouchingSharedCopies)
{
    KsCompTitle title;
    TitleInfo info;
    info.text = "Title";
    info.x = 10;
    info.y = 20;
    info.cx = 200;
    info.cy = 60;
    info.fontSize = 40;
    title.setTitleInfo(&info);
    // Width 300 gives a padded line (300 x 4 is no multiple of 32... the line is 1216 bytes).
    std::shared_ptr<IKsVideoFrame> shared = FakeFrameSource::picture(300, 100, 40, KsChromaRGB32);
    std::shared_ptr<IKsVideoFrame> reference = FakeFrameSource::picture(300, 100, 40, KsChromaRGB32);
    // shared and frame point to the same picture, so drawTitle sees it as shared and must paint a
    // copy, leaving shared equal to reference.
    std::shared_ptr<IKsVideoFrame> frame = shared;
    title.drawTitle(0, frame);
    EXPECT_NE(frame, shared) << "a shared picture must be copied before painting";
    EXPECT_TRUE(changedBox(shared, reference, 300, 100, 4).isEmpty()) << "the shared picture changed";
    const QRect box = changedBox(frame, reference, 300, 100, 4);
    ASSERT_FALSE(box.isEmpty());
    // Every changed pixel must fall inside the title box at (10,20), sized 200 x 60.
    EXPECT_TRUE(QRect(10, 20, 200, 60).contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
}

TEST(editor_composition_KsCompTitle, previewOnlyAfterAChange)
{
    KsCompTitle title;
    QImage preview;
    // Before any settings exist there is no preview. Afterwards the preview takes the box size, cx
    // by cy.
    EXPECT_EQ(title.getPreviewImage(&preview), -1);
    TitleInfo info;
    info.cx = 120;
    info.cy = 40;
    title.setTitleInfo(&info);
    ASSERT_EQ(title.getPreviewImage(&preview), 0);
    EXPECT_EQ(preview.size(), QSize(120, 40));
}
