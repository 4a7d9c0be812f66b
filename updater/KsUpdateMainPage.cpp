#include "KsUpdateMainPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

KsUpdateMainPage::KsUpdateMainPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void KsUpdateMainPage::setNetWorkManager(IKsNetWorkManager *networkManager)
{
    m_networkManager = networkManager;
}

void KsUpdateMainPage::setParam(const QJsonObject &command)
{
    Q_UNUSED(command)
    qDebug() << "KsUpdateMainPage::setParam: no update pages in this build, ending";
    // Queued: the run ends from inside the event loop, with its normal return value.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void KsUpdateMainPage::showUI() { }
