/*
 * Turns the host's settings JSON into the flat key–value map the login dialog reads. loginWindow
 * adds the style, left page, flags, app name and optional parts to one map, in that order.
 * tickOffWindow uses only the style part. Each part reads its own sub-object, and a missing key
 * falls back to a fixed default, so the core keys are always in the map whatever the host sends.
 */
#include "KsLoginWindowSettings.h"

namespace {

// Only an absent key takes the fallback; a key present with a non-string value gives an empty
// text.
QString textOr(const QJsonObject &object, const char *key, const char *fallback)
{
    const QString name = QLatin1String(key);
    return object.contains(name) ? object.value(name).toString() : QLatin1String(fallback);
}

// The same rule applies here: a present value that is not a bool reads as false.
bool boolOr(const QJsonObject &object, const char *key, bool fallback)
{
    const QString name = QLatin1String(key);
    return object.contains(name) ? object.value(name).toBool() : fallback;
}

} // namespace

void KsLoginWindowSettings::addStyle(QMap<QString, QVariant> &map, const QJsonObject &settings, const QString &language)
{
    // A missing or non-object "style" reads as an empty object, so every style key below takes its
    // default.
    const QJsonObject style = settings.value(QLatin1String("style")).toObject();
    // styleID has no default, so an absent styleID is an empty text.
    map.insert(QStringLiteral("styleID"), style.value(QLatin1String("styleID")).toString());
    map.insert(QStringLiteral("color"), textOr(style, "color", "#00B266"));
    map.insert(QStringLiteral("hoverColor"), textOr(style, "hoverColor", "#009F5B"));
    map.insert(QStringLiteral("pressColor"), textOr(style, "pressColor", "#009F5B"));
    map.insert(QStringLiteral("disableColor"), textOr(style, "disableColor", "#99E0C1"));
    map.insert(QStringLiteral("language"), language);
    // A missing scalefactor gives 0.0.
    map.insert(QStringLiteral("scalefactor"), settings.value(QLatin1String("scalefactor")).toDouble());
}

void KsLoginWindowSettings::addLeftPage(
    QMap<QString, QVariant> &map, const QJsonObject &settings, const QString &language)
{
    const QJsonObject left = settings.value(QLatin1String("leftPageInfo")).toObject();
    // Only "en_US" selects the _en picture; every other language, an empty one included, gets the
    // _cn picture.
    const char *defaultImage = language == QLatin1String("en_US")
        ? ":/login_widget/commonLogin/images/left_image_en.png"
        : ":/login_widget/commonLogin/images/left_image_cn.png";
    const QString background = textOr(left, "backgroudImage", defaultImage);
    map.insert(QStringLiteral("m_scabackgroudImage"), background);
    // The user-info background defaults to the background chosen just above, not to the built-in
    // picture, so a host that sets one background gets it on both pages.
    map.insert(QStringLiteral("backgroudImageOfUserInfo"),
        left.contains(QLatin1String("backgroudImageOfUserInfo"))
            ? left.value(QLatin1String("backgroudImageOfUserInfo")).toString()
            : background);
    map.insert(QStringLiteral("title"), textOr(left, "title", ""));
    // The value stays a text, with "8" as the default.
    map.insert(QStringLiteral("itemShowMaxSize"), textOr(left, "itemShowMaxSize", "8"));
    map.insert(QStringLiteral("leftPageFontColor"), textOr(left, "leftPageFontColor", "#666666"));
}

void KsLoginWindowSettings::addFlags(QMap<QString, QVariant> &map, const QJsonObject &settings)
{
    // A flag takes the host's value when its key is present and its listed default otherwise; only
    // showCodeLogin, showRegisterAgreeMent and supportShake default to true.
    const struct
    {
        const char *key;
        bool fallback;
    } flags[] = {
        { "inputMoreInfoAfterLogin", false },
        { "showUpanAutoLogin", false },
        { "showOrganizationLogin", false },
        { "showCodeLogin", true },
        { "showRegisterAgreeMent", true },
        { "supportShake", true },
        { "supportTaskBarHide", false },
        { "supportAutoLogin", false },
        { "supportGlobalLogOut", false },
    };
    for (const auto &flag : flags)
        map.insert(QLatin1String(flag.key), boolOr(settings, flag.key, flag.fallback));
}

void KsLoginWindowSettings::addOptional(QMap<QString, QVariant> &map, const QJsonObject &settings)
{
    // These two keys enter the map only when the host sends them; a value that is not an object is
    // stored as an empty object.
    for (const char *key : { "tabSetting", "extendParam" }) {
        const QString name = QLatin1String(key);
        if (settings.contains(name))
            map.insert(name, settings.value(name).toObject());
    }
    const QJsonObject style = settings.value(QLatin1String("style")).toObject();
    // Without customCutImage, none of the seven image keys enter the map.
    if (!style.contains(QLatin1String("customCutImage")))
        return;
    const QJsonObject images = style.value(QLatin1String("customCutImage")).toObject();
    // With customCutImage, all seven keys enter the map, and any image it lacks is stored as an
    // empty text.
    for (const char *key : { "checkedBox", "checkedBoxHover", "checkedBoxPress", "retrievePassword_one_image",
             "retrievePasswordConfirm_one_image", "retrievePasswordConfirm_two_image", "leftPageUserDelete" })
        map.insert(QLatin1String(key), images.value(QLatin1String(key)).toString());
}

QMap<QString, QVariant> KsLoginWindowSettings::loginWindow(
    const QJsonObject &settings, const QString &language, const QString &appName)
{
    QMap<QString, QVariant> map;
    addStyle(map, settings, language);
    addLeftPage(map, settings, language);
    addFlags(map, settings);
    // Example: if the settings' appname is "" or missing and the application is named "Foo", the
    // map's appname is "Foo".
    const QString appname = settings.value(QLatin1String("appname")).toString();
    map.insert(QStringLiteral("appname"), appname.isEmpty() ? appName : appname);
    addOptional(map, settings);
    return map;
}

QMap<QString, QVariant> KsLoginWindowSettings::tickOffWindow(const QJsonObject &settings, const QString &language)
{
    QMap<QString, QVariant> map;
    // The tick-off window gets only the colours, styleID, language and scale factor.
    addStyle(map, settings, language);
    return map;
}
