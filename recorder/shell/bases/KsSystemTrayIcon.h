#pragma once

#include <QScopedPointer>
#include <QSystemTrayIcon>

class KsSystemTrayIconPrivate;
class QMenu;

// The recorder's tray icon: a click restores the main window, the menu's one entry exits.
class KsSystemTrayIcon : public QSystemTrayIcon
{
    Q_OBJECT

public:
    KsSystemTrayIcon(const double &scale, QObject *parent = nullptr);
    ~KsSystemTrayIcon() override;

    QMenu *menu() const;

signals:
    void sigToRestoreWidget();
    void sigToCloseWindow();

public slots:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

private:
    QScopedPointer<KsSystemTrayIconPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsSystemTrayIcon)
};
