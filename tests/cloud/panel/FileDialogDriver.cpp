/*
 * Finds the visible file dialog among the top-level widgets and runs a test script on it from a
 * zero-delay timer, so the script runs inside the event loop of the modal call that shows the
 * dialog. A 10 ms poll timer, started at construction, handles each new visible message box once.
 * For each box it records the text and where the text came from, calls the optional hook, then
 * clicks OK or Cancel according to the queued answers. The static helpers find widgets by object
 * name, or list rows by item name, and act on them.
 */
#include "FileDialogDriver.h"

#include "KsFileDialog.h"
#include "KsFileDialogView.h"
#include "KsFileDialogViewListMode.h"
#include "KsFileListItemWidget.h"
#include "KsMessageWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Returns the first visible KsFileDialog among the top-level widgets, or null. A dialog that is
// constructed but not yet executed is skipped because it is hidden.
KsFileDialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<KsFileDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The first row whose item name equals name wins; returns null when the list view has no such row.
KsFileListItemWidget *rowOf(KsFileDialog *dialog, const QString &name)
{
    for (KsFileListItemWidget *row : dialog->view()->listView()->rows()) {
        if (row->item().name == name)
            return row;
    }
    return nullptr;
}

// The event is at (5,5) in the widget's own coordinates with the left button held. sendEvent
// delivers it synchronously, so the row's handler has already run when this returns.
void sendMouse(QWidget *widget, QEvent::Type type)
{
    const QPoint pos(5, 5);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The timer has no parent and is deleted by the destructor. Polling starts here, so boxes are
// answered with OK even before answerBoxes or whenShown is called.
FileDialogDriver::FileDialogDriver()
    : m_poll(new QTimer)
{
    QObject::connect(m_poll, &QTimer::timeout, [this] { pollBoxes(); });
    m_poll->start(10);
}

FileDialogDriver::~FileDialogDriver()
{
    // The timer is also the context object of the singleShot queued by whenShown, so deleting it
    // drops a script that has not run yet.
    delete m_poll;
}

void FileDialogDriver::whenShown(std::function<void(KsFileDialog *)> script)
{
    // Ends with the driver, as the script's captures do.
    QTimer::singleShot(0, m_poll, [script] {
        KsFileDialog *dialog = nullptr;
        // qWaitFor keeps the event loop turning for up to 10 s, giving the caller's exec time to
        // show the dialog. The assignment inside the predicate keeps the dialog it found.
        QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 10000);
        if (!dialog) {
            ADD_FAILURE() << "the file dialog was not shown";
            return;
        }
        script(dialog);
        // A script that left the same dialog visible is reported and then cancelled, so the
        // waiting exec call returns instead of hanging the test.
        if (shownDialog() == dialog) {
            ADD_FAILURE() << "the file dialog stayed open after the script";
            click(dialog, "cancelbtn");
        }
    });
}

void FileDialogDriver::answerBoxes(const QList<bool> &answers)
{
    m_answers = answers;
}

void FileDialogDriver::pollBoxes()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<KsMessageWidget *>(widget);
        // The "answered" property makes each box handled once. The box stays visible until the
        // queued click runs, and the poll may fire again before then.
        if (!box || !box->isVisible() || box->property("answered").toBool())
            continue;
        box->setProperty("answered", true);
        QString text;
        for (QTextEdit *edit : box->findChildren<QTextEdit *>())
            text += edit->toPlainText();
        // A non-empty "declbl" label wins and is recorded as "description". Otherwise the joined
        // plain text of every QTextEdit child is recorded as "detail".
        const auto *description = box->findChild<QLabel *>(QStringLiteral("declbl"));
        const bool described = description && !description->text().isEmpty();
        m_texts << (described ? description->text() : text);
        m_kinds << QLatin1String(described ? "description" : "detail");
        if (m_beforeAnswer)
            m_beforeAnswer();
        // An empty queue means OK. For example, answers {false} give Cancel for the first box and
        // OK for every later box.
        const bool ok = m_answers.isEmpty() ? true : m_answers.takeFirst();
        // Clicked from the event loop, not from inside this poll.
        QPushButton *button
            = box->findChild<QPushButton *>(ok ? QStringLiteral("messageboxOk") : QStringLiteral("messageboxCancel"));
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
}

void FileDialogDriver::type(KsFileDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("filenameedit"));
    // ASSERT_NE in a void helper returns from this helper only; the calling script keeps running.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

void FileDialogDriver::click(KsFileDialog *dialog, const char *buttonName)
{
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(buttonName));
    ASSERT_NE(button, nullptr) << buttonName;
    button->click();
}

bool FileDialogDriver::pressRow(KsFileDialog *dialog, const QString &name)
{
    KsFileListItemWidget *row = rowOf(dialog, name);
    if (row)
        sendMouse(row, QEvent::MouseButtonPress);
    return row != nullptr;
}

bool FileDialogDriver::openRow(KsFileDialog *dialog, const QString &name)
{
    KsFileListItemWidget *row = rowOf(dialog, name);
    if (row)
        sendMouse(row, QEvent::MouseButtonDblClick);
    return row != nullptr;
}

// Checks the view's items rather than the row widgets, polling for up to 10 s while events are
// processed. Returns false on timeout.
bool FileDialogDriver::waitForRow(KsFileDialog *dialog, const QString &name)
{
    auto listed = [&] {
        for (const FileItem &item : dialog->view()->items()) {
            if (item.name == name)
                return true;
        }
        return false;
    };
    return QTest::qWaitFor(listed, 10000);
}

QStringList FileDialogDriver::rowNames(KsFileDialog *dialog)
{
    QStringList names;
    for (KsFileListItemWidget *row : dialog->view()->listView()->rows())
        names << row->item().name;
    return names;
}
