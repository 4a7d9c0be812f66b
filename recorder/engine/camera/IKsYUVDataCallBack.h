#pragma once

#include <QtGlobal>

// Frame sink of the camera booth: one camera sample in the booth's current format, on the
// camera's streaming thread. The data is valid only during the call.
class IKsYUVDataCallBack
{
public:
    virtual ~IKsYUVDataCallBack() = default;
    virtual void onYUVData(const uchar *data, int length) = 0;
};
