#pragma once

#include <QApplication>
#include <QPointer>

class KsLocalPeer;
class KsWatchManager;
class QWidget;

// The recorder's application object: one instance per user (a later start hands its message to
// the running one and quits), and every event passes the touch-keyboard watcher before it is
// dispatched.
class QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QtSingleApplication(const QString &appId, int &argc, char **argv);
    ~QtSingleApplication() override;

    // True when another process of this user is the instance; otherwise this one becomes it.
    bool isRunning();
    QString id() const { return m_id; }

    // The window that activateWindow() brings forward; with activateOnMessage every received
    // message does that too.
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;

    KsWatchManager *watchManager() const;

    bool notify(QObject *receiver, QEvent *event) override;

    // The instance socket of appId for this user: in the runtime folder, told apart by the
    // ProgramData root so that separate installations (and test homes) never meet.
    static QString serverPath(const QString &appId);

public slots:
    bool sendMessage(const QString &message, int timeout = 5000);
    void activateWindow();

signals:
    void messageReceived(const QString &message);

private:
    QString m_id;
    KsLocalPeer *m_peer = nullptr;
    QPointer<KsWatchManager> m_watcher;
    QPointer<QWidget> m_activationWindow;
};
