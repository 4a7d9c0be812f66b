/*
 * Free helpers for the login pages: the case-swapped Base64 coding of USB-disk tokens, removable
 * USB drives as JSON, a mobile-number check, the Caps Lock state and opening files. The drive,
 * Caps Lock and process work goes to DriveProvider, X11CapsLock and TavoProcess.
 */
#include "KsLoginUtils.h"

#include "DriveProvider.h"
#include "KsLoginKeys.h"
#include "TavoProcess.h"
#include "X11CapsLock.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegExp>
#include <QUrl>

QString swapLetterCase(const QString &text)
{
    QString swapped = text;
    // The loop changes the copy in place through the reference. Digits and symbols such as '+',
    // '/' and '=' are neither upper nor lower case, so they stay.
    for (QChar &c : swapped) {
        if (c.isUpper())
            c = c.toLower();
        else if (c.isLower())
            c = c.toUpper();
    }
    return swapped;
}

void base64SwapCase(QString &text)
{
    // Base64 output is pure ASCII, so reading it as Latin-1 loses nothing before the swap.
    text = swapLetterCase(QString::fromLatin1(text.toUtf8().toBase64()));
}

QString makeUpanToken(const QString &token, const QString &word)
{
    QString encodedToken = token;
    base64SwapCase(encodedToken);
    QString encodedWord = word;
    base64SwapCase(encodedWord);
    // Base64 text always has a length divisible by 4, so the two halves are equal and no character
    // is dropped. A 13-letter word encodes to 20 characters, and its first and last 10 surround
    // the encoded token.
    const int half = encodedWord.size() / 2;
    QString joined = encodedWord.left(half) + encodedToken + encodedWord.right(half);
    // The joined string is encoded once more, so the result lays a third coding over the token.
    base64SwapCase(joined);
    return joined;
}

QJsonArray getRemovableDrives()
{
    const quint32 mask = KsLoginKeys::serialMask();
    QJsonArray drives;
    for (const RemovableVolume &volume : DriveProvider::removableUsbVolumes()) {
        drives.append(QJsonObject {
            { "is_ready", volume.ready },
            { "serialNumber", QString::number(volume.volumeId ^ mask) },
            { "showName", volume.ready ? volume.label : QString() },
            { "name", volume.root },
            { "is_check", true },
        });
    }
    return drives;
}

QString volumeNameOfRoot(const QString &rootPath)
{
    return DriveProvider::labelOfRoot(rootPath);
}

bool isUsbBusDevice(const QString &devicePath)
{
    return DriveProvider::isUsbBusDevice(devicePath);
}

bool isValidMobileNumber(const QString &text)
{
    // The length check rejects wrong sizes before the pattern runs.
    if (text.size() != 11)
        return false;
    // The service's own pattern, bars inside the classes included (a bar passes there: the
    // number is checked again by the service).
    static const QRegExp pattern(QStringLiteral(
        "^(13[0-9]|14[1|4|5|6|7|8]|15[0|1|2|3|5|6|7|8|9]|166|17[0|1|3|5|6|7|8]|18[0-9]|19[8|9])\\d{8}$"));
    // exactMatch requires the whole text to match, not just a part of it.
    return pattern.exactMatch(text);
}

bool isCapsLockOn()
{
    return X11CapsLock::isOn();
}

int openWithShell(const QString &file, const QString &parameters)
{
    const QFileInfo info(file);
    // A missing or unreadable file fails at once with 0, and nothing is started.
    if (!info.exists() || !info.isReadable())
        return 0;
    const QString opener = qEnvironmentVariable("TAVO_OPENER");
    bool started = false;
    // parameters reach only the TAVO_OPENER program; the desktop path opens the file URL alone.
    if (opener.isEmpty()) {
        started = TavoProcess::instance()->openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    } else {
        QStringList args { info.absoluteFilePath() };
        if (!parameters.isEmpty())
            args.append(parameters);
        started = TavoProcess::instance()->startDetached(opener, args);
    }
    return started ? 33 : 0;
}

QString jsonObjectToText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}
