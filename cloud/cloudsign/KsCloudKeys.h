#pragma once

#include <QString>

// The keys the cloud clients sign with. They are shared secrets of the cloud service: each is a
// machine-wide setting (system scope, organisation "Pendra", application "CloudKeys") whose
// default is the built-in value, so an installation can change them without a new build.
// Never log, show or store what these return.
namespace KsCloudKeys {

// "sessionkey" = "pcclient" signatures: 12 lower-case letters and digits.
QString commonKey();

// "sessionkey" = "phpclient" signatures: 12 lower-case hex digits.
QString phpClientKey();

// Sister-brand "authcode" key (16 characters) and "auth" secret (17 characters).
QString oylaKey();
QString oylaSecret();

} // namespace KsCloudKeys
