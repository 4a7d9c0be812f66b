#pragma once

#include <QJsonObject>
#include <QObject>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Sends one local file as a single-part "multipart/form-data" body (HTTP PUT) to the address a
// cloud answer handed out, and reports each upload with its own upload object.
//
// Upload object: "serverAddress" (http or https URL), "filePath" (local file). An empty member
// sends nothing and reports nothing; an address of another scheme or a file that does not open
// sends nothing and reports -1.
class KsUploadFileByPost : public QObject
{
    Q_OBJECT
public:
    explicit KsUploadFileByPost(QObject *parent = nullptr);
    ~KsUploadFileByPost() override;

    void uploadFile(QJsonObject upload);

signals:
    // res 0: the server answered 200; -1 otherwise.
    void signalUploadFinished(int res, QJsonObject jsonInfo);

private slots:
    void replyFinished(QNetworkReply *reply);

private:
    void refuse(const QJsonObject &upload, const char *why);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QJsonObject m_info; // the last upload asked for
};
