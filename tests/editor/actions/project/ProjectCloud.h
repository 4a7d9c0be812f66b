#pragma once

#include "FakeClound.h"

// The test panel whose save dialog answers what the test sets and remembers what it was shown.
class ProjectCloud : public FakeClound
{
    Q_OBJECT
public:
    QString saveAnswer;
    QStringList saveCaptions;
    QStringList proposedNames;

    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
        const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName) override;
};

ProjectCloud &projectCloud();
