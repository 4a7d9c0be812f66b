/*
 * Declares the Qt adapter for the local-file callback interface, registered so the object can be
 * cast to it, with one signal for each event the module reports about the recording file.
 */
#pragma once

#include "KsToLocalFileCbk.h"

#include <QObject>
#include <QString>

Q_DECLARE_INTERFACE(KsToLocalFileCbk, "KsToLocalFileCbk")

// Local-file module events as Qt signals: the recording file was opened or closed.
class KsLocalFileCallBackImp : public QObject, public KsToLocalFileCbk
{
    Q_OBJECT
    Q_INTERFACES(KsToLocalFileCbk)
public:
    explicit KsLocalFileCallBackImp(QObject *parent = nullptr);
    ~KsLocalFileCallBackImp() override;

    void OnStart() override;
    void OnStoped(const char *path, double seconds) override;
    void OnWriteFailed(int errnum) override;
    void OnDiskSpaceLow() override;
    void OnFinished() override;

signals:
    // fsize in KiB.
    void sigLocalFileStopped(const QString &fname, const double &duration, const double &fsize);
    // No arguments: the file's path and size come only with the stop.
    void sigLocalFileStarted();
    void sigLocalFileWriteFailed(int errnum);
    void sigDiskSpaceLow();
    void sigLocalFileFinished();
};
