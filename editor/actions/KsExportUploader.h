#pragma once

class QString;

// Hands a finished export to the cloud panel's upload queue. Holds no state: the panel keeps
// the transfer and reports on it through its own signals.
class KsExportUploader
{
public:
    void upload(const QString &index, const QString &localPath, const QString &remotePath);
};
