#pragma once

#include <functional>
#include <string>

// The two face-service calls the login page's workers make. By default the AI front library's
// detectFace and searchFace; tests hand in their own.
struct KsFaceServiceCalls
{
    // (image data URI, answer) -> code; the answer is written only for code 0.
    std::function<int(const std::string &, std::string *)> detect;
    std::function<int(const std::string &, std::string *)> search;

    static KsFaceServiceCalls frontLibrary();
};
