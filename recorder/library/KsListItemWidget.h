/*
 * Declares the media-list row, made from a list index, a path, a size in bytes and a duration in
 * milliseconds. Owners drive it through setSelected, updateFilePath and onProgressChanged. It
 * reports back through sigRenamed and sigCancelUpload, each carrying the row's index. setList
 * gives the row its list so that it can count the list's selection when an upload ends.
 */
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class KsLineEdit;

// One row of the media list: the file name in a name editor with a rename button, the upload
// progress with a cancel button, the duration and the size.
class KsListItemWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(uint DurationSec READ durationSec)

public:
    KsListItemWidget(
        const QString &index, const QString &path, qint64 sizeBytes, int durationMs, QWidget *parent = nullptr);

    QString fileIndex() const { return m_index; }
    QString filePath() const { return m_path; }
    // Whole seconds, also readable as the DurationSec property.
    uint durationSec() const { return uint(m_durationSec); }
    bool isUploading() const;
    bool isSelected() const { return m_selected; }

    void setSelected(bool selected);
    void updateFilePath(const QString &newPath);
    // Without a list, the row acts as the only selection when an upload ends.
    void setList(QListWidget *list) { m_list = list; }

    // Texts of the size and duration columns.
    static QString sizeText(qint64 bytes);
    static QString durationText(int durationMs);

    KsLineEdit *nameEdit() const { return m_leName; }
    QPushButton *renameButton() const { return m_pbRename; }
    QPushButton *cancelButton() const { return m_pbCancel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *durationLabel() const { return m_lbDuration; }
    QLabel *sizeLabel() const { return m_lbSize; }

signals:
    // newName is the full file name with its suffix, as the editor shows it after an edit.
    void sigRenamed(QString index, QString newName);
    void sigCancelUpload(QString index);

public slots:
    void onRenameClicked();
    void onProgressChanged(int progress);
    void onEditingFinished();

private:
    void initUI(const QString &fileName, const QString &sizeText, const QString &durationText);
    void retranslateUi();
    void showFileName(const QString &path);
    void setEditLook(bool editing);
    void endUploadLook();
    void onCancelClicked();

    KsLineEdit *m_leName = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_pbRename = nullptr;
    QPushButton *m_pbCancel = nullptr;
    QString m_index;
    QString m_path;
    QWidget *m_backWidget = nullptr;
    // Not owned; used only to count the selected items.
    QListWidget *m_list = nullptr;
    bool m_selected = false;
    int m_durationSec = 0;
    QLabel *m_lbDuration = nullptr;
    QLabel *m_lbSize = nullptr;
};
