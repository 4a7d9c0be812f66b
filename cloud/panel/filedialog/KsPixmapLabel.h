/*
 * Declares a widget pairing a picture and a text in one row, whose two labels callers reach
 * directly to restyle them.
 */
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A picture with a text to its right.
class KsPixmapLabel : public QWidget
{
public:
    KsPixmapLabel(QWidget *parent, const QPixmap &picture, const QString &text);

    void setSpacing(int spacing);
    QLabel *pictureLabel() const { return m_pictureLabel; }
    QLabel *textLabel() const { return m_textLabel; }

private:
    QString m_text;
    QPixmap m_picture;
    QLabel *m_pictureLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QHBoxLayout *m_row = nullptr;
};
