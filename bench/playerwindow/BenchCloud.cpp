// The window sends usage events; the benchmark has no cloud panel, so they go nowhere.
#include "IKsClound.h"

#include <QObject>

namespace {

// SilentCloud answers every call without doing anything. Methods that return a value give false,
// an empty string, list or object, so the window sees a cloud that is logged out and never uploads
// or downloads.
class SilentCloud : public IKsClound
{
public:
    // The returned object is the member m_object. It lives exactly as long as this SilentCloud,
    // and that is the whole program, because the one instance is a static.
    QObject *getObject() override { return &m_object; }
    void addCallBack(ICallBack *) override { }
    void init(QObject *) override { }
    void reserved1() override { }
    void reserved2() override { }
    void reserved3() override { }
    void addUserActionByQueue(QString, QJsonObject) override { }
    void submitFeedback(QString, QString) override { }
    bool checkLoginStatus() override { return false; }
    QString getUploadPath() override { return QString(); }
    void uploadFilesAutoRename(QMap<QString, QPair<QString, QString>>) override { }
    void uploadFiles(QMap<QString, QPair<QString, QString>>, bool) override { }
    void downloadFiles(QMap<QString, QPair<QString, QString>>) override { }
    void cancelUpload(QString, bool) override { }
    void reUpload(QString) override { }
    void cancelDownload(QString, bool) override { }
    void reDownload(QString) override { }
    bool isUploading(bool) override { return false; }
    bool isDownloading(bool) override { return false; }
    void showLogin(QWidget *) override { }
    bool logout() override { return false; }
    QJsonObject getUserInfo() override { return QJsonObject(); }
    QString getSaveFileName(
        QWidget *, const QString &, const QString &, const QString &, const QString &, bool, bool, bool) override
    {
        return QString();
    }
    QStringList getOpenFileNames(
        QWidget *, const QString &, const QString &, const QString &, QString *, bool, bool, bool) override
    {
        return QStringList();
    }
    void getBucketForUpload(int) override { }
    void createWeike(QMap<QString, QString>) override { }

private:
    // m_object exists only so that getObject has a real QObject to hand out.
    QObject m_object;
};

} // namespace

IKsClound *IKsClound::getInstance()
{
    // A function-local static is built on the first call and returned to every later caller. Its
    // construction is thread-safe in C++11.
    static SilentCloud cloud;
    return &cloud;
}
