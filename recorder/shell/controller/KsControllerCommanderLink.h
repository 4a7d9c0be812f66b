/*
 * Declares the concrete commander interface the program uses: a thin forwarding link over a
 * KsMasterCommander.
 */
#pragma once

#include "IKsControllerCommander.h"

class KsMasterCommander;
class KsMasterCommanderLink;

// The controller's view of the real commander, which it creates as its own child.
class KsControllerCommanderLink : public IKsControllerCommander
{
    Q_OBJECT
public:
    explicit KsControllerCommanderLink(QObject *parent = nullptr);
    ~KsControllerCommanderLink() override;

    bool startToRecord(const QStringList &microphoneIds, const QRect &captureRect, const int &recordType,
        const QString &folderName, const QString &recordName) override;
    void stopToRecord(const bool &discard) override;
    void pauseRecord(const bool &pause) override;
    bool isRecording() const override;
    qint64 getRecordTime() const override;
    int clipImage() override;
    bool startPreviewCamera() override;
    bool stopPreviewCamera() override;
    QSize getCameraSize() const override;
    void repaintCamera() override;
    void updateSettings() override;
    bool hasRoomToRecord(qint64 *freeBytes, qint64 *neededBytes) const override;
    IKsModuleFileManager *getFileManager() const override;
    IKsMainWidgetCommander *mainWidgetCommander() override;

    // Gives direct access to the owned commander for code that needs more than the interface; the
    // pointer is valid as long as this link lives.
    KsMasterCommander *commander() const { return m_commander; }

private:
    // Both pointers are set in the constructor and never reset, and both objects are owned as
    // QObject children of this link.
    KsMasterCommander *m_commander;
    KsMasterCommanderLink *m_mainWidgetLink;
};
