#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Free helpers of the login dialog, its controls and pages.

// The USB-disk and face-login token text of a user token and the shared 13-letter word.
QString makeUpanToken(const QString &token, const QString &word);

// Replaces text by the Base64 of its UTF-8 bytes with the letter case swapped.
void base64SwapCase(QString &text);

// Upper-case letters made lower case and lower-case ones upper case; other characters stay.
QString swapLetterCase(const QString &text);

// Removable USB drives: objects with "is_ready", "serialNumber", "showName", "name", "is_check".
QJsonArray getRemovableDrives();

// Label of the removable drive mounted at rootPath; empty when none.
QString volumeNameOfRoot(const QString &rootPath);

// True when the block device sits on a USB bus.
bool isUsbBusDevice(const QString &devicePath);

// An 11-digit number of a known mobile network prefix.
bool isValidMobileNumber(const QString &text);

// Caps Lock toggled on the keyboard of the display; false without one.
bool isCapsLockOn();

// Opens file with the desktop's program for it, or with the program named by TAVO_OPENER.
// Returns 33 when the file exists, is readable and the opener started, else 0 (the caller treats
// 32 or less as failure).
int openWithShell(const QString &file, const QString &parameters);

// The object as indented JSON text.
QString jsonObjectToText(const QJsonObject &object);
