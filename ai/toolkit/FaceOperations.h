#pragma once

#include <string>

class FaceToolkit;

// detectFace, searchFace and creatPerson over one toolkit: one JSON request, one POST, one
// parsed answer each; an integer result code, and the answer text only on 0.
class FaceOperations
{
public:
    explicit FaceOperations(FaceToolkit &toolkit)
        : m_toolkit(toolkit)
    { }

    int creatPerson(const std::string &uid, const std::string &image);
    int detectFace(const std::string &image, std::string *answer);
    int searchFace(
        const std::string &image, const std::string &schoolCode, const std::string &phoneNum, std::string *answer);

private:
    int postToFaceApi(const std::string &action, const std::string &body, std::string &response);

    FaceToolkit &m_toolkit;
};
