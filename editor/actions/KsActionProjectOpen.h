#pragma once

#include "IKsActionFactory.h"
#include "KsActionImpl.h"

#include <QList>
#include <QPointer>
#include <QRect>

class KsProgressDlg;
class KsProjectOpen;

// Opens a ".kswk" project file, given by setInfo or chosen in the file dialog, with a progress
// dialog; an autosave file opened this way is a recovery and stays a project without a file.
class KsActionProjectOpen : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionProjectOpen(QObject *parent);
    ~KsActionProjectOpen() override;

    void setInfo(const QString &path);
    void openFile(const QString &path);

signals:
    void sgnlTitleRestore(QString text, QString color, QRect rtTxt, int fontSize, QString fontName);

public slots:
    void onCancelClicked();
    void onLoadDone(QList<IKsActionFactory::SourceLoadInfo> infos);
    void onActionResult(bool ok);

protected slots:
    void onTriggered() override;

private:
    void makeDialogAndReader();
    void adoptLoadedFile();
    void restoreTitleAndSelection();

    QString m_path;
    bool m_pathGiven = false;
    // Parented to the factory's parent widget, which may go before this action does.
    QPointer<KsProgressDlg> m_progress;
    KsProjectOpen *m_reader = nullptr; // child of this action
};
