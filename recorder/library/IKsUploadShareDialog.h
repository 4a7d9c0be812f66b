#pragma once

#include <QString>

class QDialog;

// What the media list needs of the upload-and-share dialog. dialog() emits
// sglStartUpload(QString&) with the lesson name, and finished(int) when it is closed; the list
// connects both by signature while it waits for the name.
class IKsUploadShareDialog
{
public:
    virtual ~IKsUploadShareDialog() = default;

    virtual QDialog *dialog() = 0;
    // An editable name page with a fresh default name, shown.
    virtual void resetAndShow() = 0;
    // The lesson record exists: show its preview link (as a QR code) on the share page.
    virtual void showShareLink(const QString &previewUrl) = 0;
};
