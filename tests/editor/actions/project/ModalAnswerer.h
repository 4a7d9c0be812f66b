#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the modal tip dialogs as they come: a question (KsTipDialog) with the next code of
// answers (1 when none is left), a notice (KsTipOnlyDialog) with its button. Each dialog seen
// leaves one line: its class, its label texts (a question's without the line breaks it added) and
// its shown buttons' texts, joined by '|'. Progress dialogs are left
// alone, unless cancelProgress is set.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(QList<int> answers = {});

    QList<int> answers;
    QStringList seen;
    bool cancelProgress = false;

    // When set, the first question is grabbed into this file before it is answered.
    QString screenshot;

    bool sawText(const QString &text) const;

private:
    void poll();

    QTimer m_timer;
};
