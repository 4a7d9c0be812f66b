/*
 * Forwards an all-versions check result to the update interface's version check, and does nothing
 * when no interface was given.
 */
#include "softWareUpdateTest.h"

#include "IKsSoftWareUpdate.h"

softWareUpdateTest::softWareUpdateTest(IKsSoftWareUpdate *update, QObject *parent)
    : QObject(parent)
    , m_update(update)
{ }

void softWareUpdateTest::slotAllVersionCheckResult(QJsonObject result)
{
    // The result object is passed on unchanged.
    if (m_update)
        m_update->sltCheckSoftwareVersion(QJsonObject(result));
}
