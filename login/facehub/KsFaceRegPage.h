#pragma once

#include "KsWidgetBase.h"

#include <QJsonObject>
#include <QWidget>

class KsFaceLoginUtils;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QTimer;

// Face registration by phone: a QR code with a one-time token, a status poll through the
// login dialog every few seconds, and a code that expires after 25 answers without success.
class KsFaceRegPage : public QWidget, public KsWidgetBase
{
    Q_OBJECT

public:
    KsFaceRegPage(QMap<QString, QVariant> &settings, KsFaceLoginUtils *utils, QWidget *parent);

    void initWidget(const QJsonObject &param);
    void genFaceRegCode();
    // Seams: the poll interval (5000 ms) and the delay from success to face login (3000 ms).
    void setIntervals(int pollMs, int successMs);

    // Where the code's file goes when the host names no "userInfoDir": a folder of the user's
    // own data, readable by the user only.
    static QString privateCodeFolder();

    QString token() const { return m_token; }
    QString qrPath() const { return m_qrPath; }
    QString apiHost() const { return m_apiHost; }
    int pollCount() const { return m_pollCount; }
    bool isPolling() const;
    QLabel *codeLabel() const { return m_codeLabel; }
    QWidget *overlay() const { return m_overlay; }
    QGraphicsOpacityEffect *opacityEffect() const { return m_opacity; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    void sigGoToLoginPage();
    void sigGoToNoGeneralTips(QString, QString);
    void sigPollingFaceRegResulut(QString, QString);
    void sigGoToFaceLogin();

public slots:
    void slotClickedBottomLawOperator(bool);
    void slotFaceRegResultReturn(int code, int result, QString message);
    void slotUpdateRegResult();
    void slotGoToFaceLoginPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildQrArea(QWidget *container);
    QWidget *buildTipArea(QWidget *container);
    QWidget *buildLinkRow(QWidget *container);
    void buildOverlay();
    void showCode();
    void expireCode();
    bool hasParts() const;

    QWidget *m_parent;
    KsFaceLoginUtils *m_utils;
    QWidget *m_qrArea = nullptr;
    QLabel *m_codeLabel = nullptr;
    QWidget *m_overlay = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QString m_qrPath;
    QTimer *m_pollTimer;
    int m_pollCount = 0;
    int m_successMs;
    QString m_apiHost;
    QString m_token;
    QLabel *m_timeoutLabel = nullptr;
    QLabel *m_refreshLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};
