#pragma once

// BGRA to I420 at 1920x1080 through libyuv and through libswscale: CPU time per frame and PSNR
// of each against a floating-point BT.601 conversion of the same picture. Printed.
void compareConverters();
