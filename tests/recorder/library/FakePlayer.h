/*
 * A player window the list gets from the fixture's factory, built around a real KsFileOptWidget so
 * the list can work on the player's button bar. It keeps the index and path of the last playFile,
 * counts stop calls and reports a fixed seven-second duration. Progress is logged in two lists,
 * one per entry point, so a test can tell which path delivered a value. Closing the window emits
 * sigHidden before the base close handling.
 */
#pragma once

#include "IKsFileListPlayer.h"
#include "KsFileOptWidget.h"

#include <QList>
#include <QVBoxLayout>
#include <QWidget>

// A player window that records what the media list asks of it.
class FakePlayer : public QWidget, public IKsFileListPlayer
{
    Q_OBJECT

public:
    FakePlayer()
    {
        auto *layout = new QVBoxLayout(this);
        bar = new KsFileOptWidget(24, this);
        layout->addWidget(bar);
        resize(200, 80);
    }

    KsFileOptWidget *bar = nullptr;
    KsFileListWidget *list = nullptr;
    QString index;
    QString path;
    int stops = 0;
    QList<int> shownProgress; // setUploadProgress
    QList<int> receivedProgress; // onProgressChanged

    QWidget *playerWindow() override { return this; }
    void setIKsModuleFileManager(IKsModuleFileManager *) override { }
    void setFileListWidget(KsFileListWidget *owner) override { list = owner; }
    KsFileOptWidget *getFileOptWidget() override { return bar; }
    void playFile(const QString &i, const QString &p) override
    {
        index = i;
        path = p;
    }
    void stop() override { ++stops; }
    void restoreNormalWindow() override { }
    QString fileIndex() const override { return index; }
    QString filePath() const override { return path; }
    QString durationText() const override { return QStringLiteral("00:00:07"); }
    uint durationSec() const override { return 7; }
    void setUploadProgress(int progress) override { shownProgress << progress; }

public slots:
    void onProgressChanged(int progress) { receivedProgress << progress; }

signals:
    void sigRenamed(QString index, QString newName);
    void sigHidden();

protected:
    void closeEvent(QCloseEvent *event) override
    {
        emit sigHidden();
        QWidget::closeEvent(event);
    }
};
