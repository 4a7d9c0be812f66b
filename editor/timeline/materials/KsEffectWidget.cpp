/*
 * Builds the transitions page as a row of three tiles, each a KsEffectItemWidget above its
 * caption, packed to the left. A tile's add request goes straight out as addEffect. Its preview
 * request first clears the mark on every other tile, then goes out as previewEffect, so no other
 * tile keeps its mark. clearSelection unmarks all tiles for callers outside the page.
 */
#include "KsEffectWidget.h"

#include "KsEffectItemWidget.h"
#include "KsMaterialsImages.h"
#include "KsUiScale.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

KsEffectWidget::KsEffectWidget(QWidget *parent)
    : QWidget(parent)
{
    initMaterialsImages();
    struct Kind
    {
        const char *name;
        int type;
        const char *picture;
        QString label;
        QString tip;
    };
    // The array order is the on-screen order. The type given to each tile is set separately, so
    // from left to right the row reads 1, 3, 2 by type.
    const Kind kinds[] = {
        { "m_wdCross", 1, ":/img/images/effect_title/add_effect_cross.png", tr("ID_EFFECT_INOUT"),
            tr("ID_TIP_EFFECT_INOUT") },
        { "m_wdFromLeft", 3, ":/img/images/effect_title/add_effect_from_left.png", tr("ID_EFFECT_LEFT"),
            tr("ID_TIP_EFFECT_LEFT") },
        { "m_wdFromRight", 2, ":/img/images/effect_title/add_effect_from_right.png", tr("ID_EFFECT_RIGHT"),
            tr("ID_TIP_EFFECT_RIGHT") },
    };
    // A bare QWidget selector reaches every descendant, so tiles and captions also get the
    // transparent background and the scaled grey text.
    setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-family: Microsoft YaHei; font-size: "
                                 "%1px;color:#999999;}")
                      .arg(uiScaled(14)));
    auto *row = new QHBoxLayout(this);
    const int margin = uiScaled(32);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(uiScaled(20));
    for (const Kind &kind : kinds) {
        auto *item = new KsEffectItemWidget(QString::fromLatin1(kind.picture), kind.type, this);
        item->setObjectName(QString::fromLatin1(kind.name));
        item->setToolTip(kind.tip);
        auto *label = new QLabel(kind.label, this);
        label->setAlignment(Qt::AlignCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(uiScaled(10));
        column->addWidget(item);
        column->addWidget(label);
        // The stretch holds the tile and its caption at the top of their column.
        column->addStretch();
        row->addLayout(column);
        m_items << item;
        m_labels << label;
        connect(item, &KsEffectItemWidget::add, this, &KsEffectWidget::addEffect);
        connect(item, &KsEffectItemWidget::preview, this, [this, item](int type) { onItemPreview(item, type); });
    }
    // The closing stretch keeps the columns packed at the left when the page is wider than they
    // need.
    row->addStretch();
}

void KsEffectWidget::clearSelection()
{
    qDebug() << "KsEffectWidget::clearSelection";
    for (KsEffectItemWidget *item : qAsConst(m_items))
        item->setSelected(false);
}

void KsEffectWidget::onItemPreview(KsEffectItemWidget *previewed, int type)
{
    for (KsEffectItemWidget *item : qAsConst(m_items)) {
        if (item != previewed)
            item->setSelected(false);
    }
    emit previewEffect(type);
}
