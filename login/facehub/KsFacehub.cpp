/*
 * Implements the face plug-in. It builds the face login and registration pages on demand, both
 * sharing one KsFaceLoginUtils, and wires their named signals and slots to a host receiver. Camera
 * and registration commands go to whichever page exists. Pages are held by QPointer, so each call
 * checks they are still alive. setSignal only wires a page that already exists, so pages must be
 * created before wiring. closeFaceLoginPage unwires both pages, schedules their deletion and
 * clears the pointers, so the next create call builds fresh pages.
 */
#include "KsFacehub.h"

#include "KsFaceLoginPage.h"
#include "KsFaceLoginUtils.h"
#include "KsFaceRegPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QTranslator>

#include <initializer_list>

// The texts live in the core library; a program that links the core rather than loading the
// plug-in needs the resource registered by name.
static void initFacehubTranslations()
{
    // Q_INIT_RESOURCE has to be called outside any namespace, which is why this helper sits above
    // the anonymous namespace.
    Q_INIT_RESOURCE(facehub_translations);
}

namespace {

const char *const pageStyle = "QWidget{background-color:#ffffff;border-radius:5px;}";

// One connection to make or break. When fromPage is true the page sends to the receiver; when
// false the receiver sends to the page.
struct Link
{
    bool fromPage;
    const char *signal;
    const char *method;
};

// The dialog's slot and signal names are the contract, letter for letter; a missing one fails
// alone (Qt says which) and the rest are still made.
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

// Fixes the page at 500 by 512 design pixels times the scale: at 1.5 that is 750 by 768. A missing
// or non-numeric scale gives 0 by 0.
template <typename Page> Page *makePage(QMap<QString, QVariant> &settings, KsFaceLoginUtils *utils, QWidget *parent)
{
    // The caller's map gains "scalefactor" (empty) when it lacks it.
    const double scale = settings[QStringLiteral("scalefactor")].toDouble();
    auto *page = new Page(settings, utils, parent);
    page->setFixedSize(int(500 * scale), int(512 * scale));
    page->setStyleSheet(QLatin1String(pageStyle));
    page->initWidget(QJsonObject());
    return page;
}

} // namespace

KsFacehub::KsFacehub()
    : m_utils(new KsFaceLoginUtils(this))
{
    installTexts();
}

KsFacehub::KsFacehub(std::shared_ptr<TCapture> capture)
    : m_utils(new KsFaceLoginUtils(std::move(capture), this))
{
    installTexts();
}

// The pages' texts come from the host's translations. A host that has none for them (the
// face keys untranslated) gets the plug-in's own, so no key shows as it is; a host translator
// installed later still takes precedence.
void KsFacehub::installTexts()
{
    // A probe key: if some installed translator already changes it, the host's texts are used and
    // nothing is installed here.
    if (QCoreApplication::translate("QObject", "ID_FACE_STYLE") != QLatin1String("ID_FACE_STYLE"))
        return;
    initFacehubTranslations();
    // The translator is a child of the hub and is freed with it. If loading fails it is kept but
    // never installed.
    auto *texts = new QTranslator(this);
    if (texts->load(QStringLiteral(":/facehub/facehub_zh_CN.qm")))
        QCoreApplication::installTranslator(texts);
    else
        qWarning() << "KsFacehub::installTexts"
                   << "no :/facehub/facehub_zh_CN.qm; the pages show their keys";
}

QObject *KsFacehub::getObject()
{
    return this;
}

bool KsFacehub::isBrenuCameraDeviceWork()
{
    // False when there is no utils object as well as when no supported camera is found.
    return m_utils && m_utils->hasSupportedCamera();
}

QWidget *KsFacehub::createFaceLoginPage(QMap<QString, QVariant> &settings, QWidget *parent)
{
    // Made once. Later calls return the same page, ignoring new settings or parent, until
    // closeFaceLoginPage clears it or its parent frees it.
    if (!m_loginPage)
        m_loginPage = makePage<KsFaceLoginPage>(settings, m_utils, parent);
    return m_loginPage;
}

QWidget *KsFacehub::createFaceRegPage(QMap<QString, QVariant> &settings, QWidget *parent)
{
    if (!m_regPage)
        m_regPage = makePage<KsFaceRegPage>(settings, m_utils, parent);
    return m_regPage;
}

void KsFacehub::setSignal(QString which, QObject *receiver, bool connect)
{
    // An unknown name, or a page not made yet, does nothing. A wiring request made before creation
    // is dropped, not remembered.
    if (which == QLatin1String("faceLogin") && m_loginPage)
        wireLoginPage(receiver, connect);
    else if (which == QLatin1String("faceReg") && m_regPage)
        wireRegPage(receiver, connect);
}

void KsFacehub::wireLoginPage(QObject *receiver, bool connect)
{
    // Disconnecting passes the same list, so each of the seven links made here is undone one by
    // one.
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

void KsFacehub::wireRegPage(QObject *receiver, bool connect)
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

// Ignored until the login page exists.
void KsFacehub::startCaptureImage()
{
    if (m_loginPage)
        m_loginPage->startCapture();
}

void KsFacehub::genFaceRegCode()
{
    if (m_regPage)
        m_regPage->genFaceRegCode();
}

void KsFacehub::closeCamera()
{
    // Asks the utils to close only a camera it reports as open.
    if (m_utils && m_utils->isCameraOpened())
        m_utils->closeCamera();
}

void KsFacehub::closeFaceLoginPage(QObject *receiver)
{
    // Unwired first, so signals the page emits before its deferred deletion no longer reach the
    // receiver.
    setSignal(QStringLiteral("faceLogin"), receiver, false);
    setSignal(QStringLiteral("faceReg"), receiver, false);
    if (m_loginPage)
        m_loginPage->deleteLater();
    if (m_regPage)
        m_regPage->deleteLater();
    // Cleared at once instead of waiting for the QPointers to go null on deletion, so a create
    // call right after builds new pages rather than returning ones about to be freed.
    m_loginPage = nullptr;
    m_regPage = nullptr;
}
