/*
 * Stands in for the cloud panel in tests: each call to the save dialog records its caption and
 * proposed name and returns the test's saveAnswer. IKsClound::getInstance hands out this single
 * instance.
 */
#include "ProjectCloud.h"

QString ProjectCloud::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
    const QString &filter, const QString &fileName, bool cloudEnabled, bool localEnabled, bool fixedName)
{
    FakeClound::getSaveFileName(parent, caption, dir, filter, fileName, cloudEnabled, localEnabled, fixedName);
    saveCaptions << caption;
    proposedNames << fileName;
    return saveAnswer;
}

ProjectCloud &projectCloud()
{
    static ProjectCloud *cloud = new ProjectCloud; // outlives every action that calls it, up to exit
    return *cloud;
}

IKsClound *IKsClound::getInstance()
{
    return &projectCloud();
}
