#pragma once

#include "FakeCloudServer.h"
#include "FakeLessonDrive.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class ScopedEnv;

// The process's one cloud panel (IKsClound::getInstance) over the fake cloud keeping uploads:
// private home, XDG and runtime folders; a work folder with "version.ini" naming the cloud, the
// request plug-in and the test store, whose login answers for the user "10001" ("Li Lei").
// The panel stays the process's; the cloud goes with this object, after every request.
class PanelOverFakeCloud
{
public:
    PanelOverFakeCloud();
    ~PanelOverFakeCloud();
    PanelOverFakeCloud(const PanelOverFakeCloud &) = delete;
    PanelOverFakeCloud &operator=(const PanelOverFakeCloud &) = delete;

    // Starts the cloud, then the panel; false, with the test's failure, when either cannot start.
    bool start();

    fakecloud::FakeCloudServer &cloud() { return *m_cloud; }
    fakecloud::FakeLessonDrive &drive() { return *m_drive; }
    // The drive's routes again, over the same store (after a test replaced one of them).
    void reinstallDrive();
    std::vector<fakecloud::RecordedRequest> requestsTo(const std::string &path) const;
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home, m_runtime, m_work, m_store, m_systemScope;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::shared_ptr<fakecloud::FakeLessonDrive> m_drive;
};
