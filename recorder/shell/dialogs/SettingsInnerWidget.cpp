/*
 * Builds the recording settings page and moves its values between the controls and the shared
 * KsTavoSettingsData instance. setupUi lays out the sections, loads the stored values, then
 * connects the pointer check boxes, whose states decide which dependent controls are enabled. A
 * shortcut edit is accepted into a local copy of the stored map only when no other action already
 * holds that key. saveSettings writes every control back, queues a usage event for each changed
 * choice and saves the file. The OK and Cancel buttons only emit sigConfirm and sigCancel.
 */
#include "SettingsInnerWidget.h"

#include "IKsClound.h"
#include "KsDialogsResources.h"
#include "KsTavoSettingsData.h"
#include "KsWidgetHelpers.h"
#include "KsZebCustomHSlider.h"
#include "ShortCutKeyEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Every usage event goes through the cloud singleton's queue. info defaults to an empty object.
void sendUsage(const QString &action, const QJsonObject &info = QJsonObject())
{
    IKsClound::getInstance()->addUserActionByQueue(action, info);
}

// Image paths are built by appending a file name to this prefix, as in the prefix plus
// "check_checked.png".
const char *const kOtherImages = ":/img/images/other/";

} // namespace

class SettingsInnerWidgetPrivate
{
public:
    SettingsInnerWidgetPrivate(SettingsInnerWidget *q, double scale)
        : q_ptr(q)
        , scale(scale)
    { }

    // Scales a design size and truncates the result: px(12) is 15 at scale 1.25 and 18 at scale
    // 1.5.
    int px(double base) const { return int(base * scale); }

    void setupUi();
    QWidget *buildContent();
    QWidget *buildButtonBar();
    QWidget *blackLine();
    QLabel *sectionLabel(const char *key);
    QLabel *textLabel(const QString &text, int width, int height);
    QCheckBox *makeCheckBox(const char *key, const char *name, int width, int height);
    QRadioButton *makeRadio(const char *key, const char *name, int width, int height);
    QPushButton *pictureButton(const char *picture, const char *name);
    QHBoxLayout *row(int leading);
    void buildShortCutRows(QVBoxLayout *column);
    void buildTimeCombo();
    void checkGroupButton(QButtonGroup *group, int id);
    void loadSettings();
    void updateMouseControls(bool mouse);

    SettingsInnerWidget *q_ptr;
    double scale;
    // The shared instance, read by loadSettings and written by saveSettings.
    KsTavoSettingsData *settings = nullptr;
    // Maps each action id to its last accepted key sequence. It starts as a copy of the stored map
    // and changes only when an edit passes the clash check.
    QMap<int, QKeySequence> shortcuts;

    QCheckBox *mouse = nullptr;
    QCheckBox *mouseRecord = nullptr;
    QCheckBox *mouseDisplay = nullptr;
    QPushButton *leftMouse = nullptr;
    QPushButton *rightMouse = nullptr;
    QPushButton *effect = nullptr;
    KsZebCustomHSlider *slider = nullptr;

    QButtonGroup *panelGroup = nullptr;
    QRadioButton *transparentInRecording = nullptr;
    QRadioButton *shrinkInRecording = nullptr;
    QRadioButton *hideInRecording = nullptr;

    // Maps each action id (0 to 2) to its editor. It is filled by buildShortCutRows.
    QMap<int, ShortCutKeyEditor *> editors;
    ShortCutKeyEditor *startPauseEditor = nullptr;
    ShortCutKeyEditor *stopEditor = nullptr;
    ShortCutKeyEditor *showOpWinEditor = nullptr;

    QButtonGroup *qualityGroup = nullptr;
    QComboBox *timeCombo = nullptr;
    QRadioButton *clearQuality = nullptr;
    QRadioButton *smoothQuality = nullptr;

    QButtonGroup *closeGroup = nullptr;
    QRadioButton *exitOnClose = nullptr;
    QRadioButton *trayOnClose = nullptr;
};

QWidget *SettingsInnerWidgetPrivate::blackLine()
{
    auto *line = new QWidget(q_ptr);
    // int(scale) truncates, so the line is 1 px for scales from 1 up to just below 2, and 0 px
    // below 1.
    line->setFixedHeight(int(scale));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet("background-color: #000000;");
    return line;
}

QLabel *SettingsInnerWidgetPrivate::sectionLabel(const char *key)
{
    auto *label = new QLabel(KsWidgetHelpers::trObject(key), q_ptr);
    label->setStyleSheet(
        QString("QLabel{font-size:%1px;font-family:Microsoft YaHei;color:#999999;background:transparent;}")
            .arg(px(12)));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QLabel *SettingsInnerWidgetPrivate::textLabel(const QString &text, int width, int height)
{
    auto *label = new QLabel(text, q_ptr);
    // A width of zero or less leaves the label free to size itself, as the minute label does.
    if (width > 0)
        label->setFixedSize(px(width), px(height));
    label->setStyleSheet(
        QString("QLabel{font-size:%1px;font-family:Microsoft YaHei;color:#d9d9d9;background:transparent;}")
            .arg(px(12)));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// One factory for every check box, its style chosen by its object name.
QCheckBox *SettingsInnerWidgetPrivate::makeCheckBox(const char *key, const char *name, int width, int height)
{
    auto *box = new QCheckBox(KsWidgetHelpers::trObject(key), q_ptr);
    box->setObjectName(name);
    box->setFixedSize(px(width), px(height));
    box->setFocusPolicy(Qt::NoFocus);
    // Every rule is scoped by the box's object name, so each sheet styles only its own box. The
    // indicator image changes with the unchecked, checked and disabled states.
    box->setStyleSheet(QString("QCheckBox#%1{spacing:%2px;font-size:%3px;font-family:Microsoft YaHei;color:#d9d9d9;}"
                               "QCheckBox#%1:disabled{color:#666666;}"
                               "QCheckBox#%1::indicator{width:%4px;height:%4px;}"
                               "QCheckBox#%1::indicator:unchecked{border-image:url(%5check_unchecked.png);}"
                               "QCheckBox#%1::indicator:checked{border-image:url(%5check_checked.png);}"
                               "QCheckBox#%1::indicator:disabled{border-image:url(%5check_uncheckable.png);}")
                           .arg(name)
                           .arg(px(4))
                           .arg(px(12))
                           .arg(px(14))
                           .arg(kOtherImages));
    return box;
}

QRadioButton *SettingsInnerWidgetPrivate::makeRadio(const char *key, const char *name, int width, int height)
{
    auto *radio = new QRadioButton(KsWidgetHelpers::trObject(key), q_ptr);
    radio->setObjectName(name);
    radio->setFixedSize(px(width), px(height));
    radio->setFocusPolicy(Qt::NoFocus);
    radio->setStyleSheet(
        QString("QRadioButton#%1{spacing:%2px;font-size:%3px;font-family:Microsoft YaHei;color:#d9d9d9;}"
                "QRadioButton#%1::indicator{width:%4px;height:%4px;}"
                "QRadioButton#%1::indicator:unchecked{border-image:url(%5radio_unchecked.png);}"
                "QRadioButton#%1::indicator:checked{border-image:url(%5radio_checked.png);}")
            .arg(name)
            .arg(px(8))
            .arg(px(12))
            .arg(px(14))
            .arg(kOtherImages));
    return radio;
}

// Pictures that only show a state: they take no clicks and no focus.
QPushButton *SettingsInnerWidgetPrivate::pictureButton(const char *picture, const char *name)
{
    auto *button = new QPushButton(q_ptr);
    // A null name leaves the button without an object name. The unscoped QPushButton rules still
    // apply to it.
    if (name)
        button->setObjectName(name);
    button->setFixedSize(px(24), px(24));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The image is the prefix plus picture plus "_link.png", replaced by "_disable.png" when the
    // button is disabled. This is how updateMouseControls shows whether an effect is available.
    button->setStyleSheet(QString("QPushButton{background:transparent;border:none;border-image:url(%1%2_link.png);}"
                                  "QPushButton:disabled{border-image:url(%1%2_disable.png);}")
                              .arg(kOtherImages)
                              .arg(picture));
    return button;
}

QHBoxLayout *SettingsInnerWidgetPrivate::row(int leading)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // addStretch takes a stretch factor, not pixels. Spare width is shared among a row's stretches
    // in proportion, so in a row with 12 and 360 the first stretch gets 12/372 of it. The column's
    // addStretch calls work the same way vertically.
    layout->addStretch(px(leading));
    return layout;
}

void SettingsInnerWidgetPrivate::buildShortCutRows(QVBoxLayout *column)
{
    // The loop index is the action id: 0 start/pause, 1 stop, 2 show panel. The same ids key
    // editors, the shortcuts map, the stored settings and the event names in onShortCutChanged, so
    // these arrays must keep this order.
    const char *captions[] = { "ID_START_PAUSE", "ID_STOP_RECORD", "ID_DISPLAY_OP_WIN" };
    ShortCutKeyEditor **targets[] = { &startPauseEditor, &stopEditor, &showOpWinEditor };
    const int gaps[] = { 16, 16, 30 };
    for (int action = 0; action < 3; ++action) {
        auto *editor = new ShortCutKeyEditor(KsWidgetHelpers::trObject(captions[action]), scale, q_ptr);
        editor->setFixedSize(px(400), px(24));
        *targets[action] = editor;
        editors.insert(action, editor);
        QObject::connect(
            editor, &ShortCutKeyEditor::sigShortCutChanged, q_ptr, &SettingsInnerWidget::onShortCutChanged);
        // Each editor starts unmarked. loadSettings fills in its text afterwards.
        editor->setInvalid(false);
        QHBoxLayout *line = row(24);
        line->addWidget(editor);
        line->addStretch(px(60));
        column->addLayout(line);
        column->addStretch(px(gaps[action]));
    }
}

void SettingsInnerWidgetPrivate::buildTimeCombo()
{
    timeCombo = new QComboBox(q_ptr);
    timeCombo->setObjectName("comb");
    timeCombo->setFixedSize(px(90), px(24));
    timeCombo->setFocusPolicy(Qt::ClickFocus);
    // Typed values are not added to the list, and no completer rewrites them. The validator admits
    // only integers, and onRectTimeValueChanged holds them to 1..300.
    timeCombo->setInsertPolicy(QComboBox::NoInsert);
    timeCombo->setEditable(true);
    timeCombo->setCompleter(nullptr);
    timeCombo->setValidator(new QIntValidator(timeCombo));
    auto *list = new QListView(timeCombo);
    list->setObjectName("listview");
    list->verticalScrollBar()->setObjectName("fontscrollbar");
    timeCombo->setView(list);
    for (const char *minutes : { "3", "5", "10", "20", "60", "120", "150", "200", "300" })
        timeCombo->addItem(minutes);
    // The last item, 300, shows until loadSettings sets the stored length.
    timeCombo->setCurrentIndex(timeCombo->count() - 1);
    // %1 is used for both the box radius and the scroll handle radius. %3 is used for both the
    // text padding and the scroll bar width.
    timeCombo->setStyleSheet(
        QString("QComboBox#comb{background-color:#444444;color:#D9D9D9;border:none;border-radius:%1px;"
                "font-size:%2px;font-family:Microsoft YaHei;padding-left:%3px;}"
                "QComboBox#comb::drop-down{border:none;width:%4px;}"
                "QComboBox#comb::down-arrow{width:%5px;height:%5px;"
                "border-image:url(:/img/images/effect_title/title_combox_select.png);}"
                "QListView#listview{background-color:#414141;color:#D9D9D9;outline:0px;border:none;}"
                "QListView#listview::item{background-color:#414141;color:#D9D9D9;}"
                "QListView#listview::item:hover,QListView#listview::item:selected{background-color:#585858;}"
                "QScrollBar#fontscrollbar:vertical{width:%3px;background:#414141;}"
                "QScrollBar#fontscrollbar::handle:vertical{background:#585858;border-radius:%1px;}")
            .arg(px(4))
            .arg(px(12))
            .arg(px(6))
            .arg(px(20))
            .arg(px(12)));
}

QWidget *SettingsInnerWidgetPrivate::buildContent()
{
    auto *content = new QWidget(q_ptr);
    // The content has a fixed height, so the column's stretch factors share whatever height the
    // rows leave over.
    content->setFixedHeight(px(662));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet("background-color: #222222;");
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(px(48), px(26), px(24), 0);
    column->setSpacing(0);

    // Pointer.
    column->addWidget(sectionLabel("ID_MOUSE"));
    column->addStretch(px(12));
    mouse = makeCheckBox("ID_RECORD_MOUSE", "mouse", 100, 16);
    QHBoxLayout *line = row(12);
    line->addWidget(mouse);
    line->addStretch(px(360));
    column->addLayout(line);
    column->addStretch(px(25));

    mouseRecord = makeCheckBox("ID_RECORD_MOUSE_EFFECT", "mouse_record", 118, 16);
    leftMouse = pictureButton("mouse_left_button", "m_pLeftMouseIconBtn");
    rightMouse = pictureButton("mouse_right_button", nullptr);
    line = row(48);
    line->addWidget(mouseRecord);
    line->addStretch(px(16));
    line->addWidget(textLabel(KsWidgetHelpers::trObject("ID_LEFT_MOUSE"), 24, 16));
    line->addStretch(px(12));
    line->addWidget(leftMouse);
    line->addStretch(px(34));
    line->addWidget(textLabel(KsWidgetHelpers::trObject("ID_RIGHT_MOUSE"), 24, 16));
    line->addStretch(px(12));
    line->addWidget(rightMouse);
    line->addStretch(px(192));
    column->addLayout(line);
    column->addStretch(px(27));

    mouseDisplay = makeCheckBox("ID_DISPLAY_MOUSE_EFFECT", "mouse_display", 118, 16);
    effect = pictureButton("mouse_effect", nullptr);
    slider = new KsZebCustomHSlider(scale, q_ptr);
    slider->setFixedSize(px(86), px(8));
    line = row(48);
    line->addWidget(mouseDisplay);
    line->addStretch(px(16));
    line->addWidget(textLabel(KsWidgetHelpers::trObject("ID_COLOR"), 24, 16));
    line->addStretch(px(12));
    line->addWidget(effect);
    line->addStretch(px(34));
    line->addWidget(textLabel(KsWidgetHelpers::trObject("ID_SIZE"), 24, 16));
    line->addStretch(px(12));
    line->addWidget(slider);
    line->addStretch(px(120));
    column->addLayout(line);
    column->addStretch(px(37));

    // Control panel while recording.
    column->addWidget(sectionLabel("ID_RECORD_OP_PANEL"));
    column->addStretch(px(12));
    // The group ids are the stored values: panel 0 transparent, 1 shrink, 2 hide. Below, quality
    // uses 0 clear and 1 smooth, and closing uses 0 exit and 1 tray.
    panelGroup = new QButtonGroup(q_ptr);
    transparentInRecording = makeRadio("ID_TRANSPARENT_IN_RECORDING", "transparent_in_recording", 114, 20);
    shrinkInRecording = makeRadio("ID_SHRINK_IN_RECORDING", "shrink_in_recording", 114, 20);
    hideInRecording = makeRadio("ID_HIDE_IN_RECORDING", "hide_in_recording", 114, 20);
    panelGroup->addButton(transparentInRecording, 0);
    panelGroup->addButton(shrinkInRecording, 1);
    panelGroup->addButton(hideInRecording, 2);
    line = row(24);
    line->addWidget(transparentInRecording);
    line->addWidget(shrinkInRecording);
    line->addWidget(hideInRecording);
    line->addStretch(px(114));
    column->addLayout(line);
    column->addStretch(px(32));

    // Shortcuts.
    column->addWidget(sectionLabel("ID_SHORTCUT"));
    column->addStretch(px(12));
    buildShortCutRows(column);

    // Time limit.
    column->addWidget(sectionLabel("ID_RECORD_LEN"));
    column->addStretch(px(12));
    buildTimeCombo();
    QLabel *setLen = textLabel(KsWidgetHelpers::trObject("ID_SET_LEN"), 84, 24);
    setLen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *minute = textLabel(KsWidgetHelpers::trObject("ID_MINUTE"), 0, 0);
    minute->setAlignment(Qt::AlignCenter);
    line = row(24);
    line->addWidget(setLen);
    line->addStretch(px(9));
    line->addWidget(timeCombo);
    line->addStretch(px(4));
    line->addWidget(minute);
    line->addStretch(px(307));
    column->addLayout(line);
    column->addStretch(px(38));

    // Quality.
    column->addWidget(sectionLabel("ID_RECORD_QUALITY"));
    column->addStretch(px(12));
    qualityGroup = new QButtonGroup(q_ptr);
    clearQuality = makeRadio("ID_CLEAR_QUALITY", "clear_quality", 92, 20);
    smoothQuality = makeRadio("ID_SMOOTH_QUALITY", "smooth_quality", 92, 20);
    qualityGroup->addButton(clearQuality, 0);
    qualityGroup->addButton(smoothQuality, 1);
    line = row(24);
    line->addWidget(clearQuality);
    line->addWidget(smoothQuality);
    line->addStretch(px(276));
    column->addLayout(line);
    column->addStretch(px(32));

    // Closing the main panel.
    column->addWidget(sectionLabel("ID_RECORD_CLOSE"));
    column->addStretch(px(12));
    closeGroup = new QButtonGroup(q_ptr);
    exitOnClose = makeRadio("ID_EXIT", "exit", 92, 20);
    trayOnClose = makeRadio("ID_MIN_TO_TRAYICON", "mini_to_tray", 192, 20);
    closeGroup->addButton(exitOnClose, 0);
    closeGroup->addButton(trayOnClose, 1);
    line = row(24);
    line->addWidget(exitOnClose);
    line->addWidget(trayOnClose);
    line->addStretch(px(176));
    column->addLayout(line);
    column->addStretch(px(30));
    return content;
}

QWidget *SettingsInnerWidgetPrivate::buildButtonBar()
{
    auto *bar = new QWidget(q_ptr);
    bar->setObjectName("settingsButtonBar");
    bar->setFixedSize(px(556), px(48));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QString("QWidget#settingsButtonBar{background-color:#222222;border-radius:%1px;}").arg(px(12)));
    // The first arg fills %1 with the background and border fragment. The font size and radius
    // then fill %2 and %3.
    const QString buttonStyle = QString("QPushButton{%1color:#eeeeee;font-size:%2px;font-family:Microsoft YaHei;"
                                        "border-radius:%3px;}");
    auto *ok = new QPushButton(KsWidgetHelpers::trObject("ID_OK"), bar);
    ok->setObjectName("settingsOk");
    ok->setFixedSize(px(80), px(28));
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setStyleSheet(buttonStyle.arg("background-color:#515151;border:none;").arg(px(12)).arg(px(4)));
    auto *cancel = new QPushButton(KsWidgetHelpers::trObject("ID_CANCEL"), bar);
    cancel->setObjectName("settingsCancel");
    cancel->setFixedSize(px(80), px(28));
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setStyleSheet(
        buttonStyle.arg("background-color:transparent;border:1px solid #979797;").arg(px(12)).arg(px(4)));
    // The buttons only emit the page's signals; nothing is saved until saveSettings is called.
    QObject::connect(ok, &QPushButton::clicked, q_ptr, &SettingsInnerWidget::sigConfirm);
    QObject::connect(cancel, &QPushButton::clicked, q_ptr, &SettingsInnerWidget::sigCancel);

    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addStretch(px(356));
    line->addWidget(ok);
    line->addStretch(px(16));
    line->addWidget(cancel);
    line->addStretch(px(24));
    return bar;
}

void SettingsInnerWidgetPrivate::setupUi()
{
    settings = KsTavoSettingsData::instance();
    q_ptr->setFocusPolicy(Qt::ClickFocus);
    auto *page = new QVBoxLayout(q_ptr);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(blackLine());
    page->addWidget(buildContent());
    page->addWidget(blackLine());
    page->addWidget(buildButtonBar());

    // The time check is connected before loading so that a stored value out of range is
    // corrected at once.
    QObject::connect(timeCombo, &QComboBox::currentTextChanged, q_ptr, &SettingsInnerWidget::onRectTimeValueChanged);
    loadSettings();
    // The toggle slots are connected only after loading, so setting the stored states fires none
    // of them. updateMouseControls below then applies the dependent states once.
    QObject::connect(mouse, &QCheckBox::toggled, q_ptr, &SettingsInnerWidget::onMouseToggled);
    QObject::connect(mouseRecord, &QCheckBox::toggled, q_ptr, &SettingsInnerWidget::onMouseRecordToggled);
    QObject::connect(mouseDisplay, &QCheckBox::toggled, q_ptr, &SettingsInnerWidget::onMouseDisplayToggled);
    // The dialog's drag offsets reach the slider, so its separate bubble window moves with the
    // dialog.
    QObject::connect(q_ptr, &SettingsInnerWidget::sigMoved, slider, &KsZebCustomHSlider::onMoved);
    updateMouseControls(mouse->isChecked());
}

// A stored id that names no button checks the group's first one, so the group always
// holds a choice to save.
void SettingsInnerWidgetPrivate::checkGroupButton(QButtonGroup *group, int id)
{
    QAbstractButton *button = group->button(id);
    if (!button)
        button = group->buttons().value(0);
    if (button)
        button->setChecked(true);
}

void SettingsInnerWidgetPrivate::loadSettings()
{
    mouse->setChecked(settings->bIsRecordMouse);
    mouseRecord->setChecked(settings->bIsRecordMouseEffect);
    mouseDisplay->setChecked(settings->bIsDisplayMouseEffect);
    checkGroupButton(panelGroup, settings->opActionType);
    // Setting the text fires onRectTimeValueChanged. A stored 0 shows as 1 and 500 shows as 300,
    // while a value not in the list, such as 45, stays as typed text.
    timeCombo->setCurrentText(QString::number(settings->recordTimeLength));
    checkGroupButton(qualityGroup, settings->qualityType);
    checkGroupButton(closeGroup, settings->closeType);
    slider->setValue(settings->iMouseRadius);
    // The local copy is what clashes are checked against and what saveSettings writes back. The
    // stored map stays unchanged until then.
    shortcuts = settings->shortcuts;
    for (auto it = settings->shortcuts.constBegin(); it != settings->shortcuts.constEnd(); ++it) {
        // Only ids with an editor fill a field. Other stored ids stay in the copy but are never
        // shown.
        if (ShortCutKeyEditor *editor = editors.value(it.key()))
            editor->setValue(it.value().toString(QKeySequence::NativeText));
    }
}

void SettingsInnerWidgetPrivate::updateMouseControls(bool mouseOn)
{
    // The dependent controls need the master box checked. With pointer on, click effect off and
    // area effect on, the click pictures are disabled, while the colour picture and size slider
    // stay enabled.
    mouseRecord->setEnabled(mouseOn);
    mouseDisplay->setEnabled(mouseOn);
    const bool clicks = mouseOn && mouseRecord->isChecked();
    leftMouse->setEnabled(clicks);
    rightMouse->setEnabled(clicks);
    const bool area = mouseOn && mouseDisplay->isChecked();
    effect->setEnabled(area);
    slider->setEnabled(area);
}

SettingsInnerWidget::SettingsInnerWidget(const double &scale, QWidget *parent)
    : KsPromptDlgShellInnerWidget(parent)
    , d_ptr(new SettingsInnerWidgetPrivate(this, scale))
{
    ksInitDialogsResources();
    d_ptr->setupUi();
}

SettingsInnerWidget::~SettingsInnerWidget() = default;

void SettingsInnerWidget::onMouseToggled(bool toggled)
{
    d_func()->updateMouseControls(toggled);
}

void SettingsInnerWidget::onMouseRecordToggled(bool toggled)
{
    Q_D(SettingsInnerWidget);
    // This applies the same rule as updateMouseControls, to the click pictures only.
    const bool enabled = d->mouse->isChecked() && toggled;
    d->leftMouse->setEnabled(enabled);
    d->rightMouse->setEnabled(enabled);
}

void SettingsInnerWidget::onMouseDisplayToggled(bool toggled)
{
    Q_D(SettingsInnerWidget);
    const bool enabled = d->mouse->isChecked() && toggled;
    d->effect->setEnabled(enabled);
    d->slider->setEnabled(enabled);
}

void SettingsInnerWidget::onShortCutChanged()
{
    Q_D(SettingsInnerWidget);
    // When the slot is called directly or by another sender type, the cast yields null and nothing
    // happens.
    auto *changed = qobject_cast<ShortCutKeyEditor *>(sender());
    if (!changed)
        return;
    const QKeySequence candidate = changed->keySequence();
    int ownAction = -1;
    // editors iterates in ascending id order. Example: start/pause holds F9 and the user enters F9
    // for stop. The id 0 entry matches, so stop is marked invalid and the slot returns before
    // shortcuts[1] changes. saveSettings then keeps stop's old key.
    for (auto it = d->editors.constBegin(); it != d->editors.constEnd(); ++it) {
        if (it.value() == changed) {
            ownAction = it.key();
            continue;
        }
        // Compared with what the other actions last accepted, not with what their lists show.
        if (d->shortcuts.value(it.key()) == candidate) {
            changed->setInvalid(true);
            return;
        }
        // The mark is cleared for each other action that does not clash, but a clash found later
        // in the loop still ends the slot with the editor marked invalid.
        changed->setInvalid(false);
    }
    // An editor that is not in the map has no action id to store the key under.
    if (ownAction < 0)
        return;
    d->shortcuts[ownAction] = candidate;
    static const char *const events[]
        = { "id_click_recordsetting_start_pause", "id_click_recordsetting_stop", "id_click_recordsetting_show_window" };
    // Only ids 0 to 2 have an event name. The key is sent in portable text form.
    if (ownAction < 3)
        sendUsage(events[ownAction], QJsonObject { { "key", candidate.toString(QKeySequence::PortableText) } });
}

void SettingsInnerWidget::onRectTimeValueChanged(const QString &text)
{
    Q_D(SettingsInnerWidget);
    // toInt returns 0 for empty or non-numeric text, so clearing the field while typing shows 1 at
    // once, and 450 becomes 300. Setting the text fires this slot again with an in-range value,
    // which ends the loop.
    const int minutes = text.toInt();
    if (minutes <= 0)
        d->timeCombo->setCurrentText("1");
    else if (minutes > 300)
        d->timeCombo->setCurrentText("300");
}

void SettingsInnerWidget::saveSettings()
{
    Q_D(SettingsInnerWidget);
    KsTavoSettingsData *s = d->settings;

    // Each value is compared with the stored one before it is overwritten, so an event is queued
    // only for a real change.
    const bool recordMouse = d->mouse->isChecked();
    if (recordMouse != s->bIsRecordMouse)
        sendUsage("id_click_recordsetting_with_mouse");
    s->bIsRecordMouse = recordMouse;

    const bool clickEffect = d->mouseRecord->isChecked();
    if (clickEffect != s->bIsRecordMouseEffect)
        sendUsage("id_click_recordsetting_with_mouse_effect");
    s->bIsRecordMouseEffect = clickEffect;

    const bool areaEffect = d->mouseDisplay->isChecked();
    if (areaEffect != s->bIsDisplayMouseEffect)
        sendUsage("id_click_recordsetting_with_mouse_rect");
    s->bIsDisplayMouseEffect = areaEffect;

    // checkedId gives -1 when no button is checked. That value is stored but matches none of the
    // event branches.
    const int panel = d->panelGroup->checkedId();
    if (panel != s->opActionType) {
        if (panel == 2)
            sendUsage("id_click_recordsetting_hide");
        else if (panel == 1)
            sendUsage("id_click_recordsetting_min");
        else if (panel == 0)
            sendUsage("id_click_recordsetting_transparent");
    }
    s->opActionType = panel;

    // onRectTimeValueChanged has already held the text to 1..300. The event carries the new number
    // of minutes.
    const int minutes = d->timeCombo->currentText().toInt();
    if (minutes != s->recordTimeLength)
        sendUsage("id_click_recordsetting_duration_setting", QJsonObject { { "duration", minutes } });
    s->recordTimeLength = minutes;

    const int quality = d->qualityGroup->checkedId();
    if (quality != s->qualityType) {
        if (quality == 0)
            sendUsage("id_click_recordsetting_sharpness");
        else if (quality == 1)
            sendUsage("id_click_recordsetting_fluency");
    }
    s->setQualityType(quality);

    // The closing behaviour and pointer size are stored without usage events.
    s->closeType = d->closeGroup->checkedId();
    s->iMouseRadius = d->slider->value();
    // Only ids with an editor are written, each taken from the local copy, so a rejected clash
    // leaves the action's last accepted key.
    for (auto it = d->editors.constBegin(); it != d->editors.constEnd(); ++it)
        s->shortcuts[it.key()] = d->shortcuts.value(it.key());
    // The file is written only after every field has been set.
    s->saveToFile();
}
