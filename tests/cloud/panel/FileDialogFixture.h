#pragma once

#include "FakeClound.h"
#include "FileDialogDriver.h"
#include "PanelFixture.h"

#include <QJsonArray>

class IKsCloudDriveManager;
struct HeldAnswers;

// A panel fake that reports a user.
class UserPanel : public FakeClound
{
public:
    QJsonObject getUserInfo() override { return user; }
    QJsonObject user;
};

// The file dialog's surroundings: desktop, documents and pictures inside the private home
// (through "user-dirs.dirs"), a mount table with "/" (fixed, labelled "System"), a removable
// disk, an optical disc and a few mounts no dialog offers; the dialog state of the process
// back at its start.
class FileDialogFixture : public PanelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString desktop() const { return m_home.path() + "/Desktop"; }
    QString documents() const { return m_home.path() + "/Documents"; }
    QString pictures() const { return m_home.path() + "/Pictures"; }
    QString removableRoot() const { return m_mounts.path() + "/usb"; }
    QString opticalRoot() const { return m_mounts.path() + "/cdrom"; }
    // Writes a file (and its folders); true when written.
    static bool touch(const QString &path, const QByteArray &data = QByteArray());
    static QString tr(const char *key);

    // The real cloud-drive manager of the panel's network centre; the cloud answers listings
    // from m_folders by "folder_id", holding back the folders in m_heldFolders until released.
    IKsCloudDriveManager *cloudDrive();
    void releaseFolder(const QString &folderId);
    QStringList listedFolders() const;
    static QJsonObject folder(const QString &id, const QString &name);
    static QJsonObject file(const QString &id, const QString &name, const QString &folderId);

    QTemporaryDir m_mounts;
    std::unique_ptr<ScopedEnv> m_envSysfs, m_envMountinfo;
    QMap<QString, QJsonObject> m_folders;
    QStringList m_heldFolders;
    // Folders whose listing the cloud refuses ("success" false).
    QStringList m_failedFolders;
    UserPanel m_user;

private:
    void writeMounts();
    std::shared_ptr<HeldAnswers> m_held;
};
