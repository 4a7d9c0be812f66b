/*
 * Shows the remembered users in the login dialog's left panel and reports the user's choices.
 * initWidget builds the title, the list and the other-account row from the settings map, and it
 * must run before any user data arrives, because the slots use m_list and m_otherAccountRow.
 * sltAllLoginUserData adds one KsCommonLoginLeftItemPage per user, keyed by userKey. The three
 * maps m_itemRecords, m_keyItems and m_keyRows are kept in step, so a press, a delete or a
 * selection change can find the record, the list item or the row widget. Selecting a row shows
 * only that row's delete icon, and deleting emits sglDeleteLoginUser and drops all three entries.
 */
#include "KsCommonLoginLeftPage.h"

#include "KsCommonLoginLeftItemPage.h"
#include "KsLoginWidgetStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;

namespace {

const char listStyle[]
    = "QWidget{background-color:transparent;border:0px solid grey}QListWidget::Item{background-color:transparent;"
      "border:0px solid grey}QListWidget::Item:hover{background-color:transparent;border:0px solid "
      "grey}QListWidget::item:selected{background-color:rgba(0,0,0,0.12);border:0px solid "
      "grey}QListWidget::item:selected:!active{background-color:rgba(0,0,0,0.12);border:0px solid grey}";

// The placeholders are %1 right padding, %2 handle radius, %3 handle width, %4 handle minimum
// height and %5 bar width, filled in that order in buildListContainer.
const char scrollBarStyle[]
    = "QScrollBar:vertical{width:%5px;background-color:transparent;margin:0px,0px,0px,0px;padding-top:0px;padding-"
      "bottom:0px;padding-right:%1px;}QScrollBar::handle:vertical{border-radius: %2px;width:%3px;background: "
      "rgba(0, 0, 0, 0.12);min-height:%4px;}QScrollBar::handle:vertical:hover{border-radius: "
      "%2px;width:%3px;background:rgba(0, 0, 0, 0.2);min-height:%4px;}QScrollBar::handle:vertical:pressed{border-"
      "radius: %2px;width:%3px;background:rgba(0, 0, 0, 0.3);min-height:%4px;}QScrollBar::sub-line:vertical, "
      "QScrollBar::add-line:vertical{width: 0px;height: 0px;}QScrollBar::add-page:vertical,QScrollBar::sub-page:"
      "vertical{background: transparent;}";

// %1 is the font size, %2 the normal colour and %3 the colour used for both hover and pressed.
const char otherAccountStyle[]
    = "QPushButton{border:0px;background-color:transparent;font-family:Microsoft YaHei;font-size: "
      "%1px;color:%2;}QPushButton:hover{border:0px;background-color:transparent;font-family:Microsoft "
      "YaHei;font-size: %1px;color:%3;}QPushButton:pressed{border:0px;background-color:transparent;font-family:"
      "Microsoft YaHei;font-size: %1px;color:%3;}";

QString setting(const QVariantMap &settings, const char *key)
{
    // An absent key gives an empty string, which the callers treat as not configured.
    return settings.value(QLatin1String(key)).toString();
}

} // namespace

KsCommonLoginLeftPage::KsCommonLoginLeftPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    // Made before any row: children go in creation order, so the rows' replies are gone
    // with it before the rows are.
    , m_avatarManager(new QNetworkAccessManager(this))
{ }

QString KsCommonLoginLeftPage::userKey(const QJsonObject &record)
{
    // The four fields are joined in a fixed order, and missing ones add nothing. A record with uid
    // "7" and userName "li" only gives the key "7li". Records with equal values share one row.
    QString key;
    for (const char *name : { "uid", "userAvatar", "userName", "realName" })
        key += record.value(QLatin1String(name)).toString();
    return key;
}

void KsCommonLoginLeftPage::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    m_title = setting(settings, "title");
    m_titleColor = setting(settings, "color");
    m_fontColor = setting(settings, "leftPageFontColor");
    m_background = stripFileScheme(setting(settings, "backgroudImage"));
    m_backgroundOfUsers = stripFileScheme(setting(settings, "backgroudImageOfUserInfo"));
    const QString maxRows = setting(settings, "itemShowMaxSize");
    // Each row is 48 pixels before scaling. No setting gives 384, which is eight rows, and "5"
    // gives 240. A non-numeric value makes toInt return 0 and the list height 0.
    m_listHeight = maxRows.isEmpty() ? 384 : 48 * maxRows.toInt();

    // The outer widget carries only the border-image background, and the content sits in
    // m_mainWidget, so sltContentVisible can hide the content while the background stays.
    m_backgroundWidget = new QWidget(this);
    m_backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    m_backgroundWidget->setGeometry(0, 0, px(300, m_scale), px(544, m_scale));
    m_mainWidget = new QWidget(m_backgroundWidget);
    m_mainWidget->setObjectName(QStringLiteral("mainWidget"));
    m_mainWidget->setFixedSize(px(300, m_scale), px(544, m_scale));
    auto *backgroundLayout = new QVBoxLayout(m_backgroundWidget);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->addWidget(m_mainWidget);

    // The builders must run before the layout, because they create m_list, m_switchIcon and the
    // widgets added below.
    QLabel *title = buildTitle();
    QWidget *listContainer = buildListContainer();
    m_otherAccountRow = buildOtherAccountRow();

    auto *layout = new QVBoxLayout(m_mainWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(title);
    // An empty title is hidden and takes no room in the layout, so the larger gap keeps the list
    // at about the same height.
    layout->addSpacing(px(m_title.isEmpty() ? 80 : 32, m_scale));
    layout->addWidget(listContainer);
    layout->addWidget(m_otherAccountRow);
    layout->addSpacing(px(38, m_scale));
    layout->setAlignment(Qt::AlignCenter);

    // No users are known yet, so the plain background is used when one is configured.
    chooseBackground();
}

QLabel *KsCommonLoginLeftPage::buildTitle()
{
    auto *title = new QLabel(m_title, m_mainWidget);
    title->setStyleSheet(bareLabelSheet(16, m_scale, m_titleColor));
    title->setFixedSize(px(300, m_scale), px(32, m_scale));
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->setWordWrap(true);
    title->setVisible(!m_title.isEmpty());
    return title;
}

QWidget *KsCommonLoginLeftPage::buildListContainer()
{
    auto *container = new QWidget(m_mainWidget);
    // The container keeps a fixed 384-pixel height while the list takes m_listHeight, and the
    // stretch fills any difference.
    container->setFixedSize(px(300, m_scale), px(384, m_scale));
    m_list = new QListWidget(container);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QString::fromLatin1(listStyle));
    m_list->setFixedSize(px(300, m_scale), px(m_listHeight, m_scale));
    m_list->verticalScrollBar()->setStyleSheet(QString::fromLatin1(scrollBarStyle)
                                                   .arg(0)
                                                   .arg(px(px(8, m_scale) * 0.5, 1.0))
                                                   .arg(decimal(4, m_scale))
                                                   .arg(px(60, m_scale))
                                                   .arg(px(8, m_scale)));
    connect(m_list, &QListWidget::itemPressed, this, &KsCommonLoginLeftPage::slotItemPressed);
    connect(m_list, &QListWidget::currentRowChanged, this, &KsCommonLoginLeftPage::slotItemCurrentRowChanged);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list);
    layout->addStretch();
    return container;
}

QWidget *KsCommonLoginLeftPage::buildOtherAccountRow()
{
    auto *row = new QWidget(m_mainWidget);
    row->setFixedSize(px(300, m_scale), px(40, m_scale));
    row->setStyleSheet(
        QStringLiteral("QWidget{background-color:transparent;border:0px solid #f7f7f7;border-radius:0px;}"));

    // Only the exact colour "#666666" gives the darker #333333 text and shows the switch icon. Any
    // other colour is used for every state, and the icon stays hidden.
    const bool grey = m_fontColor == QLatin1String("#666666");
    auto *button = new QPushButton(tr("ID_USE_OTHERACCOUNT"), row);
    button->setObjectName(QStringLiteral("otherAccountButton"));
    button->setFixedHeight(px(40, m_scale));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QString::fromLatin1(otherAccountStyle)
                              .arg(decimal(16, m_scale), grey ? QStringLiteral("#333333") : m_fontColor,
                                  grey ? QStringLiteral("#666666") : m_fontColor));
    connect(button, &QPushButton::clicked, this, &KsCommonLoginLeftPage::slotClickedUseOtherAccount);

    const int iconSide = px(14, m_scale);
    m_switchIcon = new QLabel(row);
    m_switchIcon->setObjectName(QStringLiteral("switchIcon"));
    m_switchIcon->setPixmap(QPixmap(imagePath(QStringLiteral("switch.png")))
                                .scaled(iconSide, iconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_switchIcon->setFixedSize(iconSide, iconSide);
    m_switchIcon->setAlignment(Qt::AlignCenter);
    m_switchIcon->setCursor(Qt::PointingHandCursor);
    m_switchIcon->setStyleSheet(bareLabelSheet(14, m_scale, QStringLiteral("#666666")));
    m_switchIcon->installEventFilter(this);
    m_switchIcon->setVisible(grey);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(56, m_scale));
    layout->addWidget(m_switchIcon);
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(button);
    layout->addStretch();
    layout->addSpacing(px(80, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    // The row stays hidden until sltAllLoginUserData receives a non-empty list.
    row->hide();
    return row;
}

// This merges rather than replaces. A known key only updates the stored record, and its row widget
// is not rebuilt, so the name and avatar stay as first shown. Users missing from the new array
// keep their rows, and an empty array never hides the other-account row here.
void KsCommonLoginLeftPage::sltAllLoginUserData(QJsonArray users)
{
    m_users = users;
    if (!m_users.isEmpty())
        m_otherAccountRow->show();
    for (const QJsonValue &value : qAsConst(m_users)) {
        const QJsonObject record = value.toObject();
        const QString key = userKey(record);
        if (QListWidgetItem *item = m_keyItems.value(key))
            m_itemRecords[item] = record;
        else
            addRow(key, record);
    }
    chooseBackground();
}

void KsCommonLoginLeftPage::addRow(const QString &key, const QJsonObject &record)
{
    // The row is created without a parent, and setItemWidget places it in the list. The shared
    // manager is set before initWidget because initWidget starts the avatar request.
    auto *row = new KsCommonLoginLeftItemPage(record, m_scale);
    connect(row, &KsCommonLoginLeftItemPage::sglDelItem, this, &KsCommonLoginLeftPage::sltDelItem);
    row->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;border:0px solid #696969;}"));
    row->setFixedSize(px(300, m_scale), px(48, m_scale));
    row->setNetworkAccessManager(m_avatarManager);
    row->initWidget(m_settings);

    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(px(300, m_scale), px(48, m_scale)));
    m_list->addItem(item);
    m_list->setItemWidget(item, row);
    // All three maps are filled together, and sltDelItem removes them together.
    m_itemRecords.insert(item, record);
    m_keyItems.insert(key, item);
    m_keyRows.insert(key, row);
    fixListSize();
}

void KsCommonLoginLeftPage::fixListSize()
{
    // The list is 300 wide when the vertical bar shows and 290 otherwise, leaving room for the
    // bar. This is re-run after every add and delete.
    const int width = m_list->verticalScrollBar()->isVisible() ? 300 : 290;
    m_list->setFixedSize(px(width, m_scale), px(m_listHeight, m_scale));
}

void KsCommonLoginLeftPage::chooseBackground()
{
    // The user-info background is the default. The plain background is used only when there are no
    // users and it is set.
    QString picture = m_backgroundOfUsers;
    if (m_users.isEmpty() && !m_background.isEmpty())
        picture = m_background;
    m_backgroundWidget->setStyleSheet(QStringLiteral("QWidget#backgroundWidget{background-color:transparent;border-"
                                                     "image:url(%1) no-repeat 100% 100%;}")
                                          .arg(picture));
}

void KsCommonLoginLeftPage::sltNullLoginUserData(QString message)
{
    // Only the record list is cleared. The rows and the background stay until a later
    // sltAllLoginUserData or delete.
    Q_UNUSED(message)
    m_users = QJsonArray();
}

void KsCommonLoginLeftPage::sltContentVisible(bool visible)
{
    if (m_mainWidget)
        m_mainWidget->setVisible(visible);
}

void KsCommonLoginLeftPage::sltChangeParams(QString type, QString value)
{
    // Only "contentIndex" is acted on, and a non-numeric value reads as row 0.
    if (type == QLatin1String("contentIndex"))
        m_list->setCurrentRow(value.toInt());
}

void KsCommonLoginLeftPage::sltDelItem(QJsonObject record)
{
    // An unknown key returns before anything is emitted. The row is held in a QPointer because it
    // may already be gone.
    const QString key = userKey(record);
    QListWidgetItem *item = m_keyItems.value(key);
    QPointer<KsCommonLoginLeftItemPage> row = m_keyRows.value(key);
    if (!item)
        return;
    // This runs inside the row's own event filter: the row may only go once that returns.
    m_list->removeItemWidget(item);
    if (row) {
        row->hide();
        row->deleteLater();
    }
    // This is emitted after the widget is detached but before the maps drop the entry.
    emit sglDeleteLoginUser(record);
    m_itemRecords.remove(item);
    m_keyItems.remove(key);
    m_keyRows.remove(key);
    delete m_list->takeItem(m_list->row(item));
    // The first remaining row becomes current, which moves the delete icon to it through
    // slotItemCurrentRowChanged.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    fixListSize();
    if (m_list->count() == 0)
        m_otherAccountRow->hide();
}

void KsCommonLoginLeftPage::clearSelection()
{
    if (QListWidgetItem *current = m_list->currentItem())
        current->setSelected(false);
    // Row -1 leaves no current item, and every delete icon is hidden explicitly.
    m_list->setCurrentRow(-1);
    for (const QPointer<KsCommonLoginLeftItemPage> &row : qAsConst(m_keyRows))
        if (row)
            row->setDeleteIconVisible(false);
}

void KsCommonLoginLeftPage::slotClickedUseOtherAccount(bool checked)
{
    Q_UNUSED(checked)
    clearSelection();
    emit sglUserOtherUserAccount();
}

void KsCommonLoginLeftPage::slotItemPressed(QListWidgetItem *item)
{
    // An item missing from the map gives an empty record.
    emit sglUserAccountForLogin(m_itemRecords.value(item));
}

void KsCommonLoginLeftPage::slotItemCurrentRowChanged(int row)
{
    Q_UNUSED(row)
    QListWidgetItem *current = m_list->currentItem();
    // The current item's key is worked out from its stored record. With no current item, every
    // icon is hidden.
    const QString currentKey = current ? userKey(m_itemRecords.value(current)) : QString();
    const bool any = current != nullptr;
    for (auto it = m_keyRows.constBegin(); it != m_keyRows.constEnd(); ++it)
        if (it.value())
            it.value()->setDeleteIconVisible(any && it.key() == currentKey);
}

bool KsCommonLoginLeftPage::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the switch icon does the same as clicking the other-account button, and the press
    // is consumed.
    if (watched == m_switchIcon && event->type() == QEvent::MouseButtonPress) {
        slotClickedUseOtherAccount(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
