/*
 * Builds and runs a one-page profile form: a real-name edit, subject and grade boxes, province,
 * city and area boxes, and an editable school search box, then an error row and a save button.
 * Data comes in through slots (subjects, grades, region lists, school results) and requests go out
 * through signals, so each choice triggers a request whose answer fills the next box. Saving takes
 * two steps: slotClickedNextButton validates the form and sends name, subject and grade, and only
 * a successful reply in sltMoreInfoMakeTwo sends the school, whose successful reply closes the
 * window. The flag m_searchAllowed throttles school search; it is cleared when a search goes out
 * and set again by a reply, a network error or a timer. A hidden single region box with a
 * cascading menu shares the region slots.
 */
#include "KsRegisterMoreInfoWidget.h"

#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsLoginWidgetStyle.h"
#include "KsMoreInfoSchoolList.h"
#include "KsRegisterSchoolConnectionWidget.h"
#include "kscomboMulMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;
using KsMoreInfoStyle::ComboLook;

// Resolves the arrow and search image paths once; restyle switches between them as hover state and
// text change.
KsRegisterMoreInfoWidget::KsRegisterMoreInfoWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
    , m_arrowImage(KsMoreInfoStyle::imagePath(QStringLiteral("arrow_down_moreinfo.png")))
    , m_arrowHoverImage(KsMoreInfoStyle::imagePath(QStringLiteral("arrow_down_moreinfo_hover.png")))
    , m_searchImage(KsMoreInfoStyle::imagePath(QStringLiteral("search.png")))
    , m_searchHoverImage(KsMoreInfoStyle::imagePath(QStringLiteral("search_hover.png")))
{ }

KsRegisterMoreInfoWidget::~KsRegisterMoreInfoWidget() = default;

// Stores three delays in milliseconds: popupMs before the school popup opens after results arrive,
// emptySearchMs before an empty-keyword search is sent, and reallowMs after a search click before
// searching is allowed again.
void KsRegisterMoreInfoWidget::setTimerIntervals(int popupMs, int emptySearchMs, int reallowMs)
{
    m_popupMs = popupMs;
    m_emptySearchMs = emptySearchMs;
    m_reallowMs = reallowMs;
}

void KsRegisterMoreInfoWidget::initWidget(QMap<QString, QVariant> settings)
{
    // Settings are read first so that the prefilled name, subject and grade are already in the
    // members that the build and the later fill slots read.
    readSettings(settings);
    // Built once; a later showing puts the controls back as a fresh build would.
    if (m_body)
        resetBody();
    else
        buildBody();
    m_body->show();
}

void KsRegisterMoreInfoWidget::readSettings(const QMap<QString, QVariant> &settings)
{
    // The whole map is kept because the school rows, the cascading menu and the contact popup each
    // receive it; a missing key reads as an empty string.
    m_settings = settings;
    m_color = m_settings.value(QStringLiteral("color")).toString();
    // The product's hover colour is fixed, whatever the caller's settings say.
    m_hoverColor = QStringLiteral("#1890FF");
    m_pressColor = m_settings.value(QStringLiteral("pressColor")).toString();
    m_realName = m_settings.value(QStringLiteral("realName")).toString();
    m_subjectName = m_settings.value(QStringLiteral("subjectName")).toString();
    m_gradeName = m_settings.value(QStringLiteral("gradeName")).toString();
    m_schoolName = m_settings.value(QStringLiteral("defaultSchoolName")).toString();
    m_uid = m_settings.value(QStringLiteral("uid")).toString();
}

void KsRegisterMoreInfoWidget::resetBody()
{
    m_realNameEdit->setText(m_realName);
    // Resets each box the build made except the hidden region box, showing its placeholder again
    // and giving it the unhovered look.
    for (KsComboBox *box : { m_subjectBox, m_gradeBox, m_provinceBox, m_cityBox, m_areaBox, m_schoolBox }) {
        // Quietly: the region ids and tables and the picked school are the widget's own.
        const bool blocked = box->blockSignals(true);
        box->clear();
        box->clearEditText();
        // Restores the state that blockSignals returned, so a box that was already blocked stays
        // blocked.
        box->blockSignals(blocked);
        box->setPlaceholderVisible(true);
        restyle(box, false);
    }
    m_errorLabel->clear();
}

// Centres a control in a full-width row with 92 scaled px on each side; at scale 1 a 314 px
// control gives 92 + 314 + 92 = 498 of the 500 px.
QWidget *KsRegisterMoreInfoWidget::row(QWidget *parent, QWidget *control)
{
    auto *holder = new QWidget(parent);
    holder->setFixedSize(px(500, m_scale), px(40, m_scale));
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(92, m_scale));
    layout->addWidget(control);
    layout->addSpacing(px(92, m_scale));
    return holder;
}

// Each box made here has its look recorded in m_looks, which lets eventFilter recognise it and
// lets restyle rebuild its sheet; at most four items show before the popup scrolls.
KsComboBox *KsRegisterMoreInfoWidget::makeBox(
    QWidget *parent, const char *name, const QString &placeholder, int width, const ComboLook &look)
{
    auto *box = new KsComboBox(m_scale, placeholder, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(px(width, m_scale), px(40, m_scale));
    box->setMaxVisibleItems(4);
    box->installEventFilter(this);
    m_looks.insert(box, look);
    restyle(box, false);
    return box;
}

// Rebuilds the sheet from the recorded look every time; once the school box holds text, its arrow
// images are replaced by the search images, so its icon follows what is typed.
void KsRegisterMoreInfoWidget::restyle(KsComboBox *box, bool hovered)
{
    ComboLook look = m_looks.value(box);
    if (box == m_schoolBox && !box->currentText().isEmpty()) {
        look.image = m_searchImage;
        look.hoverImage = m_searchHoverImage;
    }
    box->setStyleSheet(KsMoreInfoStyle::comboSheet(m_scale, m_hoverColor, look, hovered));
}

// Builds the form once into m_body at 500 by 512 scaled px, laid out top to bottom as title, five
// control rows, error row and save button.
void KsRegisterMoreInfoWidget::buildBody()
{
    m_body = new QWidget(this);
    m_body->setGeometry(0, 0, px(500, m_scale), px(512, m_scale));
    m_body->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));

    auto *title = new QLabel(QObject::tr("ID_MORE_INFO"), m_body);
    title->setFixedSize(px(500, m_scale), px(40, m_scale));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("QLabel{font-family:Microsoft YaHei;font-size: %1px;color:%2;"
                                        "background-color:#ffffff;border:0px;}")
                             .arg(decimal(20, m_scale), m_color));

    m_realNameEdit = new KsLineEdit(m_scale, QObject::tr("ID_REAL_NAME"), m_body);
    m_realNameEdit->setObjectName(QStringLiteral("lineEdit"));
    m_realNameEdit->setPlaceholderText(QObject::tr("ID_REAL_NAME"));
    m_realNameEdit->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_realNameEdit->setStyleSheet(KsMoreInfoStyle::lineEditSheet(m_scale, m_hoverColor, m_pressColor));
    m_realNameEdit->setText(m_realName);
    connect(m_realNameEdit, &QLineEdit::textChanged, this, &KsRegisterMoreInfoWidget::sltLineRealNameTextChanged);

    m_subjectBox = makeBox(m_body, "subjectComboBox", QString(), 314,
        ComboLook { 312, 22, 7, m_arrowImage, m_arrowHoverImage, m_arrowHoverImage });
    m_subjectBox->setView(new QListView(m_subjectBox));
    // The lambda passes the item's text because the slot expects a subject name, not an index.
    connect(m_subjectBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { sltSubjectIndexChanged(m_subjectBox->itemText(index)); });
    m_gradeBox = makeBox(m_body, "gradeComboBox", QString(), 314,
        ComboLook { 312, 14, 15, m_arrowImage, m_arrowHoverImage, m_arrowHoverImage });
    m_gradeBox->setView(new QListView(m_gradeBox));
    // Building the region panel here assigns m_provinceBox, m_cityBox and m_areaBox before any
    // later code refers to them.
    QWidget *regions = buildRegionPanel(m_body);

    m_schoolBox = makeBox(m_body, "schoolComboBox", QString(), 314,
        ComboLook { 312, 14, 15, m_arrowImage, m_arrowHoverImage, QString() });
    m_schoolBox->setEditable(true);
    m_schoolBox->lineEdit()->setPlaceholderText(QObject::tr("ID_SCHOOL_SEARCH_KEYWORD"));
    m_schoolBox->lineEdit()->setFixedWidth(px(290, m_scale));
    // The list is parented to this widget, and the box shares its model and uses it as the popup
    // view, so the rows written into m_schoolList through m_schoolRows are what the school box
    // shows.
    m_schoolList = new QListWidget(this);
    m_schoolBox->setModel(m_schoolList->model());
    m_schoolBox->setView(m_schoolList);
    m_schoolRows = new KsMoreInfoSchoolList(m_scale, m_schoolList, this);
    connect(m_schoolRows, &KsMoreInfoSchoolList::sigItemSelect, this, &KsRegisterMoreInfoWidget::slotItemSelect);
    // Each edit runs restyle again, so the search icon appears when text is typed and goes away
    // when the text is cleared.
    connect(m_schoolBox, &QComboBox::editTextChanged, this, &KsRegisterMoreInfoWidget::sltEditTextChanged);
    connect(m_schoolBox, &KsComboBox::sigMouseClick, this, &KsRegisterMoreInfoWidget::sltMouseClickWithSearch);
    for (KsComboBox *box : { m_subjectBox, m_gradeBox, m_schoolBox })
        KsMoreInfoStyle::preparePopup(box, m_scale);
    buildHiddenRegion(m_body);

    auto *errorRow = new QWidget(m_body);
    errorRow->setFixedSize(px(500, m_scale), px(32, m_scale));
    errorRow->setStyleSheet(KsMoreInfoStyle::errorRowSheet(m_scale));
    m_errorLabel = new QLabel(errorRow);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setTextFormat(Qt::PlainText); // service messages end up here
    m_errorLabel->setFixedSize(px(500, m_scale), px(32, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->setWordWrap(true);
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addSpacing(px(92, m_scale));
    errorLayout->addWidget(m_errorLabel);
    errorLayout->addStretch();

    auto *save = new QPushButton(QObject::tr("ID_RESOURCE_COMPLETE"), m_body);
    save->setObjectName(QStringLiteral("nextBtn"));
    save->setFixedSize(px(314, m_scale), px(40, m_scale));
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(KsMoreInfoStyle::buttonSheet(m_scale, m_color, m_hoverColor, m_pressColor));
    connect(save, &QPushButton::clicked, this, &KsRegisterMoreInfoWidget::slotClickedNextButton);
    // Enter and Return both click the save button anywhere in the window, so a key press runs the
    // same validation as a mouse click.
    for (const char *key : { "Enter", "Return" }) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, save, &QPushButton::click);
    }

    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    // Each of the five controls is wrapped by row and preceded by 15 scaled px of space.
    for (QWidget *control : { static_cast<QWidget *>(m_realNameEdit), static_cast<QWidget *>(m_subjectBox),
             static_cast<QWidget *>(m_gradeBox), regions, static_cast<QWidget *>(m_schoolBox) }) {
        layout->addSpacing(px(15, m_scale));
        layout->addWidget(row(m_body, control));
    }
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(errorRow);
    layout->addWidget(row(m_body, save));
    layout->addSpacing(px(60, m_scale));
}

// Lays out three 100 px boxes with 7 px spacing, which at scale 1 fills the panel's 314 px exactly
// (3 × 100 + 2 × 7). The table pairs each object name, placeholder key, member pointer and slot,
// so one loop builds and wires all three boxes.
QWidget *KsRegisterMoreInfoWidget::buildRegionPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setFixedSize(px(314, m_scale), px(40, m_scale));
    panel->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(7, m_scale));
    const ComboLook look { 118, 22, 7, m_arrowImage, m_arrowHoverImage, QString() };
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    const struct
    {
        const char *name;
        const char *placeholder;
        KsComboBox **box;
        void (KsRegisterMoreInfoWidget::*slot)(QString);
    } boxes[] = {
        { "provinceComboBox", "ID_PROVINCE", &m_provinceBox,
            &KsRegisterMoreInfoWidget::sltCurrentProvinceIndexChanged },
        { "cityComboBox", "ID_CITY", &m_cityBox, &KsRegisterMoreInfoWidget::sltCurrentCityIndexChanged },
        { "areaComboBox", "ID_AREA", &m_areaBox, &KsRegisterMoreInfoWidget::sltCurrentAreaIndexChanged },
    };
    for (const auto &entry : boxes) {
        auto *holder = new QWidget(panel);
        holder->setFixedSize(px(100, m_scale), px(40, m_scale));
        KsComboBox *box = makeBox(holder, entry.name, QObject::tr(entry.placeholder), 100, look);
        box->setView(new QListView(box));
        KsMoreInfoStyle::preparePopup(box, m_scale);
        const auto slot = entry.slot;
        // The slot is called through a member pointer with the item's text; each lambda captures
        // its own box pointer and so reads that box.
        connect(box, indexChanged, this, [this, box, slot](int index) { (this->*slot)(box->itemText(index)); });
        // Clicks on all three boxes go to sltMouseClick, which picks the request from the object
        // name set above.
        connect(box, &KsComboBox::sigMouseClick, this, &KsRegisterMoreInfoWidget::sltMouseClick);
        auto *holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(box);
        layout->addWidget(holder);
        *entry.box = box;
    }
    return panel;
}

QWidget *KsRegisterMoreInfoWidget::buildHiddenRegion(QWidget *parent)
{
    // A single region field with a cascading menu; this product shows the three boxes instead,
    // so the holder stays hidden and out of the layout.
    m_regionHolder = new QWidget(parent);
    m_regionHolder->setFixedSize(px(500, m_scale), px(40, m_scale));
    m_regionHolder->hide();
    m_regionBox = makeBox(m_regionHolder, "regionComboBox", QObject::tr("ID_SELECT_REGION"), 314,
        ComboLook { 314, 22, 7, m_arrowImage, m_arrowHoverImage, QString() });
    m_regionBox->setEditable(true);
    m_regionBox->lineEdit()->setPlaceholderText(QObject::tr("ID_SELECT_REGION"));
    m_regionBox->lineEdit()->setFixedWidth(px(290, m_scale));
    auto *list = new QListWidget(this);
    m_menu = new kscomboMulMenu(m_scale, this);
    m_menu->initWidget(m_settings);
    m_menu->setFixedSize(px(314, m_scale), px(200, m_scale));
    // The cascading menu becomes the widget of the list's only item, and the item is sized to the
    // menu, so opening the region box shows the menu.
    auto *item = new QListWidgetItem(list);
    item->setSizeHint(m_menu->size());
    list->setItemWidget(item, m_menu);
    m_regionBox->setModel(list->model());
    m_regionBox->setView(list);
    connect(m_regionBox, &KsComboBox::sigMouseClick, this, &KsRegisterMoreInfoWidget::sltMouseClick);
    // Picks made in the menu come back through sltPeaItemSelect, which fills in the region text
    // and asks for the next level.
    connect(m_menu, &kscomboMulMenu::sigPeaItemSelect, this, &KsRegisterMoreInfoWidget::sltPeaItemSelect);
    return m_regionHolder;
}

// Acts only on Enter and Leave for objects found in m_looks, and returns false on every path so
// the box still handles the event itself.
bool KsRegisterMoreInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::Enter;
    if ((enter || event->type() == QEvent::Leave) && m_looks.contains(watched))
        restyle(static_cast<KsComboBox *>(watched), enter);
    return false;
}

void KsRegisterMoreInfoWidget::sltEditTextChanged(QString)
{
    // The guard covers a call that arrives before buildBody has created the school box.
    if (m_schoolBox)
        restyle(m_schoolBox, false);
}

// Searches m_subjects, an id-to-name map, for the first key in key order whose value equals the
// name; an empty name or no match gives an empty id. For example, {"3": "Math"} with "Math" gives
// "3".
QString KsRegisterMoreInfoWidget::subjectIdByName(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    for (auto it = m_subjects.constBegin(); it != m_subjects.constEnd(); ++it) {
        if (it.value().toString() == name)
            return it.key();
    }
    return QString();
}

void KsRegisterMoreInfoWidget::slotHttpNetError(bool, QString)
{
    // Allowing search again means a failed request does not leave the school search locked; the
    // message shown is a general network message, not the text that was passed in.
    m_searchAllowed = true;
    if (m_errorLabel)
        m_errorLabel->setText(QObject::tr("ID_NetWork_Connect_Error"));
}

void KsRegisterMoreInfoWidget::sltLineRealNameTextChanged(QString) { }
void KsRegisterMoreInfoWidget::sltContainSchoolInfo(bool) { }
void KsRegisterMoreInfoWidget::sltLineCreateSchoolNameTextChanged(QString) { }
void KsRegisterMoreInfoWidget::slotClickedCreateSchoolButton(bool) { }
void KsRegisterMoreInfoWidget::slotClickedBack(bool) { }

void KsRegisterMoreInfoWidget::sltGetSubjects(QVariantMap subjects)
{
    // Only stored here; the box is filled by sltGetAllSubjects, and this map is what turns subject
    // names into ids.
    m_subjects = subjects;
}

void KsRegisterMoreInfoWidget::sltSubjectIndexChanged(QString subject)
{
    askGrades(subject);
}

// Converts the name to an id and leaves the decision to m_gradeChoice, so a grades request goes
// out only when shouldAsk returns true.
void KsRegisterMoreInfoWidget::askGrades(const QString &subjectName)
{
    const QString id = subjectIdByName(subjectName);
    if (m_gradeChoice.shouldAsk(id))
        emit sigGetGrades(id);
}

void KsRegisterMoreInfoWidget::sltGetAllSubjects(QVariantList subjects)
{
    if (!m_subjectBox)
        return;
    // Passes m_subjectName to fillSubjects, then asks for the grades of whatever subject the box
    // shows afterwards, without waiting for an index change.
    KsGradeChoice::fillSubjects(m_subjectBox, subjects, m_subjectName);
    askGrades(m_subjectBox->currentText());
}

void KsRegisterMoreInfoWidget::sltGetGrades(QVariantList grades)
{
    if (m_subjectBox)
        m_gradeChoice.apply(m_gradeBox, grades, subjectIdByName(m_subjectBox->currentText()), m_gradeName);
}

// Each click clears the error row and the clicked box's placeholder, then asks for the level
// below: a province or region click empties city and area and asks for level 1 with parent 0, a
// city click asks for level 2 under the chosen province's id, and an area click asks for level 3
// under the city's id.
void KsRegisterMoreInfoWidget::sltMouseClick(QString)
{
    auto *box = qobject_cast<KsComboBox *>(sender());
    if (!box || !m_errorLabel)
        return;
    box->setPlaceholderVisible(false);
    m_errorLabel->clear();
    const QString name = box->objectName();
    if (name == QLatin1String("provinceComboBox") || name == QLatin1String("regionComboBox")) {
        m_cityBox->clear();
        m_areaBox->clear();
        m_cityId.clear();
        m_areaId.clear();
        emit sigGetCityInfo(0, 1);
    } else if (name == QLatin1String("cityComboBox")) {
        m_areaBox->clear();
        m_areaId.clear();
        // The id is read from the table at the box's current index; the request is skipped while
        // the province box is empty.
        m_provinceId = m_provinceTable.value(m_provinceBox->currentIndex());
        if (!m_provinceBox->currentText().isEmpty())
            emit sigGetCityInfo(m_provinceId.toInt(nullptr, 10), 2);
    } else if (name == QLatin1String("areaComboBox")) {
        m_cityId = m_cityTable.value(m_cityBox->currentIndex());
        if (!m_cityBox->currentText().isEmpty())
            emit sigGetCityInfo(m_cityId.toInt(nullptr, 10), 3);
    }
}

void KsRegisterMoreInfoWidget::sltCurrentProvinceIndexChanged(QString)
{
    // The three index slots keep each id in step with its box by reading the table at the current
    // index; index -1 reads an empty string.
    m_provinceId = m_provinceTable.value(m_provinceBox->currentIndex());
}

void KsRegisterMoreInfoWidget::sltCurrentCityIndexChanged(QString)
{
    m_cityId = m_cityTable.value(m_cityBox->currentIndex());
}

void KsRegisterMoreInfoWidget::sltCurrentAreaIndexChanged(QString)
{
    m_areaId = m_areaTable.value(m_areaBox->currentIndex());
}

// In each entry, key "2" holds the level, "1" the text shown and "0" the id, which is stored in
// that level's table. When the first entry has a known level, its box and table are emptied before
// anything is added, and later entries are appended. The last box written opens its popup and has
// its id read from the current index.
void KsRegisterMoreInfoWidget::sltGetCityInfo(QJsonArray regions)
{
    if (!m_provinceBox)
        return;
    // While the hidden holder is visible, the list goes to the cascading menu instead of the
    // boxes.
    if (m_regionHolder->isVisible()) {
        m_menu->setCityInfo(regions);
        return;
    }
    KsComboBox *last = nullptr;
    QMap<int, QString> *lastTable = nullptr;
    QString *lastId = nullptr;
    for (int i = 0; i < regions.size(); ++i) {
        const QJsonObject region = regions.at(i).toObject();
        const QString level = region.value(QStringLiteral("2")).toString();
        KsComboBox *box = level == QLatin1String("province") ? m_provinceBox
            : level == QLatin1String("city")                 ? m_cityBox
            : level == QLatin1String("area")                 ? m_areaBox
                                                             : nullptr;
        if (!box)
            continue;
        QMap<int, QString> *table = box == m_provinceBox ? &m_provinceTable
            : box == m_cityBox                           ? &m_cityTable
                                                         : &m_areaTable;
        if (i == 0) {
            table->clear();
            box->clear();
        }
        box->addItem(region.value(QStringLiteral("1")).toVariant().toString());
        // The key is count() - 1, the index the new item just took, so the id can be read back
        // later through currentIndex().
        table->insert(box->count() - 1, region.value(QStringLiteral("0")).toVariant().toString());
        last = box;
        lastTable = table;
        lastId = box == m_provinceBox ? &m_provinceId : box == m_cityBox ? &m_cityId : &m_areaId;
    }
    if (!last)
        return;
    last->setPlaceholderVisible(false);
    last->showPopup();
    *lastId = lastTable->value(last->currentIndex());
}

// Returns the first problem as a translated message, or an empty string if there is none. The
// combined message appears only when the school text and all three boxes are empty; otherwise
// province, city and area are checked in that order, each passing with either its box text or the
// matching menu name. For example, province and school filled but city empty gives ID_CHOOSE_CITY.
QString KsRegisterMoreInfoWidget::checkRegionInput(const QString &school) const
{
    const bool province = !m_provinceBox->currentText().isEmpty() || !m_menuProvinceName.isEmpty();
    const bool city = !m_cityBox->currentText().isEmpty() || !m_menuCityName.isEmpty();
    const bool area = !m_areaBox->currentText().isEmpty() || !m_menuAreaName.isEmpty();
    if (school.isEmpty() && m_provinceBox->currentText().isEmpty() && m_cityBox->currentText().isEmpty()
        && m_areaBox->currentText().isEmpty())
        return QObject::tr("ID_INPUT_REGION_SCHOOL");
    if (!province)
        return QObject::tr("ID_CHOOSE_PROVINCE");
    if (!city)
        return QObject::tr("ID_CHOOSE_CITY");
    if (!area)
        return QObject::tr("ID_SELECT_AREA");
    return QString();
}

// Starts a school search from a click on the school box: it clears the old rows, keeps the typed
// keyword in m_schoolName, checks the region, then searches within the narrowest region named.
void KsRegisterMoreInfoWidget::sltMouseClickWithSearch(QString)
{
    auto *box = qobject_cast<KsComboBox *>(sender());
    if (!box)
        return;
    box->setPlaceholderVisible(false);
    if (box->objectName() != QLatin1String("schoolComboBox"))
        return;
    m_errorLabel->clear();
    const QString keyword = box->currentText();
    m_schoolList->clear();
    // Clearing the list empties the model the box shares, so the keyword read beforehand is
    // written back into the edit.
    box->setEditText(keyword);
    m_schoolName = keyword;
    // The picked id belongs to the picked name only: another text must not go out with it.
    if (keyword != m_pickedSchoolName) {
        m_schoolId.clear();
        m_pickedSchoolName.clear();
    }
    const QString problem = checkRegionInput(keyword);
    if (!problem.isEmpty()) {
        m_errorLabel->setText(problem);
        return;
    }
    // The narrowest region chooses the pair sent: with an area, the city and area names; with only
    // a city, the province and city names; with neither, two empty names. For example, province P
    // and city C with no area sends cityName P and districtName C.
    const bool byArea = !m_areaBox->currentText().isEmpty();
    const bool byCity = !byArea && !m_cityBox->currentText().isEmpty();
    const QString cityName = byArea ? m_cityBox->currentText() : byCity ? m_provinceBox->currentText() : QString();
    const QString districtName = byArea ? m_areaBox->currentText() : byCity ? m_cityBox->currentText() : QString();
    searchSchools(cityName, districtName, keyword);
    // Allows searching again after m_reallowMs even if no reply arrives; this timer starts whether
    // or not searchSchools actually sent a request.
    QTimer::singleShot(m_reallowMs, this, [this] { m_searchAllowed = true; });
}

// Does nothing while a search is pending; otherwise it locks further searches until a reply, an
// error or the timer frees them. An empty keyword is sent after m_emptySearchMs with a limit of
// 10000 for page 1; a keyword is sent at once with a limit of 10.
void KsRegisterMoreInfoWidget::searchSchools(
    const QString &cityName, const QString &districtName, const QString &keyword)
{
    if (!m_searchAllowed)
        return;
    m_searchAllowed = false;
    if (keyword.isEmpty()) {
        QTimer::singleShot(m_emptySearchMs, this,
            [this, cityName, districtName] { emit sigFindSchoolInfo(cityName, districtName, QString(), 10000, 1); });
    } else {
        emit sigFindSchoolInfo(cityName, districtName, keyword, 10, 1);
    }
}

void KsRegisterMoreInfoWidget::sltFindSchoolInfo(QVariantList schools)
{
    if (!m_schoolBox)
        return;
    // Clearing the box also clears the list it shares a model with before the new rows go in; the
    // cleared edit text is then restored from m_schoolName, and the popup opens after m_popupMs.
    m_schoolBox->clear();
    m_schoolRows->fill(schools, m_settings);
    m_schoolBox->setEditText(m_schoolName);
    QTimer::singleShot(m_popupMs, this, [this] { m_schoolBox->showPopup(); });
    // Unlocks search for the next click.
    m_searchAllowed = true;
}

// A row whose text equals the translated ID_NO_SCHOOL drops any picked id and opens the contact
// popup. Any other row records its name and id as the pick, and sltMoreInfoMakeTwo later requires
// that name to still match the box text.
void KsRegisterMoreInfoWidget::slotItemSelect(QString name, QString id)
{
    if (name == QObject::tr("ID_NO_SCHOOL")) {
        m_schoolId.clear();
        m_pickedSchoolName.clear();
        m_errorLabel->clear();
        openContactPopup();
        return;
    }
    m_schoolBox->setEditText(name);
    m_schoolId = id;
    m_pickedSchoolName = name;
    m_schoolName = name;
    m_schoolBox->hidePopup();
}

// The popup is connected to sglStremoraAdminDetailReturn before sigQueryBrenuConnection is
// emitted. Its position is offset from the parent's geometry: at scale 1 with the parent at (100,
// 50), x is 266 + 100 = 366 and y is trunc(142.5 + 50) = 192. Without a parent the offset is taken
// from (0, 0).
void KsRegisterMoreInfoWidget::openContactPopup()
{
    auto *popup = new KsRegisterSchoolConnectionWidget(m_scale, this);
    connect(this, &KsRegisterMoreInfoWidget::sglStremoraAdminDetailReturn, popup,
        &KsRegisterSchoolConnectionWidget::slotStremoraAdminDetailReturn);
    const QRect dialog = m_parent ? m_parent->geometry() : QRect();
    popup->setGeometry(static_cast<int>(std::trunc(266 * m_scale + dialog.x())),
        static_cast<int>(std::trunc((554 - 269 * m_scale) * 0.5 + dialog.y())), px(368, m_scale), px(269, m_scale));
    popup->initWidget(m_settings);
    popup->showNormal();
    popup->activateWindow();
    emit sigQueryBrenuConnection();
}

// Checks fields top to bottom and returns the first message: a real name of 1 to 10 UTF-16 units,
// then subject, grade, each region level (box or menu name) and the school text. For example, an
// 11-character name stops at ID_REALNAME_LEN whatever else is missing.
QString KsRegisterMoreInfoWidget::checkMoreInfoInput() const
{
    const int length = m_realNameEdit->text().length();
    if (length < 1 || length > 10)
        return QObject::tr("ID_REALNAME_LEN");
    if (m_subjectBox->currentText().isEmpty())
        return QObject::tr("ID_SELECT_SUBJECT");
    if (m_gradeBox->currentText().isEmpty())
        return QObject::tr("ID_CHOOSE_GRADE");
    if (m_provinceBox->currentText().isEmpty() && m_menuProvinceName.isEmpty())
        return QObject::tr("ID_CHOOSE_PROVINCE");
    if (m_cityBox->currentText().isEmpty() && m_menuCityName.isEmpty())
        return QObject::tr("ID_CHOOSE_CITY");
    if (m_areaBox->currentText().isEmpty() && m_menuAreaName.isEmpty())
        return QObject::tr("ID_SELECT_AREA");
    if (m_schoolBox->currentText().isEmpty())
        return QObject::tr("ID_INPUT_SCHOOLNAME");
    return QString();
}

// Only the first step is sent here; the school follows from sltMoreInfoMakeTwo once this step
// succeeds. The subject id comes from the displayed subject name, and the last three arguments are
// fixed strings.
void KsRegisterMoreInfoWidget::slotClickedNextButton(bool)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->clear();
    const QString problem = checkMoreInfoInput();
    if (!problem.isEmpty()) {
        m_errorLabel->setText(problem);
        return;
    }
    const QString subject = m_subjectBox->currentText();
    emit sigSaveMoreUserInfoMakeTwo(m_uid, m_realNameEdit->text(), subject, m_gradeBox->currentText(),
        subjectIdByName(subject), QStringLiteral("needObtainAgain"), QStringLiteral("1"), QStringLiteral("false"));
}

// On success, caches the name, subject and grade that were sent for the final JSON, then sends the
// school with the most specific region id: area, else city, else province.
void KsRegisterMoreInfoWidget::sltMoreInfoMakeTwo(bool ok, QString message)
{
    if (!m_errorLabel)
        return;
    if (!ok) {
        m_errorLabel->setText(message);
        return;
    }
    m_realName = m_realNameEdit->text();
    m_subjectName = m_subjectBox->currentText();
    m_gradeName = m_gradeBox->currentText();
    const QString areaId = !m_areaId.isEmpty() ? m_areaId : !m_cityId.isEmpty() ? m_cityId : m_provinceId;
    const QString school = m_schoolBox->currentText();
    // Requires an id from a picked row and a box text still equal to m_schoolName. Text that was
    // typed but never picked, or edited after the pick, gets ID_SCHOOL_UNEXIST; for example,
    // picking a school, adding a letter and searching again clears the id.
    if (!m_schoolId.isEmpty() && m_schoolName == school)
        emit sigSaveMoreUserInfoMakeThree(m_uid, QStringLiteral("1"), m_schoolId, school, areaId);
    else
        m_errorLabel->setText(QObject::tr("ID_SCHOOL_UNEXIST"));
}

void KsRegisterMoreInfoWidget::sltMoreInfoMakeThree(bool ok, QString message)
{
    if (!ok) {
        if (m_errorLabel)
            m_errorLabel->setText(message);
        return;
    }
    // The JSON uses the values cached in sltMoreInfoMakeTwo rather than the current boxes, and it
    // is sent with the reply message before the close signal.
    QJsonObject moreInfo;
    moreInfo.insert(QStringLiteral("subject"), m_subjectName);
    moreInfo.insert(QStringLiteral("grade"), m_gradeName);
    moreInfo.insert(QStringLiteral("realname"), m_realName);
    emit sigGoToLoginSelf(true, message, moreInfo);
    emit sigCloseWindow(false);
}

// Walks the cascading menu one level at a time. A province pick clears city, area and area id and
// asks for level 2; a city pick clears the area and asks for level 3; an area pick stores its id
// and closes the popup. The box text builds up as province/city/area.
void KsRegisterMoreInfoWidget::sltPeaItemSelect(QString areaType, QString area_name, QString area_id)
{
    if (areaType == QLatin1String("provinceItem")) {
        m_menuProvinceName = area_name;
        m_regionBox->setEditText(area_name);
        m_menuCityName.clear();
        m_menuAreaName.clear();
        m_menuAreaId.clear();
        emit sigGetCityInfo(area_id.toInt(nullptr, 10), 2);
    } else if (areaType == QLatin1String("cityItem")) {
        m_menuCityName = area_name;
        m_regionBox->setEditText(m_menuProvinceName + QLatin1Char('/') + m_menuCityName);
        m_menuAreaName.clear();
        m_menuAreaId.clear();
        emit sigGetCityInfo(area_id.toInt(nullptr, 10), 3);
    } else if (areaType == QLatin1String("areaItem")) {
        m_menuAreaName = area_name;
        m_menuAreaId = area_id;
        m_regionBox->setEditText(
            m_menuProvinceName + QLatin1Char('/') + m_menuCityName + QLatin1Char('/') + m_menuAreaName);
        m_regionBox->hidePopup();
    }
}
