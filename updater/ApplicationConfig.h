#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class IKsNetWorkManager;
class IKsScenarioApplication;
class KsScenarioSingleApp;
class QTranslator;
class UpdateServiceControl;

// The updater's start-up configuration: reads the command line and the application's version
// file, publishes the application properties, decides the update type and gets the local update
// service ready.
class ApplicationConfig : public QObject
{
    Q_OBJECT
public:
    ApplicationConfig(KsScenarioSingleApp *app, const QString &argument, QObject *parent = nullptr);
    ~ApplicationConfig() override;

    bool checkNewUpdateExit() const;
    IKsNetWorkManager *getNetWorkManager() const { return m_networkManager; }
    void setLanguage(const QString &language);

    QJsonObject command() const { return m_command; }
    void setCommand(const QJsonObject &command) { m_command = command; }
    double scaleFactor() const { return m_ScaleFactor; }
    QString installPath() const { return m_installPath; }

    // The update type: true for the new type (a board machine with the maker's desktop program).
    // appDir holds the board-information library (HidDev/pintle); it is loaded only when the
    // maker's desktop program is installed.
    static bool checkUpdateType(const QString &appDir);
    static bool checkRuninTavoScreen(const QString &appDir);
    static bool isOnProtectionList();
    static QJsonObject readVersionInfo(const QString &path);
    // 2.0 from 3840 pixels of desktop width, 1.0 above 1024, else 0.8.
    static double scaleFactorForWidth(int width);

    // The service is ready and was started; false makes the updater quit.
    bool initServer();
    // After initServer() answered false: true when the service is not installed and cannot be
    // (no installer, or its installation failed); false when it was left alone or not renewed.
    bool serviceMissing() const { return m_serviceMissing; }
    // The user asked for the check (a click), not a scheduled run: failures are shown.
    bool startedByUser() const { return m_autoUpdate; }
    bool updateServer();
    // While another updater runs, the service is left alone (with the notice when the user asked
    // for the check): false, and the updater quits.
    static bool updateServer(UpdateServiceControl &service, bool autoUpdate, double scale);
    UpdateServiceControl &service() { return *m_service; }

public slots:
    void sltMessageReceived(const QString &message);
    void sltStartServer();

private:
    void publishProperties(const QJsonObject &property, const QJsonObject &versionInfo, bool newUpdate);

    KsScenarioSingleApp *m_app;
    IKsScenarioApplication *m_scenarioApplication;
    double m_ScaleFactor = 1.0;
    QString m_installPath;
    bool m_autoUpdate = false;
    bool m_serviceMissing = false;
    QJsonObject m_command;
    QTranslator *m_translator = nullptr;
    IKsNetWorkManager *m_networkManager = nullptr;
    std::unique_ptr<UpdateServiceControl> m_service;
};
