/*
 * Declares the stub face pages: a base widget that keeps the log of received calls, exposed as the
 * "stubCalls" property, and login and registration pages whose signal and slot signatures are the
 * ones KsFacehubStub wires by name. With string-based wiring, each signature here must match its
 * table entry exactly, or that connection fails at run time.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// A face page that records the calls its slots received, readable as "stubCalls".
class StubFacePage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList stubCalls READ stubCalls)

public:
    explicit StubFacePage(QWidget *parent);
    QStringList stubCalls() const { return m_calls; }

protected:
    void record(const QString &call) { m_calls << call; }

private:
    QStringList m_calls;
};

class StubFaceLoginPage : public StubFacePage
{
    Q_OBJECT

public:
    explicit StubFaceLoginPage(QWidget *parent);

signals:
    void sigGoToLoginPage();
    void sigGotoRegFacePage();
    void sigAutoFaceLogin(QString);
    void sigGoToNoGeneralTips(QString, QString);
    void sigCloseWindow(bool);

public slots:
    void slotGoToCommonLogin(QString type, QJsonObject param);
    void slotHttpNetError(bool flag, QString message);
};

class StubFaceRegPage : public StubFacePage
{
    Q_OBJECT

public:
    explicit StubFaceRegPage(QWidget *parent);

signals:
    void sigGoToLoginPage();
    void sigGoToNoGeneralTips(QString, QString);
    void sigPollingFaceRegResulut(QString, QString);
    void sigGoToFaceLogin();

public slots:
    void slotFaceRegResultReturn(int code, int result, QString message);
};
