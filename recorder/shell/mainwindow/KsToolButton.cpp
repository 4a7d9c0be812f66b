/*
 * Builds a tool bar button: a QPushButton whose pictures come from per-state style sheet rules,
 * above a caption label, in a zero-margin vertical layout. The static style builders turn (state,
 * picture suffix) pairs into rules. setChecked and setAvailable rebuild the sheet from the name
 * kept in the button's "ID" property. Hover rules are left out whenever the application property
 * ID_IS_RUNSCREEN is true.
 */
#include "KsToolButton.h"

#include "KsMainWindowScale.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char *const kLabelStyle = "font-size:%1px; font-family:Microsoft YaHei; color:%2;";

// One rule per state; the order matters, later rules win among the states that apply.
QString rules(const QString &name, const QList<QPair<QString, QString>> &stateSuffixes)
{
    QString style;
    for (const auto &entry : stateSuffixes) {
        const QString selector = entry.first.isEmpty() ? QStringLiteral("QPushButton#%1").arg(name)
                                                       : QStringLiteral("QPushButton#%1:%2").arg(name, entry.first);
        const QString background
            = entry.first.isEmpty() ? QStringLiteral("background-color: transparent; ") : QString();
        style += QStringLiteral("%1{%2border-image: url(:/img/images/main_widget/%3%4.png);}")
                     .arg(selector, background, name, entry.second);
    }
    return style;
}

bool isRunScreen()
{
    // False when no application object exists or the property is unset.
    return qApp && qApp->property("ID_IS_RUNSCREEN").toBool();
}

} // namespace

class KsToolButtonPrivate
{
public:
    QWidget *owner = nullptr;
    double scale = 1.0;
    bool available = true;
    QPushButton *button = nullptr;
    QLabel *label = nullptr;
};

KsToolButton::KsToolButton(const QString &name, const QString &caption, const QSize &buttonSize, const QSize &size,
    const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(new KsToolButtonPrivate)
{
    d->owner = this;
    d->scale = scale;
    setFixedSize(size);

    d->button = new QPushButton(this);
    d->button->setFocusPolicy(Qt::NoFocus);
    d->button->setFixedSize(buttonSize);
    d->button->setObjectName(name);
    // Kept so the later restyles know which pictures to use.
    d->button->setProperty("ID", name);
    d->button->setStyleSheet(baseStyle(name, !isRunScreen()));
    connect(d->button, &QPushButton::clicked, this, &KsToolButton::sigBtnClicked);

    d->label = new QLabel(caption, this);
    d->label->setObjectName(QStringLiteral("m_pLbl"));
    d->label->setFixedHeight(ksTruncated(16, scale));
    d->label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    d->label->setFocusPolicy(Qt::NoFocus);
    setTextEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->button);
    // Passed as a stretch factor equal to the height left for the gap, e.g. 60 - 16 - 36 = 8 at
    // scale 1.0. qMax keeps it from going negative when the button and label overfill the widget.
    layout->addStretch(qMax(0, size.height() - ksTruncated(16, scale) - buttonSize.height()));
    layout->addWidget(d->label);
}

KsToolButton::~KsToolButton() = default;

QString KsToolButton::baseStyle(const QString &name, bool withHover)
{
    QList<QPair<QString, QString>> states { { QString(), "_link" }, { "checked", "_hover" }, { "disabled", "_disable" },
        { "pressed", "_active" } };
    // Hover goes last, so when it applies together with another state of equal weight, such as
    // pressed, its picture wins.
    if (withHover)
        states.append(qMakePair(QStringLiteral("hover"), QStringLiteral("_hover")));
    return rules(name, states);
}

QString KsToolButton::checkedStyle(const QString &name, bool checked, bool withHover)
{
    // Checked shows the hover picture both plain and under :checked. Unchecked shows the link
    // picture plain and the disabled picture under :checked.
    QList<QPair<QString, QString>> states { { QString(), checked ? "_hover" : "_link" },
        { "checked", checked ? "_hover" : "_disable" }, { "disabled", "_disable" }, { "pressed", "_active" } };
    if (withHover)
        states.append(qMakePair(QStringLiteral("hover"), QStringLiteral("_hover")));
    return rules(name, states);
}

QString KsToolButton::availableStyle(const QString &name, bool available, bool withHover)
{
    if (!available) {
        // Not available: the record button looks disabled whatever the mouse does.
        QList<QPair<QString, QString>> states { { QString(), "_disable" }, { "disabled", "_disable" },
            { "pressed", "_disable" } };
        if (withHover)
            states.append(qMakePair(QStringLiteral("hover"), QStringLiteral("_disable")));
        return rules(name, states);
    }
    // Available: the active picture when idle, the hover picture under the mouse.
    QList<QPair<QString, QString>> states { { QString(), "_active" }, { "disabled", "_disable" },
        { "pressed", "_active" } };
    if (withHover)
        states.append(qMakePair(QStringLiteral("hover"), QStringLiteral("_hover")));
    return rules(name, states);
}

void KsToolButton::setCheckable(bool checkable)
{
    d->button->setCheckable(checkable);
}

void KsToolButton::setChecked(bool checked)
{
    // The whole sheet is rebuilt from the stored name, replacing the previous one.
    restyle(checkedStyle(d->button->property("ID").toString(), checked, !isRunScreen()));
    d->button->setChecked(checked);
}

bool KsToolButton::isChecked() const
{
    return d->button->isChecked();
}

void KsToolButton::setAvailable(bool available)
{
    // Only the flag and the pictures change; the button's enabled state is left alone, so it still
    // emits clicks.
    d->available = available;
    restyle(availableStyle(d->button->property("ID").toString(), available, !isRunScreen()));
}

bool KsToolButton::isAvailable() const
{
    return d->available;
}

void KsToolButton::setTextEnabled(bool enabled)
{
    // The font size is 12 design pixels floored, e.g. 18 at scale 1.5. The caption turns dark grey
    // when disabled.
    d->label->setStyleSheet(QString(kLabelStyle)
                                .arg(ksScaled(12, d->scale))
                                .arg(enabled ? QStringLiteral("#cccccc") : QStringLiteral("#555555")));
}

QPushButton *KsToolButton::button() const
{
    return d->button;
}

QLabel *KsToolButton::label() const
{
    return d->label;
}

void KsToolButton::restyle(const QString &style)
{
    d->button->setStyleSheet(style);
}
