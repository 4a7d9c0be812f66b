/*
 * Owns the caps-lock bubble through a guarded pointer. create makes it hidden and disabled;
 * showState toggles it along with the field's icon; placeBeside and moveBy position it. The other
 * calls skip the bubble before create or after it has been freed.
 */
#include "KsCapsLockNotice.h"

#include "KsLineEdit.h"
#include "KsLineEditToast.h"
#include "KsLoginWidgetStyle.h"

#include <QVariantMap>

using KsLoginWidgetStyle::px;

KsCapsLockNotice::~KsCapsLockNotice()
{
    // The bubble belongs to the dialog, which may outlive the page in tests: it goes with the page.
    delete m_toast.data();
}

void KsCapsLockNotice::create(double scale, QWidget *dialog, QWidget *page)
{
    m_scale = scale;
    m_dialog = dialog;
    // Disabled so the bubble takes no mouse or keyboard input.
    m_toast = new KsLineEditToast(scale, dialog ? dialog : page);
    m_toast->setFixedSize(px(110, scale), px(32, scale));
    m_toast->initWidget({ { QStringLiteral("message"), QObject::tr("ID_CAPS_OPEN") } });
    m_toast->hide();
    m_toast->setEnabled(false);
}

void KsCapsLockNotice::showState(bool on, QObject *sender)
{
    if (m_toast)
        m_toast->setVisible(on);
    if (auto *edit = qobject_cast<KsLineEdit *>(sender))
        edit->setCapsLockIconVisible(on);
}

void KsCapsLockNotice::placeBeside(int rowY)
{
    if (!m_toast)
        return;
    const int dialogX = m_dialog ? m_dialog->x() : 0;
    const int dialogY = m_dialog ? m_dialog->y() : 0;
    // 602 design pixels right of the dialog's left edge, and 46 below the row. At scale 1.5, with
    // the dialog at (100, 200) and rowY 50, the bubble lands at (1003, 319).
    const int x = static_cast<int>(dialogX + 602 * m_scale);
    const int y = static_cast<int>(dialogY + rowY + 46 * m_scale);
    m_toast->setGeometry(x, y, px(110, m_scale), px(32, m_scale));
}

void KsCapsLockNotice::moveBy(int dx, int dy)
{
    if (m_toast)
        m_toast->move(m_toast->x() + dx, m_toast->y() + dy);
}

void KsCapsLockNotice::hide()
{
    if (m_toast)
        m_toast->hide();
}
