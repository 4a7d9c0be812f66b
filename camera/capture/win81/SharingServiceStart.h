#pragma once

#include <QString>

// Brings the camera-sharing service up when it is not running: the launcher KamvistaShell from
// the camera-sharing package's folder starts it, and the service counts as up once its socket
// answers.
namespace SharingServiceStart {

// True when the service answered at once or came up after the launcher.
bool ensureSharingService();
// True when something listens on the service's socket.
bool serviceAnswers();
// "InstallLocation" of the user's "Tavoworks"/"Kamvista" settings; when absent, the folder of
// this back end, where the launcher is installed with it.
QString installLocation();
QString backEndFolder();

// The launcher's program in folder, when it is an executable file; else empty.
QString launcherIn(const QString &folder);

constexpr int kPollMs = 100;
constexpr int kStartWaitMs = 5000;

} // namespace SharingServiceStart
