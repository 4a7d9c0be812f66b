#pragma once

#include <string>

// The supported-camera list ("camera.json", the maker's list of camera models) and its kept
// copy in the user's data folder, served when the download fails.
class CameraListDownload
{
public:
    // $XDG_DATA_HOME (else ~/.local/share) + "/Pendra/Corvanel/camera.json".
    static std::string defaultPath();
    // "Camera/camera.json" on the cloud host "cloudHost" of version.ini (program folder, or the
    // application's "workDir"), or on "cameraListHost" when that is set; empty when neither is.
    static std::string listUrl();
    // A list is a JSON object with a "defaultUSBDevice" array.
    static bool isList(const std::string &text);

    explicit CameraListDownload(std::string copyPath = defaultPath());

    // Makes the copy's folder and an empty copy when there is none.
    bool prepare();
    // A fresh list replaces the copy (written whole, then renamed over it); an error page or
    // anything else that is not a list is not taken. Else the copy, when it holds anything.
    bool download(std::string &list);

    const std::string &copyPath() const { return m_copyPath; }

private:
    bool readCopy(std::string &list) const;
    bool writeCopy(const std::string &list) const;

    std::string m_copyPath;
};
