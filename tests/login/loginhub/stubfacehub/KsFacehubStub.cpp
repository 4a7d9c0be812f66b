/*
 * Test double for the face plug-in that records each call's name in m_calls and hands out pages
 * made on demand. A login page and a registration page are each built on the first create call,
 * sized from the settings and reused afterwards, with a "handedOut" count bumped every time.
 * setSignal wires a page to a receiver from fixed signal-slot tables, but only once that page
 * exists, so creation must come first. closeFaceLoginPage unwires both pages, schedules their
 * deletion and forgets them, so the next create builds fresh ones.
 */
#include "KsFacehubStub.h"

#include "StubFacePages.h"

namespace {

const char *const pageStyle = "QWidget{background-color:#ffffff;border-radius:5px;}";

struct Link
{
    // True means the page emits and the receiver's slot runs; false means the receiver emits into
    // the page's slot.
    bool fromPage;
    const char *signal;
    const char *method;
};

// The same table serves both directions: connect false removes exactly the pairs that connect true
// made, and any name Qt cannot match is reported only at run time.
void wire(QObject *page, QObject *receiver, std::initializer_list<Link> links, bool connect)
{
    for (const Link &link : links) {
        QObject *sender = link.fromPage ? page : receiver;
        QObject *target = link.fromPage ? receiver : page;
        if (connect)
            QObject::connect(sender, link.signal, target, link.method);
        else
            QObject::disconnect(sender, link.signal, target, link.method);
    }
}

void sizePage(QWidget *page, const QMap<QString, QVariant> &settings)
{
    // A missing scalefactor reads as 0 and gives a 0x0 page; 1.25 gives 625 by 590.
    const double scale = settings.value(QStringLiteral("scalefactor")).toDouble();
    page->setFixedSize(int(500 * scale), int(472 * scale));
    page->setStyleSheet(QLatin1String(pageStyle));
}

} // namespace

QObject *KsFacehubStub::getObject()
{
    return this;
}

bool KsFacehubStub::isBrenuCameraDeviceWork()
{
    m_calls << QStringLiteral("isBrenuCameraDeviceWork");
    return m_cameraWorks;
}

QWidget *KsFacehubStub::createFaceLoginPage(QMap<QString, QVariant> &settings, QWidget *parent)
{
    m_calls << QStringLiteral("createFaceLoginPage");
    // Only the first call builds the page, so later settings and parent are ignored.
    if (!m_loginPage) {
        m_loginPage = new StubFaceLoginPage(parent);
        sizePage(m_loginPage, settings);
    }
    // Touches the page, as the real plug-in does when it hands the page out again.
    m_loginPage->setProperty("handedOut", m_loginPage->property("handedOut").toInt() + 1);
    return m_loginPage;
}

QWidget *KsFacehubStub::createFaceRegPage(QMap<QString, QVariant> &settings, QWidget *parent)
{
    m_calls << QStringLiteral("createFaceRegPage");
    if (!m_regPage) {
        m_regPage = new StubFaceRegPage(parent);
        sizePage(m_regPage, settings);
    }
    m_regPage->setProperty("handedOut", m_regPage->property("handedOut").toInt() + 1);
    return m_regPage;
}

void KsFacehubStub::setSignal(QString which, QObject *receiver, bool connect)
{
    // Logged as, for example, "setSignal(faceLogin,true)".
    m_calls << QStringLiteral("setSignal(%1,%2)").arg(which, connect ? "true" : "false");
    // An unknown name, or a page not yet created, is only logged.
    if (which == QLatin1String("faceLogin") && m_loginPage)
        wireLoginPage(receiver, connect);
    else if (which == QLatin1String("faceReg") && m_regPage)
        wireRegPage(receiver, connect);
}

void KsFacehubStub::wireLoginPage(QObject *receiver, bool connect)
{
    wire(m_loginPage, receiver,
        {
            { true, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { true, SIGNAL(sigGotoRegFacePage()), SLOT(sltGotoRegFacePage()) },
            { true, SIGNAL(sigAutoFaceLogin(QString)), SLOT(sltAutoFaceLoginProcess(QString)) },
            { true, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
            { true, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
            { false, SIGNAL(siggoToCommonLogin(QString, QJsonObject)),
                SLOT(slotGoToCommonLogin(QString, QJsonObject)) },
            { false, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
        },
        connect);
}

void KsFacehubStub::wireRegPage(QObject *receiver, bool connect)
{
    wire(m_regPage, receiver,
        {
            { true, SIGNAL(sigGoToLoginPage()), SLOT(slotGoToLoginPage()) },
            { true, SIGNAL(sigGoToNoGeneralTips(QString, QString)), SLOT(slotGoToNoGeneralTips(QString, QString)) },
            { true, SIGNAL(sigPollingFaceRegResulut(QString, QString)),
                SLOT(slotPollingFaceRegResulut(QString, QString)) },
            { true, SIGNAL(sigGoToFaceLogin()), SLOT(sltGoToFaceLogin()) },
            { false, SIGNAL(sglFaceRegResultReturn(int, int, QString)),
                SLOT(slotFaceRegResultReturn(int, int, QString)) },
        },
        connect);
}

void KsFacehubStub::startCaptureImage()
{
    m_calls << QStringLiteral("startCaptureImage");
    // The camera counts as open only once a login page exists.
    if (m_loginPage)
        m_cameraOpen = true;
}

void KsFacehubStub::genFaceRegCode()
{
    m_calls << QStringLiteral("genFaceRegCode");
}

void KsFacehubStub::closeCamera()
{
    m_calls << QStringLiteral("closeCamera");
    m_cameraOpen = false;
}

void KsFacehubStub::closeFaceLoginPage(QObject *receiver)
{
    m_calls << QStringLiteral("closeFaceLoginPage");
    // Unwired while the pages still exist, before they are scheduled for deletion.
    setSignal(QStringLiteral("faceLogin"), receiver, false);
    setSignal(QStringLiteral("faceReg"), receiver, false);
    if (m_loginPage)
        m_loginPage->deleteLater();
    if (m_regPage)
        m_regPage->deleteLater();
    // Cleared at once even though deletion waits for the event loop, so the next create makes new
    // pages.
    m_loginPage = nullptr;
    m_regPage = nullptr;
}
