/*
 * Makes a capture service; nothrow new turns allocation failure into null.
 */
#include "CScreenSrv.h"
#include "IScreenAPI.h"

#include <new>

extern "C" SCREENGRAB_EXPORT IScreenAPI *createScreenCapture()
{
    return new (std::nothrow) CScreenSrv;
}
