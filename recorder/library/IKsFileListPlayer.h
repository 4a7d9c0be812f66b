#pragma once

#include <QString>

class QWidget;
class IKsModuleFileManager;
class KsFileListWidget;
class KsFileOptWidget;

// What the media list needs of its player window. The window (playerWindow) is a top-level
// widget that emits sigRenamed(QString index, QString newName) when the user renames its file
// and sigHidden() when it closes; the list connects both by signature.
class IKsFileListPlayer
{
public:
    virtual ~IKsFileListPlayer() = default;

    virtual QWidget *playerWindow() = 0;
    virtual void setIKsModuleFileManager(IKsModuleFileManager *manager) = 0;
    virtual void setFileListWidget(KsFileListWidget *list) = 0;
    virtual KsFileOptWidget *getFileOptWidget() = 0;

    virtual void playFile(const QString &index, const QString &path) = 0;
    virtual void stop() = 0;
    // Leaves the maximised state before the window closes.
    virtual void restoreNormalWindow() = 0;

    virtual QString fileIndex() const = 0;
    virtual QString filePath() const = 0;
    // "hh:mm:ss"
    virtual QString durationText() const = 0;
    virtual uint durationSec() const = 0;

    // Upload state of the player's own file: 0 started, 1..99 percent, 100 done, 101 failed.
    virtual void setUploadProgress(int progress) = 0;
};
