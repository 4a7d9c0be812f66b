#pragma once

#include <QScopedPointer>
#include <QWidget>

class KsLoginWidgetPrivate;

// Account control of the title bars: an avatar button and the user's name. Logged out, a
// click asks the owner to open the login window; logged in, it offers a logout menu that
// goes through the cloud panel.
class KsLoginWidget : public QWidget
{
    Q_OBJECT

public:
    KsLoginWidget(const double &scale, QWidget *parent = nullptr);
    ~KsLoginWidget() override;

    // The avatar style for a picture file; the path is quoted so that no file name can
    // change the rest of the style sheet.
    static QString avatarStyle(const QString &path);

signals:
    void sigLoggedIn();
    void sigLoggedOut();

public slots:
    void onLogin();
    void onLogout();
    void setUserLoginResult(bool loggedin, QString name, QString path);

private:
    QScopedPointer<KsLoginWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsLoginWidget)
};
