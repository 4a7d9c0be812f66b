#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class KsFileDialog;
class QTimer;
class QWidget;

// Works the modal file dialog as a user would while the call that shows it waits: runs a
// script once the dialog is shown, types into "filenameedit", clicks "okbtn" and "cancelbtn",
// and answers the dialog's message boxes ("messageboxOk", "messageboxCancel").
class FileDialogDriver
{
public:
    FileDialogDriver();
    ~FileDialogDriver();
    FileDialogDriver(const FileDialogDriver &) = delete;
    FileDialogDriver &operator=(const FileDialogDriver &) = delete;

    // Runs script with the shown dialog; a dialog still open after it is a failure and is
    // cancelled, so that the waiting call returns.
    void whenShown(std::function<void(KsFileDialog *)> script);
    // Answers each message box that opens from now on with OK (true) or Cancel (false), in
    // order; boxes beyond the list are answered with OK.
    void answerBoxes(const QList<bool> &answers);
    // Runs before each box is answered, while the box is open.
    void beforeAnswer(std::function<void()> hook) { m_beforeAnswer = std::move(hook); }
    // The texts of the message boxes answered so far.
    QStringList boxTexts() const { return m_texts; }
    // Where each box put its text: "description" (the label under the picture) or "detail".
    QStringList boxKinds() const { return m_kinds; }

    static void type(KsFileDialog *dialog, const QString &text);
    static void click(KsFileDialog *dialog, const char *buttonName);
    // Selects (press) or opens (double click) the listed row of that name.
    static bool pressRow(KsFileDialog *dialog, const QString &name);
    static bool openRow(KsFileDialog *dialog, const QString &name);
    // Waits until the view's listing holds that name.
    static bool waitForRow(KsFileDialog *dialog, const QString &name);
    static QStringList rowNames(KsFileDialog *dialog);

private:
    void pollBoxes();

    QTimer *m_poll = nullptr;
    QList<bool> m_answers;
    QStringList m_texts;
    QStringList m_kinds;
    std::function<void()> m_beforeAnswer;
};
