#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class FakeUpdarroInstaller;

// The local update service as the updater sees it, scripted: for each request event a list of
// answers (each after its own delay), or silence; every request it receives is logged. In real
// mode a download request fetches the "url", checks its "sha256" when the request gives one, runs
// the package and records its "V<version>" group, answering as the service does.
class FakeUpdarro : public QObject
{
    Q_OBJECT
public:
    // script: {"real": bool, "events": {"<eventid>": [{"delayMs": n, "send": {...}}, ...]}}; in an
    // answer the texts "$appname", "$url" and "$version" stand for the request's values.
    explicit FakeUpdarro(const QJsonObject &script, QObject *parent = nullptr);
    ~FakeUpdarro() override;

    // The script named by $TAVO_FAKE_UPDARRO_SCRIPT (empty when unset or unreadable).
    static QJsonObject scriptFromEnvironment();
    // Base64 of the indented JSON, as the line carries it.
    static QString encode(const QJsonObject &message);
    static QJsonObject decode(const QString &text, bool *ok = nullptr);

    // A text from the line; texts that are not requests (the service's own answers) are ignored.
    void receiveText(const QString &text);
    QList<QJsonObject> received() const { return m_received; }
    int receivedCount(const QString &eventId) const;
    // Sends an event at once, outside any script (tests that drive the window step by step).
    void sendEvent(const QJsonObject &event) { emit sendText(encode(event)); }

signals:
    void sendText(QString text);
    void requestReceived(QJsonObject request);

private:
    void answerScripted(const QString &eventId, const QJsonObject &property);
    void sendLater(int delayMs, const QJsonObject &event);

    QJsonObject m_script;
    QList<QJsonObject> m_received;
    std::unique_ptr<FakeUpdarroInstaller> m_installer;
};
