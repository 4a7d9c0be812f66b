/*
 * Keeps the scale and the ordered call record. Connections are counted by prefixing the normalised
 * signature with the signal code, as in "sigCloseWindow( bool )" becoming "2sigCloseWindow(bool)".
 */
#include "KsInterimPage.h"

#include <QMetaObject>

KsInterimPage::KsInterimPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

int KsInterimPage::receiverCount(const QString &signalSignature) const
{
    const QByteArray signal
        = QByteArray::number(QSIGNAL_CODE) + QMetaObject::normalizedSignature(signalSignature.toLatin1().constData());
    return receivers(signal.constData());
}

void KsInterimPage::record(const QString &call)
{
    m_calls << call;
}
