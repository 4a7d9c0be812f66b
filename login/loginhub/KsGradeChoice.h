#pragma once

#include <QString>
#include <QVariantList>

class QComboBox;

// The grade box of a profile form and the requests that fill it: one request per subject
// change, and no answer may overwrite what the user chose. An answer for a subject that is no
// longer selected, or one repeating the list already shown, leaves the box as it is.
class KsGradeChoice
{
public:
    // True when grades for subjectId are to be asked for now: a subject not asked for last.
    bool shouldAsk(const QString &subjectId);
    // Shows an answer in box, choosing preferred when it is there. selectedSubjectId is the
    // subject the form shows now. False when the answer was left aside.
    bool apply(
        QComboBox *box, const QVariantList &grades, const QString &selectedSubjectId, const QString &preferred) const;
    // Fills box with the subjects' names without a change signal, so that the grades are asked
    // for once, for the subject shown at the end; a second list replaces the first. preferred
    // is chosen when it is there.
    static void fillSubjects(QComboBox *box, const QVariantList &subjects, const QString &preferred);

private:
    QString m_asked;
};
