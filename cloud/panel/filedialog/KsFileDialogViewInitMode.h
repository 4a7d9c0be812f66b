#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;

// Page 0 of the view switcher: a picture with a line of text, the login offer, or the loading
// animation, whenever there is nothing to list.
class KsFileDialogViewInitMode : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogViewInitMode(QWidget *parent, double scale);

    void showMessage(bool show, const QString &text, const QPixmap &picture);
    void showLoginMessage(bool show, const QString &text, const QPixmap &picture);
    void showLoading(bool show, QMovie *movie);

    QWidget *messageArea() const { return m_messageArea; }
    QLabel *pictureLabel() const { return m_pictureLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *loginButton() const { return m_loginButton; }

signals:
    void sgl_Login();

private:
    void showText(bool show, const QString &text, const QPixmap &picture, bool withLogin);

    double m_scale;
    QWidget *m_messageArea = nullptr;
    QLabel *m_pictureLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_loginButton = nullptr;
};
