/*
 * Picks each step's picture by page style and adds the pictures and their captions to a page body
 * as two rows. Every name goes through retrieveStepPicture, which registers the pictures' resource
 * on first use. byStyle maps a style id to one of four names, or to the caller's custom picture.
 * addRows takes the paths the step functions return and adds the picture row, then the caption
 * row.
 */
#include "KsRetrieveStepPictures.h"

#include "KsLoginPageSheets.h"
#include "KsLoginWidgetStyle.h"

#include <QBoxLayout>
#include <QLabel>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::px;

// The step pictures live in this static library: nothing pulls their registration in by itself.
static void registerStepPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the registration sits in this
    // file-level function.
    Q_INIT_RESOURCE(login_regpages);
}

namespace {

QString retrieveStepPicture(const char *name)
{
    // The static's initialiser runs once, on the first lookup, so the resource is registered
    // before any path is resolved and never again.
    static const bool registered = (registerStepPictures(), true);
    Q_UNUSED(registered)
    return KsLoginWidgetStyle::imagePath(QString::fromLatin1(name));
}

// One name per style "1" to "4"; any other style but "5" (the custom picture) is style 1.
QString byStyle(const QString &styleId, const QString &customPicture, const char *const names[4])
{
    if (styleId == QLatin1String("5"))
        return customPicture;
    const int style = styleId.toInt();
    // Only a one-character id from 1 to 4 picks its own name: "3" gives names[2], while "7", "12",
    // "0" or an empty id all fall to names[0].
    return retrieveStepPicture(names[style >= 1 && style <= 4 && styleId.size() == 1 ? style - 1 : 0]);
}

QLabel *caption(const char *key, Qt::Alignment alignment, double scale, QWidget *parent)
{
    auto *label = new QLabel(QObject::tr(key), parent);
    // The caption box has a fixed scaled size; word wrap breaks a longer translation into lines
    // inside it.
    label->setFixedSize(px(100, scale), px(40, scale));
    label->setStyleSheet(labelSheet(scale, 16, QStringLiteral("#333333")));
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

} // namespace

namespace KsRetrieveStepPictures {

QString currentStepOne(const QString &styleId, const QString &customPicture)
{
    static const char *const names[4] = { "one_select_green.png", "one_select_blue.png", "one_select_green_style3.png",
        "one_select_green_style4.png" };
    return byStyle(styleId, customPicture, names);
}

QString stepTwoToCome()
{
    return retrieveStepPicture("two.png");
}

QString finishedStepOne(const QString &styleId, const QString &customPicture)
{
    static const char *const names[4] = { "ok_green.png", "ok_blue.png", "ok_green.png", "ok_green.png" };
    return byStyle(styleId, customPicture, names);
}

QString currentStepTwo(const QString &styleId, const QString &customPicture)
{
    static const char *const names[4] = { "two_select_green.png", "two_select_blue.png", "two_select_green_style3.png",
        "two_select_green_style4.png" };
    return byStyle(styleId, customPicture, names);
}

void addRows(QBoxLayout *body, double scale, const QString &stepOne, const QString &stepTwo)
{
    QWidget *parent = body->parentWidget();
    QWidget *stepRowWidget = nullptr;
    // The row's container comes back through the out-pointer and is used at once, so addRow is
    // expected to set it.
    QBoxLayout *stepRow = addRow(body, scale, 500, 34, &stepRowWidget);
    stepRowWidget->setObjectName(QStringLiteral("stepRow"));
    stepRowWidget->setStyleSheet(stepRowSheet());
    stepRow->setSpacing(px(16, scale));
    QLabel *one = stepPicture(stepOne, scale, parent);
    one->setObjectName(QStringLiteral("stepOnePicture"));
    QLabel *two = stepPicture(stepTwo, scale, parent);
    two->setObjectName(QStringLiteral("stepTwoPicture"));
    auto *line = new QWidget(parent);
    // qMax keeps the divider at least one pixel tall whatever px gives for a small scale.
    line->setFixedSize(px(182, scale), qMax(1, px(1, scale)));
    line->setStyleSheet(
        QStringLiteral("QWidget{background-color:%1;border-radius:0px;}").arg(QStringLiteral("#E8E8E8")));
    stepRow->addSpacing(px(114, scale));
    stepRow->addWidget(one);
    stepRow->addWidget(line);
    stepRow->addWidget(two);
    stepRow->addSpacing(px(108, scale));
    body->addSpacing(0);

    QWidget *captionRowWidget = nullptr;
    QBoxLayout *captionRow = addRow(body, scale, 500, 40, &captionRowWidget);
    captionRowWidget->setStyleSheet(stepRowSheet());
    // Equal fixed margins on both sides with a stretch between them push the two captions to the
    // ends of the row.
    captionRow->addSpacing(px(90, scale));
    captionRow->addWidget(caption("ID_CHECK_PHONE", Qt::AlignLeft | Qt::AlignTop, scale, parent));
    captionRow->addStretch();
    captionRow->addWidget(caption("ID_RESET_PASSWORD", Qt::AlignRight | Qt::AlignTop, scale, parent));
    captionRow->addSpacing(px(90, scale));
    captionRow->setAlignment(Qt::AlignCenter);
}

} // namespace KsRetrieveStepPictures
