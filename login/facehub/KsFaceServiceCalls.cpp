#include "KsFaceServiceCalls.h"

#include "TAICloudInterface.h"

KsFaceServiceCalls KsFaceServiceCalls::frontLibrary()
{
    KsFaceServiceCalls calls;
    calls.detect = [](const std::string &image, std::string *answer) { return detectFace(image, answer); };
    // The login search is not narrowed to a school or a phone number.
    calls.search = [](const std::string &image, std::string *answer) {
        return searchFace(image, std::string(), std::string(), answer);
    };
    return calls;
}
