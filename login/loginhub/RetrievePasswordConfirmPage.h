#pragma once

#include "KsCapsLockNotice.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsLineEdit;
class QBoxLayout;
class QLabel;

// Page 4 of the login dialog, the second step of a forgotten password: the new password typed
// twice. The dialog sends it with the number and code it kept from page 3.
class RetrievePasswordConfirmPage : public QWidget
{
    Q_OBJECT
public:
    RetrievePasswordConfirmPage(double scale, QWidget *parent = nullptr);
    ~RetrievePasswordConfirmPage() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    // Hiding also hides the Caps Lock bubble.
    void setPageVisible(bool visible);
    // Both entries cleared; the error text stays.
    void resetPage();

signals:
    void sigDoResetPwd(QString newpassword);
    void sigGoToNoGeneralTips(QString message, QString type);
    void sigGoToLoginPage();

public slots:
    void slotResetPwd(int result, QString message);
    void slotHttpNetError(bool ok, QString message);
    void sltPosChanged(int dx, int dy);

    void sltLinePwdTextChanged(QString text);
    void sltLinePwdConfirmTextChanged(QString text);
    void slotClickedFinishButton(bool checked = false);
    void slotClickedLoginNow(bool checked = false);
    void slotCapsLockState(bool state);
    void sltSetToastPos(QString type);

private:
    QString setting(const char *key) const;
    KsLineEdit *createEdit(const QString &hint, const QString &name, QWidget *parent);
    void buildBody();
    void addInputRows(QBoxLayout *body);
    void addButtonRows(QBoxLayout *body);
    bool checkInputValid();
    void setError(const QString &text);

    double m_scale;
    QPointer<QWidget> m_dialog;
    QVariantMap m_settings;
    KsLineEdit *m_passwordEdit = nullptr;
    KsLineEdit *m_confirmEdit = nullptr;
    QWidget *m_passwordRow = nullptr;
    QWidget *m_confirmRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    KsCapsLockNotice m_capsLockNotice;
};
