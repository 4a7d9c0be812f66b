/*
 * Builds and drives the column of place buttons. The dialog adds buttons and separators in display
 * order, and each button's press comes back to slot_ButtonPressed. Afterwards the owner can
 * enable, disable or select places by id. Every button is kept in m_buttons, which all the by-id
 * methods scan, so an id shared by several buttons affects each of them. Selecting one button
 * gives it the selected color and returns every other enabled button to the normal color; disabled
 * buttons are left as they are.
 */
#include "KsFileDialogPass.h"

#include "DriveButton.h"
#include "KsFileDialogStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

using KsFileDialogStyle::px;

namespace {
const QString kCloudPlace = QStringLiteral("ID_OPEN_CLOUD");
}

KsFileDialogPass::KsFileDialogPass(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    // Buttons and separators go into m_column, and the expanding spacer below it pushes them to
    // the top however tall the panel is.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(1);
    outer->addLayout(m_column);
    outer->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void KsFileDialogPass::addButton(const QString &placeId, const QString &text, const QPixmap &icon,
                                 const QString &cloudFolderId)
{
    auto *button = new DriveButton(this, m_scale);
    button->setPlace(placeId, text, icon, cloudFolderId);
    // The size is truncated after scaling, so at scale 1.5 a button is 226 by 52 pixels.
    button->setFixedSize(px(151, m_scale), px(35, m_scale));
    m_column->addWidget(button);
    m_buttons.append(button);
    connect(button, &DriveButton::sgl_Pressed, this, &KsFileDialogPass::slot_ButtonPressed);
}

void KsFileDialogPass::addSeparator()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The expanding spacers on both sides center the line, which is at least 112 scaled pixels
    // wide.
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(px(112, m_scale));
    row->addWidget(line);
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_column->addLayout(row);
}

void KsFileDialogPass::setPlacesEnabled(bool localEnabled, bool cloudEnabled)
{
    // Only buttons whose id is the cloud place follow cloudEnabled; every other button, drives
    // included, follows localEnabled.
    for (DriveButton *button : qAsConst(m_buttons))
        button->setButtonEnabled(button->passId() == kCloudPlace ? cloudEnabled : localEnabled);
}

void KsFileDialogPass::disableButton(const QString &placeId)
{
    for (DriveButton *button : qAsConst(m_buttons)) {
        if (button->passId() == placeId)
            button->setButtonEnabled(false);
    }
}

void KsFileDialogPass::selectButton(const QString &placeId)
{
    for (DriveButton *button : qAsConst(m_buttons)) {
        // Disabled buttons keep their look. If placeId matches no button, every enabled button
        // ends up deselected.
        if (!button->isButtonEnabled())
            continue;
        if (button->passId() == placeId)
            button->setSelected(true, DriveButton::selectedColor());
        else
            button->setSelected(false, DriveButton::normalColor());
    }
}

void KsFileDialogPass::slot_ButtonPressed(DriveButton *pButton)
{
    for (DriveButton *button : qAsConst(m_buttons)) {
        if (button != pButton && button->isButtonEnabled())
            button->setSelected(false, DriveButton::normalColor());
    }
    // Pressing a disabled button still clears the others, but it selects nothing and emits no
    // signal.
    if (pButton->isButtonEnabled()) {
        pButton->setSelected(true, DriveButton::selectedColor());
        emit sgl_ChangePass(pButton->passId(), pButton->netId());
    }
}
