#pragma once

#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

    // The list refuses every new row from now on (as a locked, read-only or full one does), or
    // takes them again.
    void refuseRows(bool refuse)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse_rows");
            db.setDatabaseName(root + "/ZebData.db");
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(refuse ? "create trigger refuse_rows before insert on ZebData "
                                            "begin select raise(fail, 'no room for a row'); end"
                                          : "drop trigger refuse_rows"))
                << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("refuse_rows");
    }

    QTemporaryDir home;
    ScopedEnv homeEnv;
    ScopedEnv configEnv;
    QString root;
};
