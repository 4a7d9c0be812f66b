/*
 * Declares the row widget. Its two slots are named for the buttons m_pbCancel and m_pbRetry so
 * connectSlotsByName can find them, and its signals hand back m_index unchanged.
 */
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// One upload in the upload list: name, progress and cancel; a failed upload offers a retry.
class KsUploadListWidgetItem : public QWidget
{
    Q_OBJECT
public:
    KsUploadListWidgetItem(const QString &index, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setProgress(int value, int max);
    void setError(bool failed);
    bool isFailed() const { return m_failed; }
    int progress() const;

public slots:
    void on_m_pbCancel_clicked();
    void on_m_pbRetry_clicked();

signals:
    void sgnlCancel(QString index);
    void sgnlRetry(QString index);

private:
    int scaled(int n) const;
    void buildChildren();
    void buildLayout();

    // The key the upload list files this row under.
    QString m_index;
    double m_scale = 1.0;
    // Set only by setError and read by isFailed.
    bool m_failed = false;
    QLabel *m_name = nullptr;
    QPushButton *m_retry = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_cancel = nullptr;
};
