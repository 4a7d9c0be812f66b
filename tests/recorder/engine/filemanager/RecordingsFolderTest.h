#pragma once

#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A private home with its recordings folder, and files written into it by relative path.
class RecordingsFolderTest : public ::testing::Test
{
protected:
    RecordingsFolderTest()
        : homeEnv("HOME", home.path().toUtf8())
        , configEnv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8())
        , root(TavoPaths::recordingsDir())
    {
        QDir().mkpath(root);
    }

    QString writeFile(const QString &relative, const QByteArray &content)
    {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir home;
    ScopedEnv homeEnv;
    ScopedEnv configEnv;
    QString root;
};
