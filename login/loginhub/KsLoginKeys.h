#pragma once

#include <QString>

// Shared secrets of the login plug-in besides the cloud signing keys (KsCloudKeys). Each is a
// machine-wide setting (system scope, organisation "Pendra", application "LoginKeys") whose
// default is the built-in value. Never log, show or store what these return.
namespace KsLoginKeys {

// The organisation service's application id (16 hex digits, sent as "sessionkey") and secret
// (32 hex digits, only digested); cn selects the pair of the ".cn" environment.
QString orgAppId(bool cn);
QString orgAppSecret(bool cn);

// The 13-letter word of the USB-disk and face token.
QString upanWord();

// The 32-bit mask applied to a drive's serial number.
quint32 serialMask();

} // namespace KsLoginKeys
