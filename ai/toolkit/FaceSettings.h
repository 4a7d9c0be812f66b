#pragma once

#include <string>

class Config;

// Face settings of config.txt, read once while the toolkit loads. Absent keys stay empty or 0.
struct FaceSettings
{
    std::string TencentUrl;
    std::string TplatformUrl;
    std::string GroupId;
    std::string XTcVersion; // key "X-TC-Version"
    std::string XTcRegion; // key "X-TC-Region"
    int MaxFaceNum = 0;
    int MaxPersonNum = 0;
    int FaceMatchThreshold = 0;
    int QualityControl = 0;

    void load(const Config &config);
};
