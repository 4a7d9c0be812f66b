/*
 * Builds the login dialog's title bar: a close strip on top, then a row of tab buttons with a
 * separator under it. The tab list comes either from a "tabSetting" JSON object or from per-kind
 * flags with fixed indices, and the host's captions are appended after the built-in tabs. Each
 * button's object name carries its caption and index, and the click handler parses that name back
 * to emit sigLoginSheet. lightTab recolours the tabs by index, and sltChangeParams hides the whole
 * row on some content pages. initWidget lays everything out from the widget's current width and
 * height.
 */
#include "KsCommonLoginRightPageTitle.h"

#include "KsLoginWidgetStyle.h"
#include "KsPageTitleRect.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;

namespace {

// %1 is the background colour; the corners are always square.
const char plainWidgetStyle[] = "QWidget{background-color:%1;border-radius:0px;}";

// The built-in tabs the host may switch on, with their default indices.
struct TabKind
{
    // The settings flag is read when there is no "tabSetting"; the member name is looked up inside
    // "tabSetting" when there is one.
    const char *flagSetting;
    const char *tabSettingMember;
    int defaultIndex;
};
const TabKind codeKind { "showCodeLogin", "codeLogin", 1 };
const TabKind upanKind { "showUpanAutoLogin", "upanLogin", 2 };
const TabKind organizationKind { "showOrganizationLogin", "organizationLogin", 4 };

// The dialog's settings come from JSON: the object may arrive as such, as a map or as text.
QJsonObject tabSettingOf(const QVariant &value)
{
    // Any other value is parsed as JSON text. Unparsable text or a non-object gives an empty
    // object, which hides every built-in kind except the account tab.
    if (value.userType() == QMetaType::QJsonObject)
        return value.toJsonObject();
    if (value.userType() == QMetaType::QVariantMap)
        return QJsonObject::fromVariantMap(value.toMap());
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
}

} // namespace

KsCommonLoginRightPageTitle::KsCommonLoginRightPageTitle(
    double scale, const QStringList &hostTabCaptions, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_hostCaptions(hostTabCaptions)
{
    // Emitting sigChangeParams on this object is the way callers reach sltChangeParams.
    connect(this, &KsCommonLoginRightPageTitle::sigChangeParams, this, &KsCommonLoginRightPageTitle::sltChangeParams);
}

int KsCommonLoginRightPageTitle::tabCount(const QString &kind) const
{
    if (kind == QLatin1String("default"))
        return m_defaultTabCount;
    if (kind == QLatin1String("custom"))
        return m_hostTabCount;
    // Any kind other than "default" or "custom" counts 0.
    return 0;
}

void KsCommonLoginRightPageTitle::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    m_tabColor = settings.value(QStringLiteral("color")).toString();

    // The body gets whatever height remains under the strip, so the bar must already have its
    // final size.
    const int stripHeight = px(34, m_scale);
    m_titleStrip = new KsPageTitleRect(m_scale, this);
    m_titleStrip->setFixedSize(width(), stripHeight);
    m_titleStrip->setStyleSheet(
        QStringLiteral("QWidget{background-color:#ffffff;border:0px solid #f7f7f7;border-radius:5px;}"));
    m_titleStrip->initWidget(settings);
    connect(m_titleStrip, &KsPageTitleRect::sigCloseWindow, this, &KsCommonLoginRightPageTitle::sigCloseWindow);

    QWidget *body = buildBody();
    body->setFixedSize(width(), height() - stripHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleStrip);
    layout->addWidget(body);
}

QList<KsCommonLoginRightPageTitle::Tab> KsCommonLoginRightPageTitle::buildTabList()
{
    // The mere presence of the key picks the JSON source, even when its value parses to an empty
    // object.
    const bool fromTabSetting = m_settings.contains(QStringLiteral("tabSetting"));
    const QJsonObject tabSetting = tabSettingOf(m_settings.value(QStringLiteral("tabSetting")));
    // The lambda fills in the index and returns whether the tab shows. In JSON mode, a missing
    // member yields index 0 and a hidden tab.
    auto shown = [&](const TabKind &kind, int *index) {
        if (!fromTabSetting) {
            *index = kind.defaultIndex;
            return m_settings.value(QLatin1String(kind.flagSetting)).toBool();
        }
        const QJsonObject member = tabSetting.value(QLatin1String(kind.tabSettingMember)).toObject();
        *index = member.value(QLatin1String("index")).toInt(0);
        return member.value(QLatin1String("show")).toBool(false);
    };
    int codeIndex = 0, upanIndex = 0, organizationIndex = 0;
    const bool code = shown(codeKind, &codeIndex);
    const bool upan = shown(upanKind, &upanIndex);
    const bool organization = shown(organizationKind, &organizationIndex);

    QList<Tab> tabs;
    // This one app name gets a single test tab in place of all built-in kinds, though host tabs
    // are still appended after it.
    if (m_settings.value(QStringLiteral("appname")).toString() == QLatin1String("Ruvelle")) {
        tabs.append({ tr("ID_RUVELLE_TEST"), 0 });
    } else {
        tabs.append({ tr("ID_ACCOUNT_LOGIN"), 0 });
        if (code)
            tabs.append({ tr("ID_CODE_LOGIN"), codeIndex });
        if (upan)
            tabs.append({ tr("ID_UPAN_AUTO_LOGIN"), upanIndex });
        if (organization)
            tabs.append({ tr("ID_GOVEMENT_LOGIN"), organizationIndex });
    }
    m_defaultTabCount = tabs.size();
    m_hostTabCount = m_hostCaptions.size();
    for (int i = 0; i < m_hostCaptions.size(); ++i)
        tabs.append({ m_hostCaptions.at(i), m_defaultTabCount + 1 + i });
    return tabs;
}

QWidget *KsCommonLoginRightPageTitle::buildBody()
{
    auto *body = new QWidget(this);
    body->setStyleSheet(
        QStringLiteral("QWidget{background-color:#ffffff;border:0px solid #f7f7f7;border-radius:0px;}"));

    const int rowWidth = px(368, m_scale);
    const int rowHeight = px(38, m_scale);
    m_tabRow = new QWidget(body);
    m_tabRow->setFixedSize(rowWidth, rowHeight);
    m_tabRow->setStyleSheet(QString::fromLatin1(plainWidgetStyle).arg(QStringLiteral("#ffffff")));
    auto *rowLayout = new QHBoxLayout(m_tabRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    const QList<Tab> tabs = buildTabList();
    // Each tab gets an equal share by integer division: three tabs in 368 units get 122 each. The
    // list always holds at least one tab.
    const int tabWidth = rowWidth / qMax(1, tabs.size());
    for (const Tab &tab : tabs) {
        // An index beyond the tabs already placed puts the tab at the end.
        const int position = qBound(0, tab.index, rowLayout->count());
        rowLayout->insertWidget(position, buildTabWidget(tab, tabWidth, m_tabRow));
    }
    // A lone tab needs no marker, so its underline is hidden.
    if (tabs.size() == 1)
        for (QWidget *underline : qAsConst(m_underlines))
            underline->hide();
    rowLayout->setAlignment(Qt::AlignCenter);

    m_separator = new QWidget(body);
    m_separator->setFixedSize(rowWidth, 1);
    m_separator->setStyleSheet(QString::fromLatin1(plainWidgetStyle).arg(QStringLiteral("#E8E8E8")));

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabRow);
    layout->addWidget(m_separator);
    layout->addStretch();
    layout->setAlignment(Qt::AlignCenter);
    return body;
}

QWidget *KsCommonLoginRightPageTitle::buildTabWidget(const Tab &tab, int width, QWidget *parent)
{
    auto *tabWidget = new QWidget(parent);
    tabWidget->setFixedSize(width, px(38, m_scale));

    auto *button = new QPushButton(tab.name, tabWidget);
    button->setFixedWidth(width);
    // The name has the form "tabButton_<caption>_<index>". The click handler needs exactly three
    // parts when it splits at '_', so a caption containing '_' gives a button whose clicks are
    // ignored.
    button->setObjectName(QStringLiteral("tabButton_%1_%2").arg(tab.name).arg(tab.index));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, &KsCommonLoginRightPageTitle::slotClickedTabBtn);
    // Index 0 starts lit in the dialog colour; every other tab starts grey, in all three button
    // states.
    const QString colour = tab.index == 0 ? m_tabColor : QStringLiteral("#666666");
    button->setStyleSheet(QStringLiteral("QPushButton{border:0px solid red;background-color:#ffffff;font-family:"
                                         "Microsoft YaHei;font-size: %1px;color:%2;}QPushButton:hover{border:0px "
                                         "solid red;background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                                         "%1px;color:%3;}QPushButton:pressed{border:0px solid "
                                         "red;background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                                         "%1px;color:%4;}")
                              .arg(decimal(20, m_scale), colour, colour, colour));

    auto *underline = new QWidget(tabWidget);
    underline->setFixedSize(button->contentsRect().width(), 2);
    underline->setStyleSheet(QString::fromLatin1(plainWidgetStyle).arg(m_tabColor));
    underline->setVisible(tab.index == 0);

    auto *layout = new QVBoxLayout(tabWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button);
    layout->addSpacing(1);
    layout->addStretch();
    layout->addWidget(underline);
    layout->addSpacing(1);
    layout->setAlignment(Qt::AlignCenter);

    // The three lists share one clamped position, the same one the row layout uses, so entry i of
    // each describes the same tab.
    const int at = qBound(0, tab.index, m_buttons.size());
    m_buttons.insert(at, button);
    m_underlines.insert(at, underline);
    m_indices.insert(at, tab.index);
    return tabWidget;
}

QString KsCommonLoginRightPageTitle::tabStyle(bool lit) const
{
    const QString colour = lit ? m_tabColor : QStringLiteral("#666666");
    return QStringLiteral("QPushButton{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                          "%1px;color:%2;}QPushButton:hover{border:0px;background-color:#ffffff;font-family:"
                          "Microsoft YaHei;font-size: %1px;color:%3;}QPushButton:pressed{border:0px;background-"
                          "color:#ffffff;font-family:Microsoft YaHei;font-size: %1px;color:%4;}")
        .arg(decimal(20, m_scale), colour, colour, colour);
}

// Every tab whose stored index equals the given one is lit and every other is darkened; an index
// no tab has darkens them all.
void KsCommonLoginRightPageTitle::lightTab(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool lit = m_indices.at(i) == index;
        m_underlines.at(i)->setVisible(lit);
        m_buttons.at(i)->setStyleSheet(tabStyle(lit));
    }
}

void KsCommonLoginRightPageTitle::slotClickedTabBtn(bool checked)
{
    Q_UNUSED(checked)
    const QObject *button = sender();
    if (!button)
        return;
    const QString name = button->objectName();
    // The index is the third part, and text that is not a number reads as 0.
    const QStringList parts = name.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 3)
        return;
    const int index = parts.at(2).toInt();
    // Clicking the tab already current emits nothing. The current index is updated only after the
    // signal is sent.
    if (index == m_currentIndex)
        return;
    lightTab(index);
    emit sigLoginSheet(index, name);
    m_currentIndex = index;
}

void KsCommonLoginRightPageTitle::sltChangeParams(QString type, QString value)
{
    if (type != QLatin1String("contentIndex"))
        return;
    m_settings.insert(type, value);
    const int page = value.toInt();
    // The tab row shows for an empty value, for pages 0, 1, 6 and 8, and for pages above 10. For
    // example, "7" hides it, while non-numeric text reads as 0 and shows it.
    const bool tabPage = value.isEmpty() || page == 0 || page == 1 || page == 6 || page == 8 || page > 10;
    if (m_tabRow) {
        m_tabRow->setVisible(tabPage);
        m_separator->setVisible(tabPage);
    }
    m_currentIndex = page;
    // Returning to page 0 relights the first tab. Other pages keep their highlight.
    if (page == 0)
        lightTab(0);
}

void KsCommonLoginRightPageTitle::sltInitLoginSheet(int index, QString objectName)
{
    // Unlike a click, this does not change m_currentIndex, so clicking the tab lit here still
    // emits.
    lightTab(index);
    emit sigLoginSheet(index, objectName);
}
