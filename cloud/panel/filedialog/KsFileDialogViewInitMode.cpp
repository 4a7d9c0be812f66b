/*
 * Builds the page shown in place of a listing: a white area holding a centred column of a picture,
 * a line of text and a login button. showMessage and showLoginMessage both go through showText and
 * differ only in whether the button shows; showLoading puts an animation in the text label and
 * hides the picture and the button. Passing false to any of them hides the column but keeps the
 * page current, so the caller switches pages itself. Clicks on the button are relayed as
 * sgl_Login.
 */
#include "KsFileDialogViewInitMode.h"

#include "KsFileDialogStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;

KsFileDialogViewInitMode::KsFileDialogViewInitMode(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    const double s = scale;
    const QString family = QApplication::font().family();
    // One label style serves the picture and the text; its font size follows the scale and its
    // family the application font.
    const QString labelStyle =
        QStringLiteral("QLabel{font: %1px %2;color: #666666;background-color:white;}").arg(integer(12, s), family);

    m_messageArea = new QWidget(this);
    m_messageArea->setObjectName(QStringLiteral("unlogin"));
    m_messageArea->setStyleSheet(QStringLiteral("QWidget#unlogin{background-color:white;}"));
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->setSpacing(0);

    m_pictureLabel = new QLabel(m_messageArea);
    // The picture gets a fixed box with scaled contents, so any pixmap is stretched to fill it.
    m_pictureLabel->setFixedSize(px(116, s), px(82, s));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setStyleSheet(labelStyle);
    m_pictureLabel->setScaledContents(true);
    m_textLabel = new QLabel(m_messageArea);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(labelStyle);
    m_loginButton = new QPushButton(tr("ID_RES_LOGIN"), m_messageArea);
    m_loginButton->setObjectName(QStringLiteral("loginbtn"));
    m_loginButton->setFixedWidth(px(108, s));
    m_loginButton->setFixedHeight(px(32, s));
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton#loginbtn{font: %1px %3;color: #ffffff;background:#00b266;border-radius:%2px;"
                       "border:1px solid #00b266}QPushButton#loginbtn:hover{background:#009e5b;}"
                       "QPushButton#loginbtn:pressed{background:#009e5b;}")
            .arg(integer(14, s), integer(2, s), family));

    column->addWidget(m_pictureLabel, 0, Qt::AlignCenter);
    column->addSpacing(px(20, s));
    column->addWidget(m_textLabel, 0, Qt::AlignCenter);
    column->addSpacing(px(24, s));
    column->addWidget(m_loginButton, 0, Qt::AlignCenter);
    m_messageArea->setLayout(column);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The area is centred in the page, while the column inside keeps its items at the top.
    page->addWidget(m_messageArea, 0, Qt::AlignCenter);

    connect(m_loginButton, &QPushButton::clicked, this, &KsFileDialogViewInitMode::sgl_Login);
}

// showLoading hides the picture, so it is shown again here; setText also clears a movie that a
// loading state left in the text label.
void KsFileDialogViewInitMode::showText(bool show, const QString &text, const QPixmap &picture, bool withLogin)
{
    if (!show) {
        m_messageArea->hide();
        return;
    }
    m_textLabel->setText(text);
    m_pictureLabel->setPixmap(picture);
    m_pictureLabel->show();
    m_loginButton->setVisible(withLogin);
    m_messageArea->show();
}

void KsFileDialogViewInitMode::showMessage(bool show, const QString &text, const QPixmap &picture)
{
    showText(show, text, picture, false);
}

void KsFileDialogViewInitMode::showLoginMessage(bool show, const QString &text, const QPixmap &picture)
{
    showText(show, text, picture, true);
}

// QLabel does not take ownership of the movie, so the caller keeps it alive while it is shown.
void KsFileDialogViewInitMode::showLoading(bool show, QMovie *movie)
{
    if (!show) {
        m_messageArea->hide();
        return;
    }
    m_textLabel->setMovie(movie);
    m_pictureLabel->hide();
    m_loginButton->hide();
    m_messageArea->show();
}
