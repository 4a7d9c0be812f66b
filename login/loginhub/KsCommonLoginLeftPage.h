/*
 * Declares the left panel of the login dialog: a list of remembered users, one row each, plus a
 * separate row for using another account. Three hashes link the same rows in three ways. List
 * items map to their records, so a pressed or current row gives back its user. userKey strings map
 * to the list item and to the row widget. The remaining signals and slots carry records, deletions
 * and visibility changes between the panel and its owner.
 */
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsCommonLoginLeftItemPage;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QNetworkAccessManager;
class QPushButton;

// The login dialog's left panel: the users remembered on this computer, one row each, and the
// row that offers another account. The dialog relays the store's lists to it.
class KsCommonLoginLeftPage : public QWidget
{
    Q_OBJECT
public:
    explicit KsCommonLoginLeftPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

    // "uid", "userAvatar", "userName" and "realName" joined: what tells two rows apart.
    static QString userKey(const QJsonObject &record);

signals:
    void sglUserAccountForLogin(QJsonObject record);
    void sglUserOtherUserAccount();
    void sglDeleteLoginUser(QJsonObject record);
    void sigChangeParams(QString type, QString value);
    void sglAllLoginUserData(QJsonArray users);
    void sglNullLoginUserData(QString message);

public slots:
    void sltAllLoginUserData(QJsonArray users);
    void sltNullLoginUserData(QString message);
    void sltContentVisible(bool visible);
    void sltChangeParams(QString type, QString value);
    void sltDelItem(QJsonObject record);
    void slotClickedUseOtherAccount(bool checked);
    void slotItemPressed(QListWidgetItem *item);
    void slotItemCurrentRowChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *buildTitle();
    QWidget *buildListContainer();
    QWidget *buildOtherAccountRow();
    void addRow(const QString &key, const QJsonObject &record);
    void fixListSize();
    void chooseBackground();
    void clearSelection();

    double m_scale;
    QVariantMap m_settings;
    QString m_title;
    QString m_titleColor;
    QString m_fontColor;
    QString m_background;
    QString m_backgroundOfUsers;
    int m_listHeight = 384;
    QJsonArray m_users;
    QNetworkAccessManager *m_avatarManager;
    QListWidget *m_list = nullptr;
    // Lets slotItemPressed and slotItemCurrentRowChanged, which only receive an item or a row,
    // recover the full user record behind it.
    QHash<QListWidgetItem *, QJsonObject> m_itemRecords;
    QHash<QString, QListWidgetItem *> m_keyItems;
    // Keyed like m_keyItems by userKey's joined string; the QPointer turns null once a row widget
    // is deleted, so an entry can outlive its widget without dangling.
    QHash<QString, QPointer<KsCommonLoginLeftItemPage>> m_keyRows;
    QWidget *m_otherAccountRow = nullptr;
    QLabel *m_switchIcon = nullptr;
    QWidget *m_backgroundWidget = nullptr;
    QWidget *m_mainWidget = nullptr;
};
