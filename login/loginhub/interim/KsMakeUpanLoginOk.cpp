/*
 * Gives the page an object name for lookup, and keeps the settings given to initWidget, recording
 * each call.
 */
#include "KsMakeUpanLoginOk.h"

KsMakeUpanLoginOk::KsMakeUpanLoginOk(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsMakeUpanLoginOk"));
}

void KsMakeUpanLoginOk::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}
