#pragma once

#include <QAbstractNativeEventFilter>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

class MountWatcher;
class QLabel;
class QTimer;

// The login dialog's page that logs in with a USB disk carrying a key file: it watches the
// removable volumes, reads their keys, and a few seconds after finding one while shown asks
// the dialog to log in with it. It also reports the drives it sees to the page that makes keys.
class KsUpanAutoLogin : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    KsUpanAutoLogin(double scale, QWidget *parent = nullptr);
    ~KsUpanAutoLogin() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    void refreshUDiskList();
    // Volumes come from the mount watcher: every native message passes untouched.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // The watcher of removable volumes, for tests that announce arrivals and removals.
    MountWatcher *mountWatcher() const { return m_watcher; }

signals:
    void sigGoToMakeUpanAutoLoginPage();
    void sigUDiskAdd(QString root);
    void sigUDiskRemove(QString root);
    void sigAutoUpanLogin(QString key);
    void sigUDiskAddToTable(QJsonObject drive);
    void sigUDiskRemoveToTable(QJsonObject drive);
    void sigCloseWindow(bool loggedIn);

public slots:
    void slotHttpNetError(bool ok, QString text);
    void slotClickedBottomOperator(bool checked);
    void slotLoginResult(bool success, QString message);
    void slotUDiskAdd(QString root);
    void slotUDiskRemove(QString root);
    void slotRefreshUDisk();

private:
    void buildPanel();
    void armLogin(const QString &key);
    void sendPendingLogin();

    double m_scale;
    QWidget *m_parent;
    QMap<QString, QVariant> m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    MountWatcher *m_watcher;
    // One automatic login at a time: a later find restarts the wait with its key.
    QTimer *m_loginTimer;
    QString m_pendingKey;
};
