#pragma once

#include <QJsonObject>
#include <QWidget>

class IKsNetWorkManager;

// The update window. Only its entry points exist so far: the pages and the talk with the local
// update service are not built yet, so a command ends the run (exit code 0) once the event loop
// runs, and showUI shows nothing.
class KsUpdateMainPage : public QWidget
{
    Q_OBJECT
public:
    explicit KsUpdateMainPage(double scale, QWidget *parent = nullptr);

    void setNetWorkManager(IKsNetWorkManager *networkManager);
    void setParam(const QJsonObject &command);
    void showUI();

private:
    double m_scale;
    IKsNetWorkManager *m_networkManager = nullptr;
};
