#pragma once

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class KsMaskLabel;
class QGraphicsOpacityEffect;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QVBoxLayout;

// The scan-code login page: shows the store's QR picture, hands its code to the dialog, which
// polls the account service, shows who scanned it while the phone confirms, and lays a
// network-error overlay with a refresh button over the picture when the cloud is out of reach.
// Requests leave as signals; answers come back through the slots while the dialog shows the page.
class KsCodeLoginPage : public QWidget
{
    Q_OBJECT

public:
    KsCodeLoginPage(double scale, QWidget *parent = nullptr);
    ~KsCodeLoginPage() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    // Asks for a network check unless the network-error state is shown.
    void checkNetworkStatus(const QString &type);

signals:
    void sglStartCodeLogin(QString enstr, QString actiontype);
    void sglGeneratorLoginCode();
    void sigCloseWindow(bool flag);
    void siggetNetworkStatusbythread(QString type);

public slots:
    void sltCodeLoginResult(bool flag, QString message);
    void sltSendLoginCode(QString code, QString actionType, QString codePath);
    void sltCodeLoginCenterProcess(int state, QJsonObject data);
    void sltHttpNetError(bool flag, QString message);
    void sltNetworkStatus(bool ok, QString type);
    void slotClickedRefreshBtn();
    void slotClickedbackCodePageBtn();

private:
    QString setting(const char *key) const;
    QWidget *makeView(const char *name);
    QLabel *makeLabel(QWidget *parent, double fontSize, const QString &color, const char *name);
    QPushButton *makeTextButton(QWidget *parent, const QString &text);
    void buildQrView();
    void buildConfirmView();
    void buildOverlay();
    void enterNetworkError();
    void setNetworkErrorVisible(bool on);
    void setErrorText(const QString &text);
    void showScanConfirm(const QJsonObject &data);
    void fetchAvatar(const QUrl &url);
    void avatarFinished(QNetworkReply *reply);
    void dropAvatarReply();

    double m_scale;
    QMap<QString, QVariant> m_settings;
    QString m_codePath;
    bool m_networkError = false;
    QString m_errorText;

    QWidget *m_qrView = nullptr;
    QLabel *m_qrLabel = nullptr;
    QGraphicsOpacityEffect *m_qrOpacity = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QWidget *m_overlay = nullptr;
    QWidget *m_confirmView = nullptr;
    KsMaskLabel *m_avatarLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_messageLabel = nullptr;

    // The avatar comes without blocking the GUI thread: one request at a time, the newest URL
    // wins and answers for an older one are dropped.
    QNetworkAccessManager *m_avatarNetwork = nullptr;
    QPointer<QNetworkReply> m_avatarReply;
    QUrl m_avatarUrl;
};
