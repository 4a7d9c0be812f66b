/*
 * resetAndShow answers on a zero-delay timer, so nothing happens until the event loop runs after
 * it returns: an empty answer closes the dialog with result 0, any other emits sglStartUpload with
 * a copy of the answer passed by non-const reference.
 */
#pragma once

#include "IKsUploadShareDialog.h"

#include <QDialog>
#include <QTimer>

// An upload dialog whose user types `answer` as the lesson name (or closes it when empty).
class FakeUploadDialog : public QDialog, public IKsUploadShareDialog
{
    Q_OBJECT

public:
    explicit FakeUploadDialog(QWidget *parent)
        : QDialog(parent)
    { }

    QString answer = QStringLiteral("Lesson 1.2");
    int shown = 0;
    QStringList links;

    QDialog *dialog() override { return this; }
    void resetAndShow() override
    {
        ++shown;
        QTimer::singleShot(0, this, [this] {
            if (answer.isEmpty()) {
                done(0);
                return;
            }
            QString name = answer;
            emit sglStartUpload(name);
        });
    }
    void showShareLink(const QString &previewUrl) override { links << previewUrl; }

signals:
    void sglStartUpload(QString &name);
};
