#pragma once

#include <cmath>

// Design sizes times the window's scale factor: floor for most sizes, truncation where the
// window's layout asks for it (the same for positive values).
inline int ksScaled(double design, double scale)
{
    return int(std::floor(design * scale));
}

inline int ksTruncated(double design, double scale)
{
    return int(design * scale);
}
