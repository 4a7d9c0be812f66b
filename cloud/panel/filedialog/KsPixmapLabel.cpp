/*
 * Builds a picture with its text to the right in one margin-free row, with 5 pixels between the
 * two until setSpacing changes it.
 */
#include "KsPixmapLabel.h"

#include <QHBoxLayout>
#include <QLabel>

KsPixmapLabel::KsPixmapLabel(QWidget *parent, const QPixmap &picture, const QString &text)
    : QWidget(parent)
    , m_text(text)
    , m_picture(picture)
{
    setContentsMargins(0, 0, 0, 0);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(5);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setContentsMargins(0, 0, 0, 0);
    m_pictureLabel->setPixmap(picture);
    // Fixing the label to the pixmap size keeps the layout from stretching the picture; a null
    // pixmap gives a label of no size.
    m_pictureLabel->setFixedSize(picture.size());
    m_textLabel = new QLabel(this);
    m_textLabel->setContentsMargins(0, 0, 0, 0);
    m_textLabel->setText(text);
    m_textLabel->adjustSize();
    m_row->addWidget(m_pictureLabel);
    m_row->addWidget(m_textLabel);
    // Installs the row on this widget; the layout was built without a parent, so this call is what
    // attaches it.
    setLayout(m_row);
}

void KsPixmapLabel::setSpacing(int spacing)
{
    m_row->setSpacing(spacing);
}
