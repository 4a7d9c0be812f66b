// The capture utilities over a scripted capture object: the square cut, mirror and colour
// order of frames, the camera lists and the registration code's file.
#include "FakeCapture.h"
#include "KsFaceJson.h"
#include "KsFaceLoginUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The expected square for one frame size. In all six listed cases left is (width - side) / 2
// rounded down and top is height - side, so the square sits at the bottom centre.
struct CropCase
{
    int width;
    int height;
    int side;
    int left; // first frame column of the mirrored picture's square
    // First frame row of the square; negative when the square is taller than the frame, those rows
    // being black.
    int top;
};

// Used by gtest when it prints a failing parameter; only the frame size is shown.
void PrintTo(const CropCase &c, std::ostream *out)
{
    *out << c.width << "x" << c.height;
}

class CropTest : public ::testing::TestWithParam<CropCase>
{
};

// The picture's pixel (i, j) must be the frame's pixel mirrored about the frame's middle:
// frame column width - 1 - (left + i), row top + j; rows above the frame are black.
TEST_P(CropTest, CutsTheMirroredSquareFromTheBottomCentre)
{
    const CropCase c = GetParam();
    auto capture = std::make_shared<FakeCapture>();
    capture->frameWidth = c.width;
    capture->frameHeight = c.height;
    KsFaceLoginUtils utils(capture, nullptr);

    const QImage picture = utils.readFaceImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(c.side, c.side));
    // Both edges, their neighbours and the middle on each axis: 25 sampled pixels.
    const int samples[] = { 0, 1, c.side / 2, c.side - 2, c.side - 1 };
    for (int i : samples) {
        for (int j : samples) {
            // For 1920x1080 (left 680), picture column 0 maps to frame column 1919 - 680 = 1239.
            const int x = c.width - 1 - (c.left + i);
            const int y = c.top + j;
            const QRgb got = picture.pixel(i, j);
            // Only the 640x480 and 1921x1080 cases reach here, with top -80 and -40.
            if (y < 0) {
                EXPECT_EQ(got & 0xffffff, 0u) << "row above the frame at " << i << "," << j;
                continue;
            }
            // The fake's pixels are in blue, green, red byte order, so these checks also prove
            // that the colour order is swapped into the QImage.
            unsigned char bgr[3];
            FakeCapture::pixelAt(x, y, bgr);
            EXPECT_EQ(qBlue(got), bgr[0]) << i << "," << j;
            EXPECT_EQ(qGreen(got), bgr[1]) << i << "," << j;
            EXPECT_EQ(qRed(got), bgr[2]) << i << "," << j;
        }
    }
}

// Worked example for 1921x1080: side 1120, left (1921 - 1120) / 2 = 400 after truncation, top 1080
// - 1120 = -40.
INSTANTIATE_TEST_SUITE_P(FrameSizes, CropTest,
    ::testing::Values(CropCase { 1920, 1080, 560, 680, 520 }, CropCase { 1280, 720, 560, 360, 160 },
        CropCase { 3840, 2160, 1120, 1360, 1040 }, CropCase { 640, 480, 560, 40, -80 },
        CropCase { 1921, 1080, 1120, 400, -40 }, CropCase { 1281, 721, 560, 360, 161 }),
    [](const ::testing::TestParamInfo<CropCase> &info) {
        // Test names such as frame1920x1080.
        return "frame" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// 640x480 gives top -80, so picture rows 0 to 79 are black and row 80 is the frame's first row.
TEST(FaceLoginUtils, TopRowsOfASmallFrameAreBlack)
{
    auto capture = std::make_shared<FakeCapture>();
    capture->frameWidth = 640;
    capture->frameHeight = 480;
    KsFaceLoginUtils utils(capture, nullptr);
    const QImage picture = utils.readFaceImage();
    ASSERT_EQ(picture.size(), QSize(560, 560));
    for (int y : { 0, 40, 79 })
        EXPECT_EQ(picture.pixel(300, y) & 0xffffff, 0u) << y;
    EXPECT_NE(picture.pixel(300, 80) & 0xffffff, 0u);
}

// A failed read, a zero width, a negative height or an 8192x4096 frame that is too large for the
// block must each yield a null image.
TEST(FaceLoginUtils, UnreadableFramesGiveNoPicture)
{
    struct Case
    {
        const char *name;
        int readResult;
        int width;
        int height;
    };
    for (const Case &c : { Case { "read failed", 2, 1920, 1080 }, Case { "no width", 0, 0, 1080 },
             Case { "negative height", 0, 1920, -5 }, Case { "beyond the block", 0, 8192, 4096 } }) {
        auto capture = std::make_shared<FakeCapture>();
        capture->readResult = c.readResult;
        capture->frameWidth = c.width;
        capture->frameHeight = c.height;
        capture->headerOnly = true;
        KsFaceLoginUtils utils(capture, nullptr);
        EXPECT_TRUE(utils.readFaceImage().isNull()) << c.name;
    }
}

TEST(FaceLoginUtils, FirstReadBeforeAnyFrameGivesNoPicture)
{
    // The block starts zeroed: a read that reports success without writing sizes shows nothing.
    class SilentCapture : public FakeCapture
    {
    public:
        // Reports success without writing anything into the block.
        int readImage(void *, int) override { return 0; }
    };
    KsFaceLoginUtils utils(std::make_shared<SilentCapture>(), nullptr);
    EXPECT_TRUE(utils.readFaceImage().isNull());
}

// Without a capture object every query reads as "no camera": empty lists, no support, -1 from
// open, not opened. Closing does not fail, and a read gives a null image.
TEST(FaceLoginUtils, WithoutCaptureObjectEverythingReadsAsNoCamera)
{
    KsFaceLoginUtils utils(std::shared_ptr<TCapture>(), nullptr);
    EXPECT_TRUE(utils.getCameraListJson().isEmpty());
    EXPECT_TRUE(utils.getDefaultCameraNames().isEmpty());
    EXPECT_FALSE(utils.hasSupportedCamera());
    EXPECT_EQ(utils.openFaceCamera(QStringLiteral("id")), -1);
    EXPECT_FALSE(utils.isCameraOpened());
    utils.closeCamera();
    EXPECT_TRUE(utils.readFaceImage().isNull());
}

// Names must match exactly, so letter case or a trailing space fails. Any connected camera may
// match any supported entry. An empty or truncated supported list, or no connected cameras, gives
// false.
TEST(FaceLoginUtils, SupportedCameraMatchesNamesExactly)
{
    struct Case
    {
        const char *name;
        std::string connected;
        std::string supported;
        bool expected;
    };
    const Case cases[] = {
        { "exact", cameraListJson({ { "Brenu Cam", "a" } }), supportedListJson({ "Brenu Cam" }), true },
        { "letter case", cameraListJson({ { "brenu cam", "a" } }), supportedListJson({ "Brenu Cam" }), false },
        { "spaces", cameraListJson({ { "Brenu Cam ", "a" } }), supportedListJson({ "Brenu Cam" }), false },
        { "second of two", cameraListJson({ { "Other", "a" }, { "Brenu Cam", "b" } }),
            supportedListJson({ "X", "Brenu Cam" }), true },
        { "no list", cameraListJson({ { "Brenu Cam", "a" } }), "", false },
        { "broken list", cameraListJson({ { "Brenu Cam", "a" } }), "{\"defaultUSBDevice\":", false },
        { "no cameras", "", supportedListJson({ "Brenu Cam" }), false },
    };
    for (const Case &c : cases) {
        auto capture = std::make_shared<FakeCapture>();
        capture->cameraList = c.connected;
        capture->supportedList = c.supported;
        KsFaceLoginUtils utils(capture, nullptr);
        EXPECT_EQ(utils.hasSupportedCamera(), c.expected) << c.name;
    }
}

// The open result is passed back unchanged; only 0 marks the camera as opened, and close clears
// that state.
TEST(FaceLoginUtils, OpenPassesTheIdAndResultOn)
{
    auto capture = std::make_shared<FakeCapture>();
    KsFaceLoginUtils utils(capture, nullptr);
    capture->openResult = 1;
    EXPECT_EQ(utils.openFaceCamera(QStringLiteral("/dev/video7")), 1);
    EXPECT_FALSE(utils.isCameraOpened());
    capture->openResult = 0;
    EXPECT_EQ(utils.openFaceCamera(QStringLiteral("/dev/video7")), 0);
    EXPECT_EQ(capture->openedId, "/dev/video7");
    EXPECT_TRUE(utils.isCameraOpened());
    utils.closeCamera();
    EXPECT_FALSE(utils.isCameraOpened());
}

// Only a JSON object yields values. Empty text, an array, truncated text, a bare number and null
// all give an empty object.
TEST(FaceJson, ObjectsOnly)
{
    EXPECT_EQ(stringToJson(QStringLiteral("{\"score\":70}")).value(QLatin1String("score")).toInt(), 70);
    EXPECT_EQ(stringToJson(QStringLiteral("{\"name\":\"\u5f20\"}")).value(QLatin1String("name")).toString(),
        QStringLiteral("\u5f20"));
    for (const char *text : { "", "[1,2]", "{\"score\":", "42", "null" })
        EXPECT_TRUE(stringToJson(QString::fromLatin1(text)).isEmpty()) << text;
}

TEST(FaceLoginUtils, QrCodeFileIsPrivateUnpaddedAndReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("codeRegCode.png");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    KsFaceLoginUtils utils(std::shared_ptr<TCapture>(), nullptr);
    const QString url
        = utils.makeQRCodeFile(QStringLiteral("http://127.0.0.1:1/upload?token=0f8fad5b-d9cb-469f-a165-70867728950e"),
            QStringLiteral("codeRegCode.png"), folder);
    EXPECT_EQ(url, QStringLiteral("file:///") + path);

    const QImage code(path);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    EXPECT_EQ(code.width() % 5, 0);
    EXPECT_GE(code.width(), 25 * 5); // version 2 at least
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(code.pixel(x, y) & 0xffffff, 0u);
    }
    EXPECT_EQ(code.pixel(5 * 7, 0) & 0xffffff, 0xffffffu); // separator right of the finder
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST(FaceLoginUtils, TextThatMakesNoCodeGivesNoFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    KsFaceLoginUtils utils(std::shared_ptr<TCapture>(), nullptr);
    const QString tooLong(4000, QLatin1Char('x'));
    // 4000 characters are too many for a code, so the call returns an empty string and writes no
    // file.
    EXPECT_TRUE(utils.makeQRCodeFile(tooLong, QStringLiteral("c.png"), folder).isEmpty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("c.png")));
}

} // namespace
