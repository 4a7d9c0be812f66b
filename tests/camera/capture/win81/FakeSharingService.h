#pragma once

#include "IUsbSharedHelper.h"

#include <string>
#include <vector>

// The sharing service as the back end sees it, scripted: answers and the calls it received.
class FakeSharingService : public IUsbSharedHelper
{
public:
    bool openAnswer = true;
    // Written to *handle even when openAnswer is false, so a test can pair a handle with a refused
    // open.
    int64_t openHandle = 0;
    int64_t readHandleValue = 0;
    // false: the service went away (or does not know this client) for reads and closes.
    bool serving = true;
    bool closeAnswer = true;
    std::wstring cameraId = L"virtual:set:a";
    std::vector<std::string> calls;

    bool enumCameras(std::wstring &list) override
    {
        // Always an empty camera list, and true even when serving is false.
        calls.push_back("enumCameras");
        list = L"{\"cameras\":[]}";
        return true;
    }
    bool openCameraGetHandle(const std::wstring &, std::wstring &id, int64_t *handle) override
    {
        calls.push_back("openCameraGetHandle");
        if (!serving)
            return false;
        id = cameraId;
        *handle = openHandle;
        return openAnswer;
    }
    bool openCamera(const std::wstring &, std::wstring &id) override
    {
        calls.push_back("openCamera");
        if (!serving)
            return false;
        id = cameraId;
        return openAnswer;
    }
    bool isCameraOpened(const std::wstring &) override
    {
        calls.push_back("isCameraOpened");
        return serving;
    }
    bool readCamera(const std::wstring &) override
    {
        calls.push_back("readCamera");
        return serving;
    }
    bool closeCamera(const std::wstring &) override
    {
        calls.push_back("closeCamera");
        return serving && closeAnswer;
    }
    bool getCameraProperty(const std::wstring &, long, double *value) override
    {
        // Answers 7.0 and true whatever serving says.
        calls.push_back("getCameraProperty");
        *value = 7.0;
        return true;
    }
    bool setCameraProperty(const std::wstring &, long property, double value) override
    {
        // Records the property and the value cut to int in one string, so 640.0 for property 3
        // gives "setCameraProperty 3 640", which tests count exactly.
        calls.push_back("setCameraProperty " + std::to_string(property) + " " + std::to_string(int(value)));
        return true;
    }
    bool readHandle(const std::wstring &, int64_t *handle) override
    {
        calls.push_back("readHandle");
        if (!serving)
            return false;
        *handle = readHandleValue;
        return true;
    }
};
