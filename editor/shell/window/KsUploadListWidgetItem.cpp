/*
 * Builds one upload row. The left side holds the file name with a retry button beside it, above a
 * progress bar. The right side holds an error label above a percent label and a cancel button.
 * setError switches the row between the normal and failed looks by showing the retry button,
 * setting the error text and restyling the bar. Clicks reach the two slots through
 * connectSlotsByName and leave as signals carrying the row's upload index; retry also resets the
 * row and queues a usage record.
 */
#include "KsUploadListWidgetItem.h"

#include "IKsClound.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// %1 is the 14px font size set in the constructor. The retry button's look comes only from its
// three border images.
const char kRowStyle[] = "QWidget{background-color:transparent;}"
                         "QLabel,QPushButton,QProgressBar{color:#eeeeee;font-size: %1px;border:0px solid yellow;}"
                         "QPushButton#m_pbCancel{border:none;background:transparent;color:#72DDF2;}"
                         "QPushButton#m_pbRetry{border-image: url(:/img/images/effect_title/retry.png);}"
                         "QPushButton#m_pbRetry:hover{border-image: url(:/img/images/effect_title/retry_hover.png);}"
                         "QPushButton#m_pbRetry:pressed{border-image: url(:/img/images/effect_title/retry_pressed.png);}"
                         "QLabel#m_lbError{color:#EB5656;}";
// %1 is the bar's top and bottom margin, %2 the corner radius for groove and chunk, %3 the groove
// colour and %4 the chunk colour.
const char kBarStyle[] = "QProgressBar{margin:%1px 0 %1px 0 ;border-radius: %2px;background-color: %3;}"
                         "QProgressBar::chunk{background-color:%4;border-radius: %2px;}";
} // namespace

KsUploadListWidgetItem::KsUploadListWidgetItem(const QString &index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_scale(qApp->property("scalefactor").toDouble() > 0 ? qApp->property("scalefactor").toDouble() : 1.0)
{
    setObjectName(QStringLiteral("this"));
    setFixedSize(scaled(370), scaled(60));
    buildChildren();
    buildLayout();
    setStyleSheet(QString::fromLatin1(kRowStyle).arg(scaled(14)));
    m_cancel->setText(tr("ID_CANCEL"));
    // Runs after the children exist, so a new row starts with the retry button hidden and the
    // normal bar colours.
    setError(false);
    // Links on_m_pbCancel_clicked and on_m_pbRetry_clicked to the buttons by their object names.
    // It must follow buildChildren, and renaming a button's object name cuts the link without any
    // error.
    QMetaObject::connectSlotsByName(this);
}

int KsUploadListWidgetItem::scaled(int n) const
{
    return std::max(1, int(n * m_scale));
}

void KsUploadListWidgetItem::buildChildren()
{
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("m_lbName"));
    m_name->setFixedHeight(scaled(16));
    m_retry = new QPushButton(this);
    m_retry->setObjectName(QStringLiteral("m_pbRetry"));
    m_retry->setFixedSize(scaled(16), scaled(16));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("m_barProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFixedHeight(scaled(20));
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("m_lbError"));
    m_error->setFixedHeight(scaled(16));
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("m_lbProgress"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("m_pbCancel"));
}

void KsUploadListWidgetItem::buildLayout()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(scaled(4), scaled(4), 0, scaled(6));
    row->setSpacing(scaled(18));
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(scaled(6));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(0);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_retry, 2);
    left->addLayout(nameRow);
    left->addWidget(m_bar, 64);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(scaled(2));
    right->addWidget(m_error, 1);
    auto *cancelRow = new QHBoxLayout;
    cancelRow->setContentsMargins(0, 0, 0, 0);
    cancelRow->setSpacing(scaled(10));
    cancelRow->addWidget(m_percent, 1);
    cancelRow->addWidget(m_cancel, 2);
    right->addLayout(cancelRow, 1);
    // Stretch factors are scaled too, so the 30:7 split shifts slightly with rounding: at scale
    // 1.5 they become 45 and 10.
    row->addLayout(left, scaled(30));
    row->addLayout(right, scaled(7));
}

void KsUploadListWidgetItem::setName(const QString &name)
{
    m_name->setText(name);
}

void KsUploadListWidgetItem::setProgress(int value, int max)
{
    // Callers in this code pass max 100, so value is already a percent. The bar value is computed
    // in 64 bits so value*100 cannot overflow, and a zero or negative max yields 0.
    m_bar->setValue(max > 0 ? int(int64_t(value) * 100 / max) : 0);
    m_percent->setText(QStringLiteral("%1%").arg(value));
}

int KsUploadListWidgetItem::progress() const
{
    return m_bar->value();
}

void KsUploadListWidgetItem::setError(bool failed)
{
    m_failed = failed;
    m_retry->setVisible(failed);
    m_error->setText(failed ? tr("ID_UPLOAD_FAILED") : QString());
    // A failed row dims the groove to #545454 and greys the chunk, so the progress reached stays
    // visible.
    m_bar->setStyleSheet(QString::fromLatin1(kBarStyle)
                             .arg(scaled(7))
                             .arg(scaled(3))
                             .arg(failed ? QStringLiteral("#545454") : QStringLiteral("#666666"))
                             .arg(failed ? QStringLiteral("#666666") : QStringLiteral("#72DDF2")));
}

void KsUploadListWidgetItem::on_m_pbCancel_clicked()
{
    qDebug() << "KsUploadListWidgetItem::on_m_pbCancel_clicked";
    emit sgnlCancel(m_index);
}

void KsUploadListWidgetItem::on_m_pbRetry_clicked()
{
    qDebug() << "KsUploadListWidgetItem::on_m_pbRetry_clicked";
    // The row returns to the normal look at 0% before the signal goes out, so a handler sees a
    // fresh row.
    setError(false);
    setProgress(0, 100);
    emit sgnlRetry(m_index);
    if (IKsClound *cloud = IKsClound::getInstance())
        cloud->addUserActionByQueue(QStringLiteral("id_click_export_upload_retry"), QJsonObject());
}
