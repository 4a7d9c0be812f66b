#pragma once

#include "IKsModulePhoto.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>

// Writes the snapshot packets of a recording as JPEG files into the recording's folder and
// reports each file to the recorded-file manager. Packets arrive on the pool's photo thread.
class KsModulePhoto : public QObject, public IKsModulePhoto
{
    Q_OBJECT
    Q_INTERFACES(IKsModulePhoto)

public:
    explicit KsModulePhoto(QObject *parent = nullptr);
    ~KsModulePhoto() override;

    int init() override;
    int start() override;
    int stop() override;
    int destory() override;
    int config(QString folder, QString name) override;
    int registerCallback(ICallBack *callback) override;
    int saveMediaPacket(IKsMediaPacket *packet) override;
    void setFileManager(IKsModuleFileManager *fileManager) override;

    // The time that names the files; tests pin it.
    void setClock(std::function<QDateTime()> now);

private:
    void saveFile(const uint8_t *data, int size);
    void report(int code, const char *text);
    QString freePath(const QString &folder, const QString &name) const;

    std::mutex m_lock; // the folder is set on the GUI thread and read on the photo thread
    QString m_folder;
    QString m_name;
    QString m_extension;
    ICallBack *m_callback = nullptr;
    IKsModuleFileManager *m_fileManager = nullptr;
    std::function<QDateTime()> m_now;
};

// The photo module's factory: a new module without parent.
IKsModulePhoto *createKsModulePhoto();
