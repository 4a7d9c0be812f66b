#pragma once

#include "CameraRecord.h"

#include <string>
#include <vector>

// The camera list text: {"cameras": [...]} as jsoncpp writes it with three blanks of indent,
// sorted keys and every character from U+0080 up escaped, so the text is plain ASCII.
namespace CameraList {

std::wstring toJson(const std::vector<CameraRecord> &records);
const char *mediaTypeName(CameraMediaType type);

} // namespace CameraList
