#include "TCapture.h"

// The interface's type information for client programs that link only the factory (the back
// ends carry their own copy, as they export the class too).
TCapture::~TCapture() = default;
