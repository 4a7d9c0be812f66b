/*
 * Remembers which subject's grades were last requested and guards the grade box against stale or
 * repeated answers. fillSubjects loads the subject box without emitting change signals. apply
 * accepts an answer only when it belongs to the shown subject and differs from the list already in
 * the box.
 */
#include "KsGradeChoice.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariantMap>

bool KsGradeChoice::shouldAsk(const QString &subjectId)
{
    // Only a repeat of the last subject is refused. For example, asking for A, A, B, A gives true,
    // false, true, true.
    if (subjectId.isEmpty() || subjectId == m_asked)
        return false;
    m_asked = subjectId;
    return true;
}

bool KsGradeChoice::apply(
    QComboBox *box, const QVariantList &grades, const QString &selectedSubjectId, const QString &preferred) const
{
    if (!box)
        return false;
    QStringList names;
    QString answeredFor;
    for (const QVariant &grade : grades) {
        const QVariantMap entry = grade.toMap();
        names << entry.value(QStringLiteral("techName")).toString();
        // The first non-empty subjectId in the list names the subject that the answer belongs to.
        if (answeredFor.isEmpty())
            answeredFor = entry.value(QStringLiteral("subjectId")).toString();
    }
    // A late answer to an earlier subject.
    if (!answeredFor.isEmpty() && !selectedSubjectId.isEmpty() && answeredFor != selectedSubjectId)
        return false;
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    // An unchanged list leaves both the box and the user's current choice untouched. An empty
    // answer to a non-empty box clears it.
    if (!shown.isEmpty() && shown == names)
        return false;
    box->clear();
    box->addItems(names);
    if (!preferred.isEmpty())
        box->setCurrentText(preferred);
    return true;
}

void KsGradeChoice::fillSubjects(QComboBox *box, const QVariantList &subjects, const QString &preferred)
{
    // The blocker lifts at the end of scope, so no currentIndexChanged reaches the form during the
    // clear and refill.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const QVariant &subject : subjects)
        box->addItem(subject.toMap().value(QStringLiteral("techName")).toString());
    if (!preferred.isEmpty())
        box->setCurrentText(preferred);
}
