#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Media type codes of the camera list.
enum class CameraMediaType : int {
    Argb32 = 0,
    Rgb32 = 1,
    Nv12 = 2,
    Yuy2 = 3,
    Uyvy = 4,
    Mjpg = 5,
    H264 = 6,
    Unknown = 7,
};

struct CameraMedia
{
    uint32_t width = 0;
    uint32_t height = 0;
    CameraMediaType type = CameraMediaType::Unknown;
    uint32_t rateNum = 0;
    uint32_t rateDen = 0;
};

// One camera as the camera list describes it.
struct CameraRecord
{
    std::wstring friendlyName;
    std::wstring hardwareId;
    std::vector<CameraMedia> medias;
};
