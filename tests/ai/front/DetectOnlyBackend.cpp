// A back end that has only detectFace: answers with its own name and result.
#include <string>

extern "C" __attribute__((visibility("default"))) int detectFace(std::string image, std::string *answer)
{
    if (answer)
        *answer = std::string(BACKEND_NAME) + ":" + image;
    return BACKEND_RESULT;
}
