/*
 * Builds the interface id and the endpoint's socket path, and converts strings between
 * std::wstring and the UTF-16 wire form through QString in both directions.
 */
#include "UsbSharedWire.h"

#include "NamedObjects.h"

#include <QFile>
#include <QString>

RpcInterfaceId UsbSharedWire::interfaceId()
{
    RpcInterfaceId id;
    id.uuid = { 0x84, 0x47, 0x09, 0x4a, 0x84, 0xc3, 0x43, 0xc8, 0x9a, 0x13, 0x75, 0x88, 0xf7, 0xe3, 0x00, 0xa6 };
    id.major = 1;
    id.minor = 0;
    return id;
}

std::string UsbSharedWire::socketPath()
{
    // The path from NamedObjects is turned into file-system bytes by QFile::encodeName.
    return QFile::encodeName(NamedObjects::pathOf(QString::fromLatin1(kEndpoint))).toStdString();
}

std::u16string UsbSharedWire::toWire(const std::wstring &s)
{
    const QString text = QString::fromStdWString(s);
    // QString stores UTF-16 code units, so its buffer is copied as char16_t, and size counts code
    // units rather than characters.
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

std::wstring UsbSharedWire::fromWire(const std::u16string &s)
{
    return QString::fromUtf16(s.data(), int(s.size())).toStdWString();
}
