#pragma once

// Values built into the toolkit. Each can be replaced through config.txt (key in the comment);
// the built-in value is what installations without the key were enciphered or issued with.

// "credentialKey": the AES-128 key of the enciphered "n1" and "n2" (16 lower-case letters).
inline constexpr const char *kBuiltInCredentialKey = "qmvtzrkdhwpelsfa";

// "platformSecret": the signing secret the platform issues for the client id "phpclient" (the
// same client the cloud panel signs for).
inline constexpr const char *kBuiltInPlatformSecret = "5e0c9a71b3d2";
