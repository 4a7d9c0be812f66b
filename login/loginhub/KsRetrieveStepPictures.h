#pragma once

#include <QString>

class QBoxLayout;

// The two-step strip at the top of the password pages: the pictures of each style and the rows
// that show them with their captions.
namespace KsRetrieveStepPictures {

// Step one while it is the current step (page 3).
QString currentStepOne(const QString &styleId, const QString &customPicture);
// Step two before it is reached (page 3).
QString stepTwoToCome();
// Step one once done (page 4).
QString finishedStepOne(const QString &styleId, const QString &customPicture);
// Step two while it is the current step (page 4).
QString currentStepTwo(const QString &styleId, const QString &customPicture);

// The picture row and the caption row, added to the page's body.
void addRows(QBoxLayout *body, double scale, const QString &stepOne, const QString &stepTwo);

} // namespace KsRetrieveStepPictures
