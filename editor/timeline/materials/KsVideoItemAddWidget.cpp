/*
 * Builds the import tile at a fixed scaled size: a pictured button above a grey tip label in a
 * vertical layout. A click on the button is passed on unchanged as sgnlAddClicked, and the tile
 * starts no import itself.
 */
#include "KsVideoItemAddWidget.h"

#include "KsMaterialsImages.h"
#include "KsUiScale.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KsVideoItemAddWidget::KsVideoItemAddWidget(QWidget *parent)
    : QWidget(parent)
{
    initMaterialsImages();
    // This is the same outer size as a source tile, 154 by 116 at scale one, so the grid's column
    // count fits both kinds of tile.
    setFixedSize(uiScaled(154), uiScaled(116));
    auto *layout = new QVBoxLayout(this);
    // There is no bottom margin. At scale one the stack is 5 + 81 + 8 + 20 = 114 of the 116
    // pixels.
    layout->setContentsMargins(uiScaled(5), uiScaled(5), uiScaled(5), 0);
    layout->setSpacing(uiScaled(8));
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("m_pbAddSource"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(uiScaled(144), uiScaled(81));
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background: #2B2B2B;border-image:url(:/img/images/video_material/source_add.png);}"
        "QPushButton:hover,QPushButton:pressed{border-image:url(:/img/images/video_material/"
        "source_add_hover_press.png);}"));
    // The signal is connected straight to a signal, so any receiver of sgnlAddClicked runs on each
    // click.
    connect(button, &QPushButton::clicked, this, &KsVideoItemAddWidget::sgnlAddClicked);
    auto *tip = new QLabel(tr("ID_IMPORT_SOURCE"), this);
    tip->setObjectName(QStringLiteral("lbTip"));
    tip->setFixedSize(uiScaled(120), uiScaled(20));
    tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tip->setStyleSheet(
        QStringLiteral("QLabel#lbTip{background-color: transparent;font-size:%1px;color:#999999;}").arg(uiScaled(14)));
    layout->addWidget(button);
    layout->addWidget(tip);
}
