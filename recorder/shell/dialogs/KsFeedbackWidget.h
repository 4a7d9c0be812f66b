#pragma once

#include "KsMovableDlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The modal feedback dialog: up to 300 characters of comment and an optional contact
// (mobile number or e-mail, up to 60 characters), handed to the cloud panel on Submit.
class KsFeedbackWidget : public KsMovableDlg
{
    Q_OBJECT

public:
    explicit KsFeedbackWidget(QWidget *parent = nullptr);
    ~KsFeedbackWidget() override;

    // Empty, an eleven-digit mobile number starting with 1, or an e-mail address.
    static bool isValidContact(const QString &contact);

private slots:
    void on_m_pbClose_clicked();
    void on_m_teText_textChanged();
    void on_m_leContactInfo_textChanged(const QString &txt);
    void on_m_pbSubmit_clicked();

private:
    void buildUi(double s);
    void applyStyle(double s);
    void showCountError();
    void showNotice(const QString &text);

    QLabel *m_lbTitle = nullptr;
    QPushButton *m_pbClose = nullptr;
    QTextEdit *m_teText = nullptr;
    QLabel *m_lbCount = nullptr;
    QLineEdit *m_leContactInfo = nullptr;
    QPushButton *m_pbSubmit = nullptr;
};
