/*
 * Drives the update window's pages and its link to the update service. The constructor takes the
 * link from the factory given to setServiceLinkFactory, or the default link when that is empty,
 * and receives the link's texts through a queued connection. Each show…Frame method selects a
 * page, sets the title picture and close button, and fills texts only once the UI is built. Each
 * then calls showWindow, which does nothing unless the UI is both needed and built. armWait runs
 * one single-shot timer bounded by the kind of wait, and closeWindow stops it before ending the
 * event loop.
 */
#include "KsUpdateMainPage.h"

#include "KsServiceLinkDefault.h"
#include "KsStopDownloadWidget.h"
#include "KsToolTipHelp.h"
#include "KsUpdateData.h"
#include "UpdateWindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

UpdateServiceLinkFactory &linkFactory()
{
    // Function-local statics are built on first use, so a test can set the factory or bounds
    // before any window exists.
    static UpdateServiceLinkFactory factory;
    return factory;
}

KsUpdateMainPage::WaitBounds &waitBounds()
{
    // Shared by every window. armWait reads the bounds on each call, so setWaitBounds also affects
    // windows already built.
    static KsUpdateMainPage::WaitBounds bounds;
    return bounds;
}

} // namespace

KsUpdateMainPage::KsUpdateMainPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_dScale(scale)
{
    // The factory is read only here, so replacing it later affects only windows constructed
    // afterwards.
    m_pIPC = linkFactory() ? linkFactory()() : makeDefaultServiceLink();
    connect(m_pIPC.get(), &UpdateServiceLink::sigRecvInfo, this, &KsUpdateMainPage::slotReceiveIPCMsg,
        Qt::QueuedConnection);
    m_pUpdateData = new KsUpdateData(this);
    m_waitTimer = new QTimer(this);
    // Single-shot, so each arming fires onWaitExpired at most once. Calling start again restarts
    // the countdown with the new bound.
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &KsUpdateMainPage::onWaitExpired);
}

// The stop dialog is a child: it goes with the window.
KsUpdateMainPage::~KsUpdateMainPage() = default;

KsStopDownloadWidget *KsUpdateMainPage::stopDialog() const
{
    return m_stopDialog.data();
}

void KsUpdateMainPage::setServiceLinkFactory(UpdateServiceLinkFactory factory)
{
    linkFactory() = std::move(factory);
}

void KsUpdateMainPage::setWaitBounds(const WaitBounds &bounds)
{
    waitBounds() = bounds;
}

void KsUpdateMainPage::buildReferenceList(const QJsonArray &references)
{
    m_pUpdateData->setDownloadList(KsUpdateData::buildDownloadList(references));
}

void KsUpdateMainPage::setPage(int index)
{
    // Page changes are ignored until the stack exists.
    if (m_stack)
        m_stack->setCurrentIndex(index);
}

void KsUpdateMainPage::setSearchNetFromWide(bool wide)
{
    if (!m_uiBuilt)
        return;
    // Passing true clears the tip and enables close; false shows the ten-second search notice and
    // disables close.
    m_searchTip->setText(wide ? QString() : QObject::tr("ID_SEARCHING_VERSION_10SEC"));
    setCloseEnabled(wide);
}

void KsUpdateMainPage::setProgressValue(int value)
{
    if (!m_uiBuilt)
        return;
    m_percentLabel->setText(QString("%1%").arg(value));
    m_progressBar->setValue(value);
    m_progressBar->update();
}

void KsUpdateMainPage::showProgress(int value)
{
    // A value of 0 or below changes nothing. A value of 2 shows "2%", but the bar is set to 4.
    if (value <= 0 || !m_uiBuilt)
        return;
    m_percentLabel->setText(QString("%1%").arg(value));
    // A sliver of a bar would vanish under the rounded ends.
    m_progressBar->setValue(qMax(value, 4));
    // repaint draws at once, while setProgressValue only schedules a repaint with update.
    m_progressBar->repaint();
}

void KsUpdateMainPage::showSearchVerFrame()
{
    setTitlePicture(false);
    setPage(1);
    if (m_searchMovie)
        m_searchMovie->start();
    showWindow(false);
}

void KsUpdateMainPage::showFindNewFrame()
{
    setTitlePicture(false);
    if (m_uiBuilt) {
        m_newVersionLabel->setText(m_pUpdateData->mainAppValue("version"));
        m_currentVersionLabel->setText(m_pUpdateData->paramValue("curversion"));
    }
    setPage(6);
    showWindow(false);
}

void KsUpdateMainPage::setDownloadPageMargins(int bottom)
{
    if (m_downloadPage && m_downloadPage->layout())
        m_downloadPage->layout()->setContentsMargins(0, px(20), 0, px(bottom));
}

void KsUpdateMainPage::showDowndingFrame(bool main)
{
    setTitlePicture(true);
    // The close button is enabled only while the main package downloads.
    if (main) {
        setCloseEnabled(true);
    } else {
        setCloseEnabled(false);
    }
    if (m_uiBuilt) {
        m_downloadText->setText(
            QObject::tr(main ? "ID_SOFTWARE_DOWNLOADING_NOTICE_MAIN" : "ID_SOFTWARE_DOWNLOADING_NOTICE_REF"));
        setPage(0);
        // The progress value and bar style are reset, and the error row hidden, because an earlier
        // failure may have left the failed style and error row showing.
        setProgressValue(0);
        m_progressBar->setStyleSheet(m_progressStyle);
        m_errorRow->hide();
        setDownloadPageMargins(48);
    }
    showWindow(false);
}

void KsUpdateMainPage::showDownloadFailedFrame(bool checkFailed)
{
    setCloseEnabled(true);
    setTitlePicture(true);
    if (m_uiBuilt) {
        setPage(0);
        // checkFailed selects the package-check message over the plain download-failure message.
        m_errorText->setText(QObject::tr(checkFailed ? "ID_PACKAGE_CHECK_FAIL" : "ID_DOWNLOAD_FAIL"));
        m_progressBar->setStyleSheet(m_progressFailedStyle);
        setDownloadPageMargins(18);
        m_errorRow->show();
    }
    showWindow(false);
}

void KsUpdateMainPage::showInstallingFrame(bool main)
{
    setTitlePicture(true);
    setCloseEnabled(false);
    if (m_uiBuilt) {
        m_installingLabel->setText(QObject::tr(main ? "ID_INSTALLING_SOFT" : "ID_INSTALLING_SOFT_REFER"));
        setPage(2);
        // The installing animation keeps running until the install-failed or install-success frame
        // stops it.
        m_installMovie->start();
    }
    showWindow(false);
}

void KsUpdateMainPage::showInstallFailedFrame()
{
    setTitlePicture(false);
    if (m_installMovie)
        m_installMovie->stop();
    setPage(3);
    showWindow(false);
}

void KsUpdateMainPage::showInstallSucessFrame()
{
    setTitlePicture(false);
    if (m_installMovie)
        m_installMovie->stop();
    setPage(4);
    showWindow(false);
}

void KsUpdateMainPage::showNewestFrame(bool upToDate)
{
    setTitlePicture(false);
    setPage(5);
    if (m_newestTip)
        m_newestTip->setText(QObject::tr(upToDate ? "ID_SOFTWARE_ISNEWEST_TIP" : "ID_SOFTWARE_ISNEWEST_TIP2"));
    showWindow(false);
}

void KsUpdateMainPage::showWindow(bool raise)
{
    qDebug() << "KsUpdateMainPage::showWindow need UI:" << m_bNeedUI;
    // When no UI is needed the window is never shown, but the page still switches, so a later
    // showWindow shows the current state.
    if (!m_bNeedUI || !m_uiBuilt)
        return;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // The screen geometries are collected on every call, so the position reflects the screens as
    // they are now.
    const QPoint topLeft = UpdateWindowPlacement::topLeftFor(screens, m_nShowPos, size());
    if (raise) {
        showMinimized();
        move(topLeft);
        showNormal();
    } else {
        move(topLeft);
        show();
    }
}

void KsUpdateMainPage::slotClickedMin(bool)
{
    showMinimized();
}

void KsUpdateMainPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // The cursor's offset from the window's top-left is kept constant while dragging, so the
        // window follows the cursor without jumping.
        m_dragOffset = event->globalPos() - pos();
        event->accept();
    }
}

void KsUpdateMainPage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bDragging && event->buttons() != Qt::NoButton) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    }
}

void KsUpdateMainPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

void KsUpdateMainPage::closeEvent(QCloseEvent *event)
{
    // Only closeWindow sets m_bClosing. Any other close request goes to slotClickedCloseBtn and is
    // ignored, so the window stays open.
    if (m_bClosing) {
        event->accept();
        return;
    }
    slotClickedCloseBtn();
    event->ignore();
}

void KsUpdateMainPage::armWait(Wait wait)
{
    m_wait = wait;
    const WaitBounds &bounds = waitBounds();
    // Each case returns. Wait::None stops the timer, so onWaitExpired cannot fire after waiting
    // has ended.
    switch (wait) {
    case Wait::None:
        m_waitTimer->stop();
        return;
    case Wait::DirectCheck:
        m_waitTimer->start(bounds.directCheckMs);
        return;
    case Wait::ServiceCheck:
        m_waitTimer->start(bounds.serviceCheckMs);
        return;
    case Wait::Transfer:
        m_waitTimer->start(bounds.transferMs);
        return;
    }
}

void KsUpdateMainPage::closeWindow()
{
    m_bClosing = true;
    // Stopping the wait first keeps onWaitExpired from firing while the window is being torn down.
    armWait(Wait::None);
    KsToolTipHelp::instance()->hideTip();
    // m_bClosing is already true, so closeEvent accepts this close instead of turning it back.
    close();
    // Queued: before the event loop runs, exit() would be lost and the run would never end.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}
