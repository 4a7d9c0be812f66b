/*
 * Answers a test's modal dialogs by polling QApplication::activeModalWidget every 5 ms, so dialogs
 * shown by code under test are answered from inside their own event loops. Each question or notice
 * is ended with done() and leaves one '|'-joined line in seen, which sawText searches field by
 * field. Progress dialogs are only cancelled on request. The timer starts in the constructor and
 * is destroyed with the object, so answering stops once the answerer leaves scope.
 */
#include "ModalAnswerer.h"

#include "KsProgressDlg.h"
#include "KsTipDialog.h"
#include "KsTipOnlyDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

QString texts(QWidget *dialog)
{
    // The class name leads each line so a test can tell a question from a notice, e.g.
    // "KsTipOnlyDialog|ID_SAVE_OK|ID_SAVE_OK_TIP|ID_OK".
    QStringList parts { QString::fromLatin1(dialog->metaObject()->className()) };
    // The question dialog breaks a long text into lines of its own: the text as it was given.
    const bool reflows = qobject_cast<KsTipDialog *>(dialog) != nullptr;
    // findChildren searches all descendants; labels with empty text are dropped so they add no
    // empty fields.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            parts << (reflows ? QString(label->text()).remove('\n') : label->text());
    }
    // Hidden buttons are skipped so the line lists only the choices shown, e.g. just ID_OK for an
    // error question.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty() && !button->isHidden())
            parts << button->text();
    }
    return parts.join('|');
}

} // namespace

ModalAnswerer::ModalAnswerer(QList<int> answersIn)
    : answers(std::move(answersIn))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(5);
}

bool ModalAnswerer::sawText(const QString &text) const
{
    for (const QString &line : seen) {
        // Only whole fields match: "ID_OK" is found in "KsTipDialog|ID_FILE_ERROR|ID_OK", but "OK"
        // is not.
        if (line.split('|').contains(text))
            return true;
    }
    return false;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *progress = qobject_cast<KsProgressDlg *>(modal)) {
        if (cancelProgress) {
            // Cleared before emitting, so a progress dialog that stays up over later ticks gets
            // one cancel only.
            cancelProgress = false;
            emit progress->cancelClicked();
        }
        return;
    }
    if (auto *tip = qobject_cast<KsTipDialog *>(modal)) {
        seen << texts(tip);
        if (!screenshot.isEmpty()) {
            tip->grab().toImage().save(screenshot);
            screenshot.clear();
        }
        // Codes are used up in order: with answers {2}, the first question ends with 2 and every
        // later question ends with 1.
        tip->done(answers.isEmpty() ? 1 : answers.takeFirst());
        return;
    }
    if (auto *notice = qobject_cast<KsTipOnlyDialog *>(modal)) {
        seen << texts(notice);
        notice->done(1);
    }
}
