#pragma once

#include "IKsActionFactory.h"
#include "IKsCompTrack.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

class QAction;

// A temporary home (Documents with the history), data folder ("data_path", autosaves) and
// three generated media files, shared by every test of the program and by the child processes
// it starts (they get the root in TAVO_PROJECT_CHILD_ROOT). Each test starts from a new empty
// project, no history, no autosave file and a fresh cloud panel.
class ProjectTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static IKsActionFactory *f() { return IKsActionFactory::getInstance(); }
    static void trigger(QAction *action);
    static QString root();
    static QString media(const char *name); // a.mp4 (1 s), b.mp4 (2 s), c.mp4 (1 s)
    static QString docs(const QString &name);
    static QString autoSaveDir(); // <data_path>/Data
    static QString autoSaveFile(const QString &name);

    // Imports the files and waits until each is a source of the factory.
    static bool importAll(const QStringList &files);
    static std::shared_ptr<IKsMediafeed> sourceOf(const QString &path);
    // a, a again and b on the timeline, a cross-fade after the first clip and a title; a, b and
    // c imported.
    static void buildProject();
    static KsClipList clips();
    static bool allClipsBound();
    // The project node as the file writes it (indented), from the model or from a file.
    static QByteArray projectNode();
    static QByteArray projectNodeOf(const QString &file);
    static QByteArray readAll(const QString &file);
    static QStringList sourceFilesOf(const QString &file);
    // Runs this test program's child test `name` with TAVO_PROJECT_CHILD=arg; its exit code.
    static int runChild(const QString &name, const QString &arg, int timeoutMs = 120000);
    // The child's argument, or empty in a normal run.
    static QString childArg();
};
