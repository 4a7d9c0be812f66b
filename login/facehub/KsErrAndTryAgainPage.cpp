/*
 * Builds the error overlay: a centred text label above a row holding one try-again button, all
 * sized through scaled(). setContent fills in the text, the button caption and the error type. A
 * press on the button emits that type, so the receiver can tell which error is being answered.
 */
#include "KsErrAndTryAgainPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KsErrAndTryAgainPage::KsErrAndTryAgainPage(const QMap<QString, QVariant> &settings, QWidget *parent)
    : QWidget(parent)
    , KsWidgetBase(settings)
{ }

// The param object is not read; the label and button start with the generic check-failed texts
// until setContent replaces them.
void KsErrAndTryAgainPage::initWidget(const QJsonObject &)
{
    const int side = scaled(260);
    m_textLabel = new QLabel(QObject::tr("ID_FACE_CHECK_FAILED"), this);
    m_textLabel->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:"
                                              "Microsoft YaHei;font-size: %1px;color:%2;}")
                                   .arg(scaled(18))
                                   .arg(QStringLiteral("#FFFFFF")));
    m_textLabel->setFixedSize(side, scaled(30));
    m_textLabel->setAlignment(Qt::AlignCenter);

    auto *buttonRow = new QWidget(this);
    buttonRow->setFixedWidth(side);
    buttonRow->setStyleSheet(QStringLiteral("QWidget{border:0px;background-color:transparent;}"));
    m_button = new QPushButton(QObject::tr("ID_FACE_TRYAGAIN"), buttonRow);
    m_button->setObjectName(QStringLiteral("tryButton"));
    m_button->setFixedSize(scaled(100), scaled(32));
    m_button->setStyleSheet(pillButtonStyle(16, 16));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setEnabled(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // Connected to pressed, so the signal fires on mouse press rather than on release.
    connect(m_button, &QPushButton::pressed, this, &KsErrAndTryAgainPage::slotClickedTryAgainButton);
    auto *rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setAlignment(Qt::AlignHCenter);
    rowLayout->addWidget(m_button);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(m_textLabel);
    column->addSpacing(scaled(24));
    column->addWidget(buttonRow);
}

void KsErrAndTryAgainPage::setContent(const QString &type, const QString &text, const QString &buttonText)
{
    // Before initWidget has built the widgets the call does nothing, the type included, so a later
    // press would report the previous type.
    if (!m_textLabel || !m_button)
        return;
    m_type = type;
    m_textLabel->setText(text);
    m_button->setText(buttonText);
}

void KsErrAndTryAgainPage::slotClickedTryAgainButton()
{
    emit sigErrAndTryAgain(m_type);
}
