/*
 * Builds the tip overlay: a square of 260 design pixels. From top to bottom it holds a row with a
 * spinner and a success mark sharing one centred slot, then a wrapped white text, with stretches
 * above and below that centre the group vertically. initWidget must run before setTip or
 * stopSpinner; until then those calls find no widgets and do nothing. setTip chooses the icon from
 * its type key and always replaces the text.
 */
#include "KsMaskTipPage.h"

#include "TImageRotateWidget.h"

#include <QVBoxLayout>

namespace {

// Fits a resource picture inside a side-by-side square, keeping its proportions: a 96 by 64
// picture with side 48 becomes 48 by 32.
QPixmap iconPixmap(const QString &path, int side)
{
    return QPixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// No margins or spacing, so children reach the owner's edges.
QVBoxLayout *bareColumn(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

KsMaskTipPage::KsMaskTipPage(const QMap<QString, QVariant> &settings, QWidget *parent)
    : QLabel(parent)
    , KsWidgetBase(settings)
    , m_parent(parent)
    , m_tipText(QObject::tr("ID_WELCOM_YOU"))
{ }

void KsMaskTipPage::initWidget(const QJsonObject &)
{
    // At scale 1.5 the side is 390 pixels and each icon 72.
    const int side = scaled(260);
    setFixedSize(side, side);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("happyFaceWidget"));
    content->setFixedSize(side, side);
    content->setStyleSheet(QStringLiteral("QWidget#happyFaceWidget{background-color:transparent;border-radius:0px;}"));
    bareColumn(this)->addWidget(content);

    auto *iconRow = new QWidget(content);
    iconRow->setObjectName(QStringLiteral("faceImageWidget"));
    iconRow->setFixedSize(side, scaled(48));
    iconRow->setStyleSheet(QStringLiteral("QWidget#faceImageWidget{background-color:transparent;border-radius:0px;}"));

    const int icon = scaled(48);
    m_spinner = new TImageRotateWidget(icon, icon, iconRow);
    m_spinner->setObjectName(QStringLiteral("loadingRotateWidget"));
    m_spinner->setStyleSheet(
        QStringLiteral("QLabel#loadingRotateWidget{background-color:transparent;border-radius:0px;}"));
    m_spinner->setPixmap(iconPixmap(QStringLiteral(":/images/faceLogin_loading.png"), icon));
    // Ten degrees per tick. Both icons start hidden; only setTip shows one.
    m_spinner->setRotateStep(10);
    m_spinner->hide();

    m_success = new QLabel(iconRow);
    m_success->setObjectName(QStringLiteral("success"));
    m_success->setFixedSize(icon, icon);
    m_success->setAlignment(Qt::AlignCenter);
    m_success->setPixmap(iconPixmap(QStringLiteral(":/images/faceLogin_success.png"), icon));
    m_success->setStyleSheet(QStringLiteral("QLabel#success{border:0px;background-color:transparent;font-family:"
                                            "Microsoft YaHei;font-size: %1px;color:#666666;}")
                                 .arg(scaled(14)));
    m_success->hide();

    auto *iconLayout = new QHBoxLayout(iconRow);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(0);
    // Both icons share the row's centre. Only one is visible at a time, so whichever shows sits in
    // the middle.
    iconLayout->setAlignment(Qt::AlignCenter);
    iconLayout->addWidget(m_spinner);
    iconLayout->addWidget(m_success);

    m_textLabel = new QLabel(m_tipText, content);
    m_textLabel->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:"
                                              "Microsoft YaHei;font-size: %1px;color:%2;}")
                                   .arg(scaled(18))
                                   .arg(QStringLiteral("#ffffff")));
    m_textLabel->setFixedWidth(side);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);

    QVBoxLayout *column = bareColumn(content);
    column->addStretch();
    column->addWidget(iconRow);
    // This gap stays 16 pixels at every scale, unlike the other sizes here.
    column->addSpacing(16);
    column->addWidget(m_textLabel);
    column->addStretch();
}

void KsMaskTipPage::setTip(const QString &type, const QString &text)
{
    // Before initWidget even the text is ignored, so the stored tip text stays unchanged.
    if (!m_textLabel || !m_spinner || !m_success)
        return;
    m_tipText = text;
    // Only these two type keys change the icons. Any other type keeps the current icon state and
    // changes just the text.
    if (type == QLatin1String("ID_FACE_LOGIN_SUCCESS")) {
        m_spinner->stopRotate();
        m_spinner->hide();
        m_success->show();
    } else if (type == QLatin1String("ID_FACE_CHECKING")) {
        m_success->hide();
        m_spinner->startRotate();
        m_spinner->show();
    }
    m_textLabel->setText(m_tipText);
}

void KsMaskTipPage::stopSpinner()
{
    if (m_spinner)
        m_spinner->stopRotate();
}
