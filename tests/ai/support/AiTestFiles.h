#pragma once

#include <string>
#include <vector>

// Folder of the test certificates made at configure time: "ca.pem" (the test CA),
// "server.pem"/"server.key" (127.0.0.1 and localhost, signed by it) and
// "other-server.pem"/"other-server.key" (signed by another CA).
std::string testCertDir();

// A temporary folder removed with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

void writeTextFile(const std::string &path, const std::string &text);
std::string readTextFile(const std::string &path);

// How installations store "n1" and "n2": the first 16 bytes (zero-padded) AES-128-ECB
// enciphered, the rest as they are, all as hex digits.
std::string encipherCredential(const std::string &key, const std::string &plain);
