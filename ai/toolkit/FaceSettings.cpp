/*
 * Copies the face service keys of one parsed config into the struct. Each read passes the field's
 * current value as its fallback, so a key the config lacks leaves that field as it was.
 */
#include "FaceSettings.h"

#include "Config.h"

void FaceSettings::load(const Config &config)
{
    TencentUrl = config.read("TencentUrl", TencentUrl);
    TplatformUrl = config.read("TplatformUrl", TplatformUrl);
    FaceMatchThreshold = config.read("FaceMatchThreshold", FaceMatchThreshold);
    MaxFaceNum = config.read("MaxFaceNum", MaxFaceNum);
    GroupId = config.read("GroupId", GroupId);
    QualityControl = config.read("QualityControl", QualityControl);
    XTcVersion = config.read("X-TC-Version", XTcVersion);
    XTcRegion = config.read("X-TC-Region", XTcRegion);
    MaxPersonNum = config.read("MaxPersonNum", MaxPersonNum);
}
