#pragma once

#include "KsActionImpl.h"

#include <QColor>
#include <QRect>
#include <QString>

// Sets the title at once; a title change is not kept for undo.
class KsActionTitleChanged : public KsActionImpl
{
    Q_OBJECT
public:
    explicit KsActionTitleChanged(QObject *parent);

    void setInfo(const QString &text, const QColor &colour, const QRect &rect, int fontSize, const QString &fontName);

protected slots:
    void onTriggered() override;

private:
    QString m_text;
    QColor m_colour;
    QRect m_rect;
    int m_fontSize = 0;
    QString m_fontName;
};
