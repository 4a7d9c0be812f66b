#pragma once

#include "KsWindowDrag.h"

#include <QVariantMap>
#include <QWidget>

class KsLineEdit;
class QBoxLayout;
class QLabel;
class QPushButton;

// The window in which a user whose organisation account is not yet linked to a cloud account
// links the two with the phone number and password of a cloud account. A frameless translucent
// top-level window of its own, dragged by its surface; the login dialog reuses it for every
// binding, so typed texts stay until the close button empties them.
class KsOrganizationBindPage : public QWidget
{
    Q_OBJECT
public:
    KsOrganizationBindPage(double scale, QWidget *parent = nullptr);
    ~KsOrganizationBindPage() override;

    void initWidget(const QMap<QString, QVariant> &settings);
    void setBindInfo(const QString &ulogintype, const QString &uopenid);

signals:
    void giveUpBind();
    void sigGotoOrganizationBindByUserName(QString userName, QString passsword, QString ulogintype, QString uopenid);
    void sigGoToRegisterPage();
    void sigGoToDownloadAppCodePage();

private slots:
    void slotCloseUI();
    void slotBind();
    void slotLoginResult(bool flag, QString message);
    void slotClickedBottomOperator(bool flag = false);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString setting(const char *key) const;
    QWidget *createHeader();
    QWidget *createBody();
    void addInputs(QBoxLayout *body, QWidget *parent);
    void addButtons(QBoxLayout *body, QWidget *parent);

    double m_scale;
    int m_width;
    int m_height;
    QVariantMap m_settings;
    QString m_ulogintype;
    QString m_uopenid;
    KsLineEdit *m_phoneEdit = nullptr;
    KsLineEdit *m_passwordEdit = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_bindButton = nullptr;
    KsWindowDrag m_drag;
};
