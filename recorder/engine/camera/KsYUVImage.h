/*
 * A destination I420 picture: three plane pointers, each with its own row pitch.
 */
#pragma once

#include <QtGlobal>

// An I420 destination picture.
struct KsYUVImage
{
    int reserved = 0;
    int width = 0;
    int height = 0;
    int pitchY = 0;
    int pitchU = 0;
    int pitchV = 0;
    uchar *y = nullptr;
    uchar *u = nullptr;
    uchar *v = nullptr;
};
