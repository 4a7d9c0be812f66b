/*
 * Declares the bottom strip of the file dialog: the file-name field with OK and the file-type box
 * with Cancel. The owner sets the type list, the name and the completer model, and hears OK,
 * Cancel and filter changes through the three signals.
 */
#pragma once

#include <QWidget>

class QAbstractItemModel;
class QCompleter;
class QPushButton;
class KsComboBox;
class KsFilterLineEdit;

// The two-row strip at the bottom of the file dialog: file name with OK, file type with Cancel.
class KsFileDialogFilter : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogFilter(QWidget *parent, double scale);

    void setFilters(const QString &filters);
    void setOkText(const QString &text);
    void setFileName(const QString &text);
    QString fileName() const;
    void clearFileName();
    bool isFileNameEnabled() const;
    void setFileNameEnabled(bool on);
    void focusFileName();
    void setCompleterModel(QAbstractItemModel *model);

signals:
    void sgl_ChangeFilter(QString filter);
    void sgl_Ok();
    void sgl_Cancle();

private slots:
    void sltChangeFilter(int index);
    void slotFileNameTextChanged(const QString &text);
    void slotMousePressed();

private:
    void buildLayout();
    void applyStyle();
    void setOkGreen(bool green);

    // The factor every size and font in the strip is multiplied by; it is fixed at construction.
    double m_scale;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    KsFilterLineEdit *m_fileNameEdit = nullptr;
    KsComboBox *m_typeBox = nullptr;
    QCompleter *m_completer = nullptr;
    // Set once a press has selected the whole name, and cleared by any change of the text.
    bool m_clickFlag = false;
};
