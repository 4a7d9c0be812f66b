#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class KsPageTitleRect;
class QPushButton;

// The login dialog's close strip and its row of login tabs: built-in kinds from the settings,
// then one tab per widget the host handed over.
class KsCommonLoginRightPageTitle : public QWidget
{
    Q_OBJECT
public:
    KsCommonLoginRightPageTitle(double scale, const QStringList &hostTabCaptions, QWidget *parent = nullptr);

    // Builds at the bar's current size: fix the size first.
    void initWidget(const QVariantMap &settings);
    int tabCount(const QString &kind) const;

signals:
    void sigLoginSheet(int index, QString objectName);
    void sigCloseWindow(bool senderSignal);
    void sigChangeParams(QString type, QString value);
    void sglClickLoginTab(QJsonObject tab);
    void sigInitLoginSheet(int index, QString objectName);

public slots:
    void slotClickedTabBtn(bool checked);
    void sltChangeParams(QString type, QString value);
    void sltInitLoginSheet(int index, QString objectName);

private:
    struct Tab
    {
        QString name;
        int index;
    };
    QList<Tab> buildTabList();
    QWidget *buildBody();
    QWidget *buildTabWidget(const Tab &tab, int width, QWidget *parent);
    QString tabStyle(bool lit) const;
    void lightTab(int index);

    double m_scale;
    QStringList m_hostCaptions;
    QVariantMap m_settings;
    QString m_tabColor;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_underlines;
    QList<int> m_indices;
    QWidget *m_tabRow = nullptr;
    QWidget *m_separator = nullptr;
    int m_currentIndex = 0;
    int m_defaultTabCount = 1;
    int m_hostTabCount = 0;
    KsPageTitleRect *m_titleStrip = nullptr;
};
