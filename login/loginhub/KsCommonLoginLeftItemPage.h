#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsMaskLabel;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

// One remembered user in the login dialog's left panel: round avatar, name and delete icon.
class KsCommonLoginLeftItemPage : public QWidget
{
    Q_OBJECT
public:
    KsCommonLoginLeftItemPage(const QJsonObject &record, double scale, QWidget *parent = nullptr);
    ~KsCommonLoginLeftItemPage() override;

    // Avatars load through this manager when set before initWidget (the panel shares one, so
    // fifty rows do not start fifty network threads); otherwise the row makes its own.
    void setNetworkAccessManager(QNetworkAccessManager *manager);
    void initWidget(const QVariantMap &settings);
    void setDeleteIconVisible(bool visible);

    QString displayName() const { return m_displayName; }
    QJsonObject record() const { return m_record; }

    // Avatar bodies above this are dropped: the address comes from the stored record.
    static constexpr qint64 maxAvatarBytes = 1024 * 1024;

signals:
    void sglDelItem(QJsonObject record);

public slots:
    void finishedSlot(QNetworkReply *reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildAvatar(QWidget *inner);
    void buildName(QWidget *inner);
    void buildDeleteIcon(QWidget *inner);
    void requestAvatar();

    double m_scale;
    QVariantMap m_settings;
    QString m_styleId;
    QString m_fontColor;
    QString m_deletePicture;
    QString m_avatarUrl;
    QString m_displayName;
    QJsonObject m_record;
    QLabel *m_deleteIcon = nullptr;
    KsMaskLabel *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
};
