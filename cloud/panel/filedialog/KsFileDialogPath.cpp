/*
 * Builds the path bar and keeps its folder segments in step with the dialog. setPath throws the
 * old segments away and creates a root segment for the place, then one segment per folder in the
 * path; each segment forwards its own sgl_ChangePath. fitSegments then hides segments from the
 * root onward until the deepest ones fit, and it runs again on every resize. The back, select-all
 * and mode controls only emit signals. The mode button's picture follows m_displayMode, which the
 * dialog sets or a click toggles.
 */
#include "KsFileDialogPath.h"

#include "AddressButton.h"
#include "KsFileDialogStyle.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

using KsFileDialogStyle::px;
using KsFileDialogStyle::real;

namespace {
// Room the bar keeps for its right-hand tools before segments are hidden.
const int kToolsReserve = 130;
} // namespace

KsFileDialogPath::KsFileDialogPath(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    const double s = scale;
    // No Ctrl+W here: the title strip's close button owns it, and two owners in one window make
    // Qt drop the shortcut as ambiguous.
    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("prebtn"));
    m_backButton->setFocusPolicy(Qt::NoFocus);
    m_backButton->setFixedSize(px(16, s), px(16, s));
    m_divider = new QLabel(this);
    m_divider->setObjectName(QStringLiteral("lblicon"));
    m_divider->setFixedSize(px(2, s), px(15, s));
    m_selectAll = new QCheckBox(tr("ID_ITEMS_SELETE_ALL"), this);
    m_selectAll->setFocusPolicy(Qt::NoFocus);
    m_modeButton = new QPushButton(this);
    m_modeButton->setObjectName(QStringLiteral("modebtn"));
    m_modeButton->setFlat(true);
    m_modeButton->setFocusPolicy(Qt::NoFocus);

    // Holds the back button, the divider and then every segment in order; segments are appended
    // after the divider and removed from here again.
    m_addressRow = new QHBoxLayout;
    m_addressRow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_addressRow->setContentsMargins(0, 0, 0, 0);
    m_addressRow->setSpacing(0);
    m_addressRow->addWidget(m_backButton);
    m_addressRow->addSpacing(px(10, s));
    m_addressRow->addWidget(m_divider);
    m_addressRow->addSpacing(px(10, s));

    auto *bar = new QHBoxLayout(this);
    bar->setSpacing(px(10, s));
    bar->setContentsMargins(px(12, s), 0, px(12, s), 0);
    bar->addLayout(m_addressRow);
    bar->addStretch();
    bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_selectAll);
    bar->addWidget(m_modeButton);

    applySelectAllStyle();
    // Mode 0 is the initial value of m_displayMode, and it shows the thumbnail pictures.
    applyModePictures(false);

    // Back is a plain relay: the bar does not decide whether there is history to go back to.
    connect(m_backButton, &QPushButton::clicked, this, &KsFileDialogPath::sgl_BackHistory);
    connect(m_selectAll, &QCheckBox::clicked, this, &KsFileDialogPath::slotChangeSelectAllStatus);
    connect(m_modeButton, &QPushButton::clicked, this, &KsFileDialogPath::slotChangeDisplayMode);
}

void KsFileDialogPath::applySelectAllStyle()
{
    const double s = m_scale;
    // Sizes go in as reals. At scale 1.25 the box is 50 high, with a 17.5 font, 7.5 spacing and a
    // 20 pixel indicator.
    m_selectAll->setStyleSheet(
        QStringLiteral("QCheckBox{height:%1px;font-size:%2px;color:#666666;border-radius:2px;spacing:%3px;}"
                       "QCheckBox::indicator{width:%4px;height:%4px;}"
                       "QCheckBox::indicator:unchecked{image:url(:/rc/icon/unselect.png);}"
                       "QCheckBox::indicator:checked{image:url(:/rc/icon/selected.png);}")
            .arg(real(40, s), real(14, s), real(6, s), real(16, s)));
}

void KsFileDialogPath::applyModePictures(bool listPictures)
{
    // The hover picture is the same base name with _hover appended, so each mode needs a pair of
    // files.
    const QString base = listPictures ? QStringLiteral(":/rc/icon/listmode") : QStringLiteral(":/rc/icon/thumbnailmode");
    const QString edge = real(16, m_scale);
    m_modeButton->setStyleSheet(QStringLiteral("QPushButton#modebtn{border:none;width:%1px;height:%1px;"
                                               "background-color:#FFFFFF;border-image:url(%2.png);}"
                                               "QPushButton#modebtn:hover{border-image:url(%2_hover.png);}")
                                    .arg(edge, base));
}

void KsFileDialogPath::addSegment(AddressButton *segment)
{
    m_addressRow->addWidget(segment);
    m_segments.append(segment);
    // Segments emit straight through the bar's own signal, which lets setPath cut them off with a
    // single disconnect.
    connect(segment, &AddressButton::sgl_ChangePath, this, &KsFileDialogPath::sgl_ChangePath);
}

void KsFileDialogPath::setPath(const QString &placeId, const QString &placeText, const QString &path,
                               const QStringList &cloudIds)
{
    // A segment may be the one whose press led here: it goes once its handler has returned.
    for (AddressButton *segment : qAsConst(m_segments)) {
        m_addressRow->removeWidget(segment);
        segment->hide();
        // Disconnecting first stops a segment that is only scheduled for deletion from still
        // changing the path.
        segment->disconnect(this);
        segment->deleteLater();
    }
    m_segments.clear();

    auto *root = new AddressButton(this, m_scale);
    root->setText(placeText);
    // The root stands for the place itself: its path is empty and its network id is "0".
    root->setSegment(placeId, QString(), QStringLiteral("0"));
    root->resize(root->sizeHint());
    addSegment(root);

    // Empty parts are kept so that i stays the index into cloudIds. For "a//b" the parts are a,
    // empty and b, so b gets cloudIds[2] and the path "a/b".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    // Text is elided with the default font's metrics at 500 scaled pixels, not with the segment's
    // own font.
    const QFontMetrics metrics{QFont()};
    QString accumulated;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty())
            continue;
        accumulated = accumulated.isEmpty() ? part : accumulated + QLatin1Char('/') + part;
        auto *segment = new AddressButton(this, m_scale);
        segment->setText(metrics.elidedText(part, Qt::ElideRight, px(500, m_scale)));
        segment->resize(segment->sizeHint());
        // When cloudIds has no entry for this index, as for every local path, the segment's
        // network id is left empty.
        segment->setSegment(placeId, accumulated, i < cloudIds.size() ? cloudIds.at(i) : QString());
        addSegment(segment);
    }
    fitSegments();
}

void KsFileDialogPath::fitSegments()
{
    const int room = width() - kToolsReserve;
    int sum = 0;
    bool hiding = false;
    // Widths are summed from the deepest segment back. The first segment that pushes the sum over
    // the room is hidden, along with every segment before it, root included. Example: width 600
    // gives room 470; with widths 80, 200, 150 and 150 the sums are 150, 300 and 500, so the last
    // two stay and the first two hide. A bar narrower than 130 hides every segment.
    for (int i = m_segments.size() - 1; i >= 0; --i) {
        AddressButton *segment = m_segments.at(i);
        // The preferred width: the layout has already squeezed the segments to the new width
        // by the time the bar hears of it.
        sum += segment->sizeHint().width();
        if (!hiding && sum > room)
            hiding = true;
        segment->setVisible(!hiding);
    }
}

void KsFileDialogPath::resizeEvent(QResizeEvent *event)
{
    // Fitting uses the new width(), which is already set when the event arrives.
    fitSegments();
    QWidget::resizeEvent(event);
}

void KsFileDialogPath::setBackEnabled(bool on)
{
    m_backButton->setEnabled(on);
}

void KsFileDialogPath::setToolsVisible(bool visible)
{
    m_modeButton->setVisible(visible);
    // The select-all box follows the tools only when multi-select is on, so setMultiSelect must
    // come before this call to have any effect.
    if (m_multiSelect)
        m_selectAll->setVisible(visible);
}

void KsFileDialogPath::setDisplayMode(int mode)
{
    m_displayMode = mode;
    // Mode 1 shows the list pictures, and any other value shows the thumbnail ones.
    applyModePictures(mode == 1);
}

void KsFileDialogPath::setMultiSelect(bool on)
{
    m_multiSelect = on;
}

void KsFileDialogPath::setSelectAllVisible(bool visible)
{
    m_selectAll->setVisible(visible);
}

void KsFileDialogPath::setSelectAllChecked(bool checked)
{
    // A box hidden within the bar keeps its checked state untouched.
    if (m_selectAll->isVisibleTo(this))
        m_selectAll->setChecked(checked);
}

void KsFileDialogPath::clearSelectAll()
{
    m_selectAll->setChecked(false);
    // Always emits false, telling listeners that nothing is selected, even if the box was already
    // unchecked.
    emit sigSelAllStatusChanged(m_selectAll->isChecked());
}

void KsFileDialogPath::slotChangeDisplayMode()
{
    // Toggles between 0 and 1; the signal carries true exactly when the new mode is 0.
    if (m_displayMode == 0) {
        m_displayMode = 1;
        applyModePictures(true);
        emit sigCurDisplayMode(false);
    } else {
        m_displayMode = 0;
        applyModePictures(false);
        emit sigCurDisplayMode(true);
    }
}

void KsFileDialogPath::slotChangeSelectAllStatus()
{
    // clicked fires only for user clicks, so setChecked calls elsewhere never reach here. A
    // partial state counts as unchecked.
    emit sigSelAllStatusChanged(m_selectAll->checkState() == Qt::Checked);
}

void KsFileDialogPath::slotSetUnSelectAllStatus()
{
    // Unlike clearSelectAll, this emits nothing.
    m_selectAll->setChecked(false);
}
