#pragma once

// Decoding of url-encoded text (query strings and form bodies): "%XX" and "+" for a space.

#include "FakeCloudTypes.h"

#include <string>

namespace fakecloud {

class FakeCloudForm
{
public:
    static std::string decode(const std::string &text);
    // "a=1&b=&c" -> (a,1) (b,"") (c,""); empty pieces are skipped.
    static Fields parse(const std::string &text);
};

} // namespace fakecloud
