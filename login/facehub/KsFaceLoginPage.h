#pragma once

#include "KsFaceServiceCalls.h"
#include "KsWidgetBase.h"

#include <QImage>
#include <QJsonObject>
#include <QWidget>

class KsCheckFaceThread;
class KsFaceLoginUtils;
class KsFaceMaskLabel;
class KsSearchFaceThread;
class QLabel;
class QPushButton;
class QTimer;
class TImageRotateWidget;

// The face login page: live camera picture in a turning ring, a detection about once a second,
// and on a good enough face a search whose token goes to the login dialog.
class KsFaceLoginPage : public QWidget, public KsWidgetBase
{
    Q_OBJECT

public:
    KsFaceLoginPage(QMap<QString, QVariant> &settings, KsFaceLoginUtils *utils, QWidget *parent);
    ~KsFaceLoginPage() override;

    void initWidget(const QJsonObject &param);
    void startCapture();
    void stopCapture();
    void switchFaceState(const QString &state);
    void retryCheck();
    void showFaceRing();

    // Seams: the face-service calls (before the first check) and the frame and check intervals
    // (100 ms and 1000 ms by default).
    void setFaceServiceCalls(KsFaceServiceCalls calls);
    void setIntervals(int frameMs, int checkMs);

    // Blurs the picture in place: each colour becomes 10/42 of the sum of the four pixels two
    // steps away diagonally, reading pixels already changed.
    static void blurImage(QImage &image);

    KsFaceMaskLabel *maskLabel() const { return m_maskLabel; }
    TImageRotateWidget *ring() const { return m_ring; }
    QWidget *cameraArea() const { return m_cameraArea; }
    QWidget *failedArea() const { return m_failedArea; }
    QLabel *failText() const { return m_failText; }
    QLabel *failTip() const { return m_failTip; }
    QLabel *bottomLabel() const { return m_bottomLabel; }
    QPushButton *bottomButton() const { return m_bottomButton; }
    QPushButton *switchButton() const { return m_switchButton; }
    QPushButton *tryButton() const { return m_tryButton; }
    bool isSearching() const { return m_searching; }
    int failCount() const { return m_failCount; }
    QImage frame() const { return m_frame; }

signals:
    void sigGoToLoginPage();
    void sigGotoRegFacePage();
    void sigQuckLoginProcess(QString, QString, bool, bool);
    void sigAutoFaceLogin(QString);
    void sigGoToNoGeneralTips(QString, QString);
    void sigCloseWindow(bool);

public slots:
    void slotClickedBottomOperator(bool);
    void slotClickedBottomSwitchOperator(bool);
    void slotUpdateCameraImage();
    void slotCheckFaceImage();
    void slotCheckFaceReady(int code, QString answer);
    void slotSearchFaceReady(int code, QString answer);
    void slotClickedTryAgainButton();
    void slotGoToCommonLogin(QString type, QJsonObject param);
    void slotErrAndTryAgain(QString type);
    void slotHttpNetError(bool flag, QString message);

private:
    QWidget *buildCameraArea(QWidget *container);
    QWidget *buildFailedArea(QWidget *container);
    QWidget *buildBottomRow(QWidget *container);
    QWidget *buildSwitchRow(QWidget *container);
    void stopRing();
    void blurAndShow();
    void setBottom(const char *labelKey, const char *buttonKey);
    void showFailedArea(const char *textKey, const char *tipKey);
    void startSearch();
    void releaseWorkers();

    QWidget *m_parent;
    KsFaceLoginUtils *m_utils;
    QWidget *m_cameraArea = nullptr;
    QWidget *m_failedArea = nullptr;
    KsFaceMaskLabel *m_maskLabel = nullptr;
    QImage m_frame;
    QTimer *m_frameTimer;
    QTimer *m_checkTimer;
    KsCheckFaceThread *m_checkThread = nullptr;
    KsSearchFaceThread *m_searchThread = nullptr;
    bool m_checkStarted = false;
    int m_failCount = 0;
    int m_failLimit = 5;
    bool m_searching = false;
    TImageRotateWidget *m_ring = nullptr;
    QLabel *m_failImage = nullptr;
    QLabel *m_failText = nullptr;
    QLabel *m_failTip = nullptr;
    QLabel *m_bottomLabel = nullptr;
    QPushButton *m_bottomButton = nullptr;
    QPushButton *m_switchButton = nullptr;
    QPushButton *m_tryButton = nullptr;
    KsFaceServiceCalls m_calls;
    // Every start and stop of a capture begins a new run; an answer to a request of an earlier
    // run is stale and dropped.
    quint64 m_run = 0;
    quint64 m_checkRun = 0;
    quint64 m_searchRun = 0;
};
