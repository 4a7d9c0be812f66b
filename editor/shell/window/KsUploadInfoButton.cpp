/*
 * Builds a flat push button whose face is a thin 0–100 progress bar followed by a count such as
 * "(2/5)", both sized by the app's scale factor. The count is four labels in a row. setCounts
 * writes the two middle labels and countText reads them, so countText returns the same text the
 * button shows.
 */
#include "KsUploadInfoButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {
// Reads the application's "scalefactor" property, and a missing or non-positive value counts as
// 1.0. The result never drops below 1, so scale 1.5 turns 6 into 9, while scale 0.1 turns 6 into 1
// rather than 0.
int scaledSize(int n)
{
    const double scale = qApp->property("scalefactor").toDouble();
    return std::max(1, int(n * (scale > 0 ? scale : 1.0)));
}
} // namespace

KsUploadInfoButton::KsUploadInfoButton(QWidget *parent)
    : QPushButton(parent)
{
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("m_barProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFixedSize(scaledSize(110), scaledSize(6));
    auto *open = new QLabel(QStringLiteral("("), this);
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("m_lbNumber"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("m_lbCount"));
    auto *close = new QLabel(QStringLiteral(")"), this);
    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    for (QLabel *label : { open, m_number, m_count, close })
        labels->addWidget(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledSize(10));
    layout->addWidget(m_bar);
    layout->addLayout(labels);
    // %1 becomes the 12px font size and both %2 markers become the 3px corner radius, since arg
    // fills every copy of the lowest marker left.
    setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;border:0px solid red;}QLabel{font-size:%1px;"
                                 "color:#eeeeee;background-color:transparent;}QLabel#m_lbNumber{color:#7FDDF0;}"
                                 "QProgressBar{border-radius: %2px;background-color: #666666;border:0px solid red;}"
                                 "QProgressBar::chunk{background-color: #72DDF2;border-radius: %2px;}")
                      .arg(scaledSize(12))
                      .arg(scaledSize(3)));
}

void KsUploadInfoButton::setCounts(int a, int b)
{
    // The slash lives in the first label, so setCounts(2, 5) shows "(2/5)".
    m_number->setText(QStringLiteral("%1/").arg(a));
    m_count->setText(QString::number(b));
}

void KsUploadInfoButton::setProgress(int value)
{
    m_bar->setValue(value);
}

int KsUploadInfoButton::progress() const
{
    return m_bar->value();
}

QString KsUploadInfoButton::countText() const
{
    return QStringLiteral("(") + m_number->text() + m_count->text() + QStringLiteral(")");
}
