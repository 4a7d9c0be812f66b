/*
 * Gives each face page its object name so tests can find it, and turns each slot call into a text
 * line with some of its arguments, recorded through the base class into its "stubCalls" list.
 */
#include "StubFacePages.h"

StubFacePage::StubFacePage(QWidget *parent)
    : QWidget(parent)
{ }

StubFaceLoginPage::StubFaceLoginPage(QWidget *parent)
    : StubFacePage(parent)
{
    setObjectName(QStringLiteral("StubFaceLoginPage"));
}

void StubFaceLoginPage::slotGoToCommonLogin(QString type, QJsonObject param)
{
    Q_UNUSED(param)
    record(QStringLiteral("slotGoToCommonLogin(%1)").arg(type));
}

void StubFaceLoginPage::slotHttpNetError(bool flag, QString message)
{
    Q_UNUSED(flag)
    record(QStringLiteral("slotHttpNetError(%1)").arg(message));
}

StubFaceRegPage::StubFaceRegPage(QWidget *parent)
    : StubFacePage(parent)
{
    setObjectName(QStringLiteral("StubFaceRegPage"));
}

void StubFaceRegPage::slotFaceRegResultReturn(int code, int result, QString message)
{
    record(QStringLiteral("slotFaceRegResultReturn(%1,%2,%3)").arg(code).arg(result).arg(message));
}
