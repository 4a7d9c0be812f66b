// The scan-login code of the store: a fresh code, the text the phone application reads and
// its QR picture in "userInfoDir".
#include "KsAppProperty.h"
#include "KsCommonUtils.h"
#include "KsUserledger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// The suite's evaluation programs are scanned with another action of the phone application.
QString actionTypeFor(const QString &appName)
{
    const bool evaluation = appName == QLatin1String("Gradeon") || appName == QLatin1String("Ostrelle")
        || appName == QLatin1String("Pavinder");
    return evaluation ? QStringLiteral("4") : QStringLiteral("5");
}

bool isLoginCodePicture(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("loginCode_")) && fileName.endsWith(QLatin1String(".png"));
}

} // namespace

void KsUserledger::sltGeneratorLoginCode()
{
    const QString oylaHost = appProperty("cloudOylaHost");
    const QString cloudHost = appProperty("cloudHost");
    const QString codeUrl = appProperty("logincodeUrl");
    const QString seconds = QString::number(QDateTime::currentSecsSinceEpoch());

    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('-') + seconds;
    const QString actionType = actionTypeFor(m_appName);
    const QString target = QString::fromLatin1(
        (cloudHost + codeUrl + QStringLiteral("&appname=") + QCoreApplication::applicationName()).toUtf8().toBase64());
    const QString text = oylaHost + QStringLiteral("v1/web/redirect?code=") + code + QStringLiteral("&actionType=")
        + actionType + QStringLiteral("&target=") + target;

    const QString folder = appProperty("userInfoDir") + QLatin1Char('/');
    removeOldLoginCodePictures(folder);
    const QString address = KsCommonUtils::makeLoginCodePicture(
        text, QStringLiteral("loginCode_") + seconds + QStringLiteral(".png"), folder);
    emit sglSendLoginCode(code, actionType, address);
}

// Only the store's own pictures go: the names are matched, never the folder's path, so a
// folder whose path happens to hold the prefix keeps its other pictures.
void KsUserledger::removeOldLoginCodePictures(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (isLoginCodePicture(entry.fileName()))
            QFile::remove(entry.filePath());
    }
}
