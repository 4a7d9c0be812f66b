/*
 * Checks two pieces of the camera list. CameraDevices::mediaTypeOf maps a V4L2 pixel format code
 * to a CameraMediaType. CameraList::toJson must produce a fixed text character for character.
 */
#include "CameraList.h"
#include "CameraDevices.h"

#include <gtest/gtest.h>

#include <QString>

#include <linux/videodev2.h>

TEST(CameraList, DriverFormatsMapToTheListsCodes)
{
    // YUYV and a YUY2 fourcc both give Yuy2, and both byte orders of the alpha and X formats give
    // the same type. Codes outside the list, such as RGB24 and GREY, give Unknown.
    const struct
    {
        uint32_t fourcc;
        CameraMediaType type;
    } cases[] = {
        { V4L2_PIX_FMT_YUYV, CameraMediaType::Yuy2 },
        { v4l2_fourcc('Y', 'U', 'Y', '2'), CameraMediaType::Yuy2 },
        { V4L2_PIX_FMT_NV12, CameraMediaType::Nv12 },
        { V4L2_PIX_FMT_MJPEG, CameraMediaType::Mjpg },
        { V4L2_PIX_FMT_H264, CameraMediaType::H264 },
        { V4L2_PIX_FMT_UYVY, CameraMediaType::Uyvy },
        { V4L2_PIX_FMT_ARGB32, CameraMediaType::Argb32 },
        { V4L2_PIX_FMT_ABGR32, CameraMediaType::Argb32 },
        { V4L2_PIX_FMT_XRGB32, CameraMediaType::Rgb32 },
        { V4L2_PIX_FMT_XBGR32, CameraMediaType::Rgb32 },
        { V4L2_PIX_FMT_RGB24, CameraMediaType::Unknown },
        { V4L2_PIX_FMT_GREY, CameraMediaType::Unknown },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CameraDevices::mediaTypeOf(c.fourcc), c.type) << std::hex << c.fourcc;
}

// Sorted keys, three blanks, " : ", escapes in lower-case hexadecimal with surrogate pairs,
// "/" and ASCII kept, no line break at the end.
TEST(CameraList, TextIsTheJsonWritersWithEscapes)
{
    // The first record has two medias: one of Unknown type and one with a 30000/1001 rate, to show
    // the type's name and both rate parts written as given. The second record has none.
    std::vector<CameraRecord> records(2);
    records[0].friendlyName = L"Cam\u00e9 \u4e2d/\"x\"\U0001F600";
    records[0].hardwareId = L"virtual:set:a";
    records[0].medias
        = { { 1920, 1080, CameraMediaType::Mjpg, 30, 1 }, { 4096, 2160, CameraMediaType::Unknown, 30000, 1001 } };
    records[1].friendlyName = L"B";
    records[1].hardwareId = L"/dev/v4l/by-id/b";
    // Keys come in sorted order, so frameRate_den comes before frameRate_num, and each level
    // indents three more blanks. A non-empty array opens on the line after its key, while an empty
    // one is written as [] on the key's line.
    const std::wstring expected = L"{\n"
                                  L"   \"cameras\" : \n"
                                  L"   [\n"
                                  L"      {\n"
                                  L"         \"friendlyName\" : \"Cam\\u00e9 \\u4e2d/\\\"x\\\"\\ud83d\\ude00\",\n"
                                  L"         \"hardwareId\" : \"virtual:set:a\",\n"
                                  L"         \"medias\" : \n"
                                  L"         [\n"
                                  L"            {\n"
                                  L"               \"frameRate_den\" : 1,\n"
                                  L"               \"frameRate_num\" : 30,\n"
                                  L"               \"height\" : 1080,\n"
                                  L"               \"mediaType\" : \"MediaType_MJPG\",\n"
                                  L"               \"width\" : 1920\n"
                                  L"            },\n"
                                  L"            {\n"
                                  L"               \"frameRate_den\" : 1001,\n"
                                  L"               \"frameRate_num\" : 30000,\n"
                                  L"               \"height\" : 2160,\n"
                                  L"               \"mediaType\" : \"MediaType_Unknown\",\n"
                                  L"               \"width\" : 4096\n"
                                  L"            }\n"
                                  L"         ]\n"
                                  L"      },\n"
                                  L"      {\n"
                                  L"         \"friendlyName\" : \"B\",\n"
                                  L"         \"hardwareId\" : \"/dev/v4l/by-id/b\",\n"
                                  L"         \"medias\" : []\n"
                                  L"      }\n"
                                  L"   ]\n"
                                  L"}";
    // On failure the text is printed as a QString converted to a std::string, so it is readable in
    // the log.
    const std::wstring text = CameraList::toJson(records);
    EXPECT_EQ(text, expected) << QString::fromStdWString(text).toStdString();
}
