/*
 * Runs the "more information" step after registration, using two views that share one rectangle: a
 * profile view (real name, subject, grade, searchable school) and a create-school view (province,
 * city, area and a new school name). The page sends every request out as a signal and takes the
 * answers in its slots: grades, school searches, region levels, the school check and the two
 * saves. Saving takes two steps: sigSaveMoreUserInfoMakeTwo sends name, subject and grade, and
 * once that succeeds sigSaveMoreUserInfoMakeThree sends the school with a region id. The school id
 * comes from a search result the user picked, or from a name that passed the create check.
 * m_lastSchoolText and m_suppressSearch decide when typing or a click starts a search.
 */
#include "KsRegisterMoreInfoPage.h"

#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsLoginWidgetStyle.h"
#include "KsMoreInfoSchoolList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;
using KsMoreInfoStyle::ComboLook;

namespace {

// A missing key gives an invalid QVariant, which reads as an empty string.
QString text(const QVariant &value)
{
    return value.toString();
}

} // namespace

// "-1" stands for no region chosen; requestProvinces and a click on the city box put it back.
KsRegisterMoreInfoPage::KsRegisterMoreInfoPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
    , m_selectRegionId(QStringLiteral("-1"))
    , m_arrowImage(KsMoreInfoStyle::imagePath(QStringLiteral("arrow_down_moreinfo.png")))
    , m_arrowHoverImage(KsMoreInfoStyle::imagePath(QStringLiteral("arrow_down_moreinfo_hover.png")))
    , m_searchImage(KsMoreInfoStyle::imagePath(QStringLiteral("search.png")))
    , m_searchHoverImage(KsMoreInfoStyle::imagePath(QStringLiteral("search_hover.png")))
{ }

KsRegisterMoreInfoPage::~KsRegisterMoreInfoPage() = default;

void KsRegisterMoreInfoPage::initWidget(QMap<QString, QVariant> settings)
{
    // Settings are read first because building or resetting the views styles the controls with the
    // colours they hold.
    readSettings(settings);
    // The dialog calls this every time it shows the page: the views are built once and later
    // calls put them back as a fresh build would, so no old controls stay alive underneath.
    if (m_profileView)
        resetViews();
    else
        buildViews();
    showProfileView(true);
}

// Because m_lastSchoolText starts as the default school name, searchAllowed refuses a search for
// exactly that name.
void KsRegisterMoreInfoPage::readSettings(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    m_color = text(m_settings.value(QStringLiteral("color")));
    m_hoverColor = text(m_settings.value(QStringLiteral("hoverColor")));
    m_pressColor = text(m_settings.value(QStringLiteral("pressColor")));
    m_subjectName = text(m_settings.value(QStringLiteral("subjectName")));
    m_gradeName = text(m_settings.value(QStringLiteral("gradeName")));
    m_lastSchoolText = text(m_settings.value(QStringLiteral("defaultSchoolName")));
    m_uid = text(m_settings.value(QStringLiteral("uid")));
}

// Enter and Return anywhere in the window press the save button. That button is found by the
// object name buildProfileView gave it, so the profile view must be built first. initWidget calls
// this only once, so the shortcuts are never doubled.
void KsRegisterMoreInfoPage::buildViews()
{
    m_profileView = buildProfileView();
    m_createView = buildCreateView();
    for (const char *key : { "Enter", "Return" }) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        shortcut->setContext(Qt::WindowShortcut);
        QPushButton *save = findChild<QPushButton *>(QStringLiteral("nextBtn"));
        connect(shortcut, &QShortcut::activated, save, &QPushButton::click);
    }
}

// Empties both edits and all six boxes, restores each box's placeholder and its non-hover sheet,
// and clears both error labels and the accepted created school.
void KsRegisterMoreInfoPage::resetViews()
{
    m_realNameEdit->clear();
    m_schoolNameEdit->clear();
    for (KsComboBox *box : { m_subjectBox, m_gradeBox, m_schoolBox, m_provinceBox, m_cityBox, m_areaBox }) {
        // Quietly: the ids, tables and picked school are the page's, not the controls'.
        const bool blocked = box->blockSignals(true);
        box->clear();
        box->clearEditText();
        box->blockSignals(blocked);
        box->setPlaceholderVisible(true);
        box->setStyleSheet(KsMoreInfoStyle::comboSheet(m_scale, m_hoverColor, m_looks.value(box), false));
    }
    m_profileError->clear();
    m_createError->clear();
    m_acceptedSchoolName.clear();
    m_acceptedRegionId.clear();
}

// Centres a control in a 500-wide strip with equal side gaps, for example 92 + 314 + 92 for the
// profile rows and 64 + 372 + 64 for the create rows.
QWidget *KsRegisterMoreInfoPage::row(QWidget *parent, int side, QWidget *control, int height)
{
    auto *holder = new QWidget(parent);
    holder->setFixedSize(px(500, m_scale), px(height, m_scale));
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(side, m_scale));
    layout->addWidget(control);
    layout->addSpacing(px(side, m_scale));
    return holder;
}

QLabel *KsRegisterMoreInfoPage::makeErrorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // service messages end up here
    // The fixed height keeps the layout from moving when a message appears or is cleared; longer
    // messages wrap within it.
    label->setFixedSize(px(500, m_scale), px(32, m_scale));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel{font-family:Microsoft YaHei;font-size: %1px;color:#FF4141;border:0px;}")
                             .arg(decimal(14, m_scale)));
    return label;
}

// Each box gets this page as its event filter and has its look stored in m_looks, which
// eventFilter and resetViews use to rebuild its sheet. Every box except the school box gets a
// plain QListView popup; the school box gets the result list in buildProfileView.
KsComboBox *KsRegisterMoreInfoPage::makeBox(
    QWidget *parent, const char *name, const QString &placeholder, int width, const ComboLook &look)
{
    auto *box = new KsComboBox(m_scale, placeholder, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(px(width, m_scale), px(40, m_scale));
    box->setMaxVisibleItems(4);
    box->installEventFilter(this);
    box->setStyleSheet(KsMoreInfoStyle::comboSheet(m_scale, m_hoverColor, look, false));
    if (qstrcmp(name, "schoolComboBox") != 0)
        box->setView(new QListView(box));
    m_looks.insert(box, look);
    return box;
}

KsLineEdit *KsRegisterMoreInfoPage::makeEdit(QWidget *parent, const QString &placeholder, int width)
{
    auto *edit = new KsLineEdit(m_scale, placeholder, parent);
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setPlaceholderText(placeholder);
    edit->setFixedSize(px(width, m_scale), px(40, m_scale));
    edit->setStyleSheet(KsMoreInfoStyle::lineEditSheet(m_scale, m_hoverColor, m_pressColor));
    return edit;
}

QPushButton *KsRegisterMoreInfoPage::makeButton(QWidget *parent, const char *name, const QString &caption, int width)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(px(width, m_scale), px(40, m_scale));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(KsMoreInfoStyle::buttonSheet(m_scale, m_color, m_hoverColor, m_pressColor));
    return button;
}

QWidget *KsRegisterMoreInfoPage::buildProfileView()
{
    // Both views sit at the same 500 by 512 rectangle of the page; showProfileView decides which
    // one is visible.
    auto *view = new QWidget(this);
    view->setGeometry(0, 0, px(500, m_scale), px(512, m_scale));
    view->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));

    auto *title = new QLabel(QObject::tr("ID_MORE_INFO"), view);
    title->setFixedWidth(px(500, m_scale));
    title->setMinimumHeight(px(40, m_scale)); // a wrapped title must not be clipped
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("QLabel{font-family:Microsoft YaHei;font-size: %1px;color:%2;border:0px;}")
                             .arg(decimal(20, m_scale), m_color));

    m_realNameEdit = makeEdit(view, QObject::tr("ID_REAL_NAME"), 314);
    connect(m_realNameEdit, &QLineEdit::textChanged, this, &KsRegisterMoreInfoPage::sltLineRealNameTextChanged);

    const ComboLook subjectLook { 312, 22, 7, m_arrowImage, m_arrowHoverImage, m_arrowHoverImage };
    m_subjectBox = makeBox(view, "subjectComboBox", QString(), 314, subjectLook);
    // A subject change asks for that subject's grades. The lambda passes the item's text because
    // subjects are looked up by name.
    connect(m_subjectBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { sltSubjectIndexChanged(m_subjectBox->itemText(index)); });
    const ComboLook gradeLook { 312, 14, 15, m_arrowImage, m_arrowHoverImage, m_arrowHoverImage };
    m_gradeBox = makeBox(view, "gradeComboBox", QString(), 314, gradeLook);

    const ComboLook schoolLook { 312, 14, 15, m_searchImage, m_searchHoverImage, m_searchHoverImage };
    m_schoolBox = makeBox(view, "schoolComboBox", QString(), 314, schoolLook);
    m_schoolBox->setEditable(true);
    m_schoolBox->lineEdit()->setPlaceholderText(QObject::tr("ID_SCHOOL_SEARCH"));
    m_schoolBox->lineEdit()->setFixedWidth(px(290, m_scale));
    // The school box and a QListWidget share one model, and that list is the box's popup.
    // m_schoolRows fills the list with search results and reports a chosen row through
    // sigItemSelect. Because the box is editable, its text serves as the search keyword.
    m_schoolList = new QListWidget(this);
    m_schoolBox->setModel(m_schoolList->model());
    m_schoolBox->setView(m_schoolList);
    m_schoolRows = new KsMoreInfoSchoolList(m_scale, m_schoolList, this);
    connect(m_schoolRows, &KsMoreInfoSchoolList::sigItemSelect, this, &KsRegisterMoreInfoPage::slotItemSelect);
    connect(m_schoolBox, &KsComboBox::sigMouseClick, this, &KsRegisterMoreInfoPage::sltMouseClickWithSearch);
    for (KsComboBox *box : { m_subjectBox, m_gradeBox, m_schoolBox })
        KsMoreInfoStyle::preparePopup(box, m_scale);

    auto *errorRow = new QWidget(view);
    errorRow->setFixedSize(px(500, m_scale), px(32, m_scale));
    errorRow->setStyleSheet(KsMoreInfoStyle::errorRowSheet(m_scale));
    m_profileError = makeErrorLabel(errorRow);
    m_profileError->setObjectName(QStringLiteral("profileErrorLabel"));
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addSpacing(px(92, m_scale));
    errorLayout->addWidget(m_profileError);
    errorLayout->addStretch();

    // The name "nextBtn" is what buildViews looks up for the Enter and Return shortcuts.
    QPushButton *save = makeButton(view, "nextBtn", QObject::tr("ID_RESOURCE_COMPLETE"), 314);
    connect(save, &QPushButton::clicked, this, &KsRegisterMoreInfoPage::slotClickedNextButton);

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    for (QWidget *control : { static_cast<QWidget *>(m_realNameEdit), static_cast<QWidget *>(m_subjectBox),
             static_cast<QWidget *>(m_gradeBox), static_cast<QWidget *>(m_schoolBox) }) {
        layout->addSpacing(px(20, m_scale));
        layout->addWidget(row(view, 92, control));
    }
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(errorRow);
    layout->addWidget(row(view, 92, save));
    layout->addStretch();
    layout->addSpacing(px(78, m_scale));
    return view;
}

QWidget *KsRegisterMoreInfoPage::buildCreateView()
{
    auto *view = new QWidget(this);
    view->setGeometry(0, 0, px(500, m_scale), px(512, m_scale));
    view->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));

    auto *title = new QLabel(QObject::tr("ID_CREATE_SCHOOL"), view);
    title->setFixedWidth(px(500, m_scale));
    title->setMinimumHeight(px(40, m_scale)); // a wrapped title must not be clipped
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("QLabel{font-family:Microsoft YaHei;font-size: %1px;color:#666666;border:0px;}")
                             .arg(decimal(16, m_scale)));

    auto *regions = new QWidget(view);
    regions->setFixedSize(px(500, m_scale), px(40, m_scale));
    regions->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    auto *regionLayout = new QHBoxLayout(regions);
    regionLayout->setContentsMargins(0, 0, 0, 0);
    regionLayout->setSpacing(px(6, m_scale));
    // Three 120-wide boxes with two 6-wide gaps span 372, the width of the school name edit and
    // the create button, which sit in rows with 64 at each side.
    regionLayout->addSpacing(px(64, m_scale) - px(6, m_scale));
    const ComboLook regionLook { 118, 22, 7, m_arrowImage, m_arrowHoverImage, QString() };
    m_provinceBox = makeBox(regions, "provinceComboBox", QObject::tr("ID_PROVINCE"), 120, regionLook);
    m_cityBox = makeBox(regions, "cityComboBox", QObject::tr("ID_CITY"), 120, regionLook);
    m_areaBox = makeBox(regions, "areaComboBox", QObject::tr("ID_AREA"), 120, regionLook);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    // Picking an item in any region box records that level's id as the chosen region.
    connect(m_provinceBox, indexChanged, this,
        [this](int index) { sltCurrentProvinceIndexChanged(m_provinceBox->itemText(index)); });
    connect(
        m_cityBox, indexChanged, this, [this](int index) { sltCurrentCityIndexChanged(m_cityBox->itemText(index)); });
    connect(
        m_areaBox, indexChanged, this, [this](int index) { sltCurrentAreaIndexChanged(m_areaBox->itemText(index)); });
    // Clicking a region box loads the items for its level (see sltMouseClick).
    for (KsComboBox *box : { m_provinceBox, m_cityBox, m_areaBox }) {
        connect(box, &KsComboBox::sigMouseClick, this, &KsRegisterMoreInfoPage::sltMouseClick);
        KsMoreInfoStyle::preparePopup(box, m_scale);
        regionLayout->addWidget(box);
    }
    regionLayout->addSpacing(px(64, m_scale) - px(6, m_scale));

    m_schoolNameEdit = makeEdit(view, QObject::tr("ID_SCHOOL_NAME"), 372);
    connect(
        m_schoolNameEdit, &QLineEdit::textChanged, this, &KsRegisterMoreInfoPage::sltLineCreateSchoolNameTextChanged);

    auto *errorRow = new QWidget(view);
    errorRow->setFixedSize(px(500, m_scale), px(32, m_scale));
    errorRow->setStyleSheet(KsMoreInfoStyle::errorRowSheet(m_scale));
    m_createError = makeErrorLabel(errorRow);
    m_createError->setObjectName(QStringLiteral("createErrorLabel"));
    auto *errorLayout = new QHBoxLayout(errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addSpacing(px(64, m_scale));
    errorLayout->addWidget(m_createError);
    errorLayout->addStretch();

    QPushButton *create = makeButton(view, "createSchoolBtn", QObject::tr("ID_CREATE"), 372);
    connect(create, &QPushButton::clicked, this, &KsRegisterMoreInfoPage::slotClickedCreateSchoolButton);
    auto *back = new QPushButton(QObject::tr("ID_BACK"), view);
    back->setObjectName(QStringLiteral("backBtn"));
    back->setFixedHeight(px(30, m_scale));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(KsMoreInfoStyle::textButtonSheet(m_scale, m_color, m_hoverColor, m_pressColor));
    // Back returns to the profile view and empties the school text without starting a search.
    connect(back, &QPushButton::clicked, this, &KsRegisterMoreInfoPage::slotClickedBack);
    auto *backRow = new QWidget(view);
    backRow->setFixedWidth(px(500, m_scale));
    auto *backLayout = new QHBoxLayout(backRow);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addSpacing(px(404, m_scale));
    backLayout->addWidget(back);
    backLayout->addSpacing(px(64, m_scale));

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(regions);
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(row(view, 64, m_schoolNameEdit));
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(errorRow);
    layout->addStretch();
    layout->addWidget(row(view, 64, create));
    layout->addWidget(backRow);
    layout->addSpacing(px(48, m_scale));
    return view;
}

void KsRegisterMoreInfoPage::showProfileView(bool profile)
{
    // The view being left is hidden before the other is shown, since both cover the same
    // rectangle.
    m_createView->setVisible(!profile);
    m_profileView->setVisible(profile);
}

// Hover styling for the boxes made by makeBox: on Enter or Leave the sheet is rebuilt with the
// hover flag set or cleared. The event is never consumed, so the box still receives it. Only those
// boxes are keys of m_looks, and the cast relies on that.
bool KsRegisterMoreInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::Enter;
    if ((enter || event->type() == QEvent::Leave) && m_looks.contains(watched)) {
        auto *box = static_cast<QComboBox *>(watched);
        box->setStyleSheet(KsMoreInfoStyle::comboSheet(m_scale, m_hoverColor, m_looks.value(watched), enter));
    }
    return false;
}

// Reverse lookup in m_subjects (id to name): a linear scan in key order that returns the first id
// whose name matches. For example, with {"3": "Math"}, the name "Math" gives "3". An empty or
// unknown name gives an empty id.
QString KsRegisterMoreInfoPage::subjectIdByName(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    for (auto it = m_subjects.constBegin(); it != m_subjects.constEnd(); ++it) {
        if (it.value().toString() == name)
            return it.key();
    }
    return QString();
}

// Both arguments are ignored. The message always goes to the profile label, even while the create
// view is showing.
void KsRegisterMoreInfoPage::slotHttpNetError(bool, QString)
{
    if (m_profileError)
        m_profileError->setText(QObject::tr("ID_NetWork_Connect_Error"));
}

void KsRegisterMoreInfoPage::sltLineRealNameTextChanged(QString) { }

void KsRegisterMoreInfoPage::sltLineCreateSchoolNameTextChanged(QString) { }

void KsRegisterMoreInfoPage::sltGetSubjects(QVariantMap subjects)
{
    // Only the id-to-name map is kept here; the subject box itself is filled by sltGetAllSubjects.
    m_subjects = subjects;
}

void KsRegisterMoreInfoPage::sltSubjectIndexChanged(QString subject)
{
    askGrades(subject);
}

void KsRegisterMoreInfoPage::askGrades(const QString &subjectName)
{
    // An unknown subject name becomes an empty id. sigGetGrades goes out only when
    // m_gradeChoice.shouldAsk agrees for that id.
    const QString id = subjectIdByName(subjectName);
    if (m_gradeChoice.shouldAsk(id))
        emit sigGetGrades(id);
}

void KsRegisterMoreInfoPage::sltGetAllSubjects(QVariantList subjects)
{
    if (!m_subjectBox)
        return;
    // After filling, grades are requested for whatever subject the box then shows.
    KsGradeChoice::fillSubjects(m_subjectBox, subjects, m_subjectName);
    askGrades(m_subjectBox->currentText());
}

void KsRegisterMoreInfoPage::sltGetGrades(QVariantList grades)
{
    // The grade answer is applied together with the current subject's id and the saved grade name.
    if (m_subjectBox)
        m_gradeChoice.apply(m_gradeBox, grades, subjectIdByName(m_subjectBox->currentText()), m_gradeName);
}

// A search runs only for a non-empty keyword that differs from the last searched or set text, and
// only when no text written by the page itself is being absorbed. For example, after the user
// picks a school, m_lastSchoolText holds its name, so clicking the box again does not search for
// it again.
bool KsRegisterMoreInfoPage::searchAllowed(const QString &keyword) const
{
    return !m_suppressSearch && !keyword.isEmpty() && keyword != m_lastSchoolText;
}

void KsRegisterMoreInfoPage::forgetPickUnless(const QString &keyword)
{
    // A search for another text must not leave the earlier pick's id to go out with that text.
    if (keyword != m_pickedSchoolName) {
        m_schoolId.clear();
        m_pickedSchoolName.clear();
    }
}

// Clicking any box hides its placeholder. For the school box, the click searches for the current
// text, or closes the popup when searchAllowed refuses. m_suppressSearch absorbs exactly one
// event: the page sets it after writing text into the box, and it is cleared at the end of this
// slot whatever happened.
void KsRegisterMoreInfoPage::sltMouseClickWithSearch(QString)
{
    auto *box = qobject_cast<KsComboBox *>(sender());
    if (!box)
        return;
    box->setPlaceholderVisible(false);
    if (box->objectName() != QLatin1String("schoolComboBox"))
        return;
    const QString keyword = box->currentText();
    if (!m_suppressSearch) {
        if (!searchAllowed(keyword)) {
            box->hidePopup();
        } else {
            // Old results go before the new search, and the keyword is written back into the edit
            // after the shared list is emptied.
            m_schoolList->clear();
            box->setEditText(keyword);
            m_lastSchoolText = keyword;
            forgetPickUnless(keyword);
            emit sigFindSchoolInfo(QString(), QString(), keyword, 40, 1);
        }
    }
    m_suppressSearch = false;
}

void KsRegisterMoreInfoPage::sltEditTextChanged(QString keyword)
{
    // Typing follows the same rule as the click path and also ends any one-event suppression.
    if (searchAllowed(keyword)) {
        m_lastSchoolText = keyword;
        forgetPickUnless(keyword);
        emit sigFindSchoolInfo(QString(), QString(), keyword, 40, 1);
    } else if (m_schoolBox) {
        m_schoolBox->hidePopup();
    }
    m_suppressSearch = false;
}

void KsRegisterMoreInfoPage::sltFindSchoolInfo(QVariantList schools)
{
    if (!m_schoolBox)
        return;
    // The edit text is put back after clearing, and the popup is opened to show the rows
    // m_schoolRows just filled.
    m_schoolBox->clear();
    m_schoolRows->fill(schools, m_settings);
    m_schoolBox->setEditText(m_lastSchoolText);
    m_schoolBox->showPopup();
}

void KsRegisterMoreInfoPage::slotItemSelect(QString name, QString id)
{
    // The "no school" row switches to the create view with a fresh region chain and no picked
    // school.
    if (name == QObject::tr("ID_NO_SCHOOL")) {
        m_schoolId.clear();
        m_pickedSchoolName.clear();
        m_profileError->clear();
        m_createError->clear();
        showProfileView(false);
        requestProvinces();
        return;
    }
    // The flag stops the next edit-text change from searching for the name just written. Clearing
    // m_acceptedSchoolName lets this pick, rather than an earlier created school, decide what
    // sltMoreInfoMakeTwo sends.
    m_suppressSearch = true;
    m_schoolBox->setEditText(name);
    m_schoolId = id;
    m_pickedSchoolName = name;
    m_lastSchoolText = name;
    m_acceptedSchoolName.clear();
    m_schoolBox->hidePopup();
}

// Starting again from provinces drops the lower levels and their ids. The second argument of
// sigGetCityInfo is 1, 2 or 3 for the province, city or area level; the first is the parent id, 0
// for provinces.
void KsRegisterMoreInfoPage::requestProvinces()
{
    m_cityBox->clear();
    m_areaBox->clear();
    m_cityId.clear();
    m_areaId.clear();
    m_selectRegionId = QStringLiteral("-1");
    emit sigGetCityInfo(0, 1);
}

void KsRegisterMoreInfoPage::sltMouseClick(QString)
{
    auto *box = qobject_cast<KsComboBox *>(sender());
    if (!box)
        return;
    box->setPlaceholderVisible(false);
    const QString name = box->objectName();
    if (name == QLatin1String("provinceComboBox")) {
        requestProvinces();
    } else if (name == QLatin1String("cityComboBox")) {
        m_areaBox->clear();
        m_areaId.clear();
        m_selectRegionId = QStringLiteral("-1");
        m_provinceId = m_provinceTable.value(m_provinceBox->currentIndex());
        m_createError->clear();
        if (m_provinceBox->currentText().isEmpty())
            m_createError->setText(QObject::tr("ID_CHOOSE_PROVINCE"));
        else
            emit sigGetCityInfo(m_provinceId.toInt(nullptr, 10), 2);
    } else if (name == QLatin1String("areaComboBox")) {
        // The area level needs a chosen city, in the same way the city level needs a province. An
        // id that is not a number is sent as 0.
        m_cityId = m_cityTable.value(m_cityBox->currentIndex());
        m_createError->clear();
        if (m_cityBox->currentText().isEmpty())
            m_createError->setText(QObject::tr("ID_CHOOSE_CITY"));
        else
            emit sigGetCityInfo(m_cityId.toInt(nullptr, 10), 3);
    }
}

// Takes the id for the box's current index from that level's table and stores it both as the level
// id and as m_selectRegionId, so the chosen region is always the level picked last. An index with
// no entry, such as -1 after a clear, gives an empty id.
void KsRegisterMoreInfoPage::recordRegion(KsComboBox *box)
{
    if (box == m_provinceBox)
        m_selectRegionId = m_provinceId = m_provinceTable.value(box->currentIndex());
    else if (box == m_cityBox)
        m_selectRegionId = m_cityId = m_cityTable.value(box->currentIndex());
    else if (box == m_areaBox)
        m_selectRegionId = m_areaId = m_areaTable.value(box->currentIndex());
}

void KsRegisterMoreInfoPage::sltCurrentProvinceIndexChanged(QString)
{
    recordRegion(m_provinceBox);
}

void KsRegisterMoreInfoPage::sltCurrentCityIndexChanged(QString)
{
    recordRegion(m_cityBox);
}

void KsRegisterMoreInfoPage::sltCurrentAreaIndexChanged(QString)
{
    recordRegion(m_areaBox);
}

// Each entry is an object with "0" as id, "1" as name and "2" as level; the level picks the box
// and table, and other levels are skipped. The reset happens only at entry 0, so one answer is
// taken as one level. Rows are appended, and each id is stored under its row index.
void KsRegisterMoreInfoPage::sltGetCityInfo(QJsonArray regions)
{
    if (!m_provinceBox)
        return;
    KsComboBox *last = nullptr;
    for (int i = 0; i < regions.size(); ++i) {
        const QJsonObject region = regions.at(i).toObject();
        const QString level = region.value(QStringLiteral("2")).toString();
        KsComboBox *box = nullptr;
        QMap<int, QString> *table = nullptr;
        if (level == QLatin1String("province")) {
            box = m_provinceBox;
            table = &m_provinceTable;
        } else if (level == QLatin1String("city")) {
            box = m_cityBox;
            table = &m_cityTable;
        } else if (level == QLatin1String("area")) {
            box = m_areaBox;
            table = &m_areaTable;
        } else {
            continue;
        }
        if (i == 0) {
            table->clear();
            box->clear();
        }
        // The first addItem on an empty box makes it current and fires currentIndexChanged before
        // the id reaches the table, so recordRegion stores an empty id at that point. The
        // recordRegion call after the loop stores the real id.
        box->addItem(region.value(QStringLiteral("1")).toVariant().toString());
        table->insert(box->count() - 1, region.value(QStringLiteral("0")).toVariant().toString());
        last = box;
    }
    if (!last)
        return;
    last->setPlaceholderVisible(false);
    last->showPopup();
    recordRegion(last);
}

// Checks run from top to bottom; the first failing check gives the message, and an empty string
// means the input is complete.
QString KsRegisterMoreInfoPage::checkCreateSchoolInput() const
{
    if (m_provinceBox->currentText().isEmpty())
        return QObject::tr("ID_CHOOSE_PROVINCE");
    if (m_cityBox->currentText().isEmpty())
        return QObject::tr("ID_CHOOSE_CITY");
    if (m_areaBox->currentText().isEmpty())
        return QObject::tr("ID_SELECT_AREA");
    if (m_schoolNameEdit->text().isEmpty())
        return QObject::tr("ID_INPUT_SCHOOLNAME");
    return QString();
}

void KsRegisterMoreInfoPage::slotClickedCreateSchoolButton(bool)
{
    if (!m_createError)
        return;
    m_createError->clear();
    const QString problem = checkCreateSchoolInput();
    if (!problem.isEmpty()) {
        m_createError->setText(problem);
        return;
    }
    // The region sent is the one recorded last; "-1" converts to -1.
    emit sigCreateSchoolInfo(m_selectRegionId.toInt(nullptr, 10), m_schoolNameEdit->text());
}

void KsRegisterMoreInfoPage::sltContainSchoolInfo(bool exists)
{
    if (!m_createError)
        return;
    // If the name already exists, an error appears and the create view stays open.
    if (exists) {
        m_createError->setText(QObject::tr("ID_CREATE_SCHOOL_TIP"));
        return;
    }
    showProfileView(true);
    // Set before writing the name so that the text change does not start a search. The accepted
    // name and region are then kept for sltMoreInfoMakeTwo, and the earlier pick's name is
    // dropped.
    m_suppressSearch = true;
    m_schoolBox->clear();
    const QString name = m_schoolNameEdit->text();
    m_lastSchoolText = name;
    m_schoolBox->setEditText(name);
    // Only this name goes out with the region it was checked in, and only while the box holds it.
    m_acceptedSchoolName = name;
    m_acceptedRegionId = m_selectRegionId;
    m_pickedSchoolName.clear();
}

void KsRegisterMoreInfoPage::slotClickedBack(bool)
{
    if (!m_schoolBox)
        return;
    showProfileView(true);
    // Signals are blocked so that emptying the text starts no search; an empty school box fails
    // checkMoreInfoInput in any case.
    const bool blocked = m_schoolBox->blockSignals(true);
    m_schoolBox->setEditText(QString());
    m_schoolBox->blockSignals(blocked);
}

QString KsRegisterMoreInfoPage::checkMoreInfoInput() const
{
    // Length counts UTF-16 units: 1 to 10 is allowed, so 11 characters or an empty name are
    // refused.
    const int length = m_realNameEdit->text().length();
    if (length < 1 || length > 10)
        return QObject::tr("ID_REALNAME_LEN");
    if (m_subjectBox->currentText().isEmpty())
        return QObject::tr("ID_SELECT_SUBJECT");
    if (m_gradeBox->currentText().isEmpty())
        return QObject::tr("ID_CHOOSE_GRADE");
    if (m_schoolBox->currentText().isEmpty())
        return QObject::tr("ID_INPUT_SCHOOLNAME");
    return QString();
}

void KsRegisterMoreInfoPage::slotClickedNextButton(bool)
{
    if (!m_profileError)
        return;
    m_profileError->clear();
    const QString problem = checkMoreInfoInput();
    if (!problem.isEmpty()) {
        m_profileError->setText(problem);
        return;
    }
    const QString subject = m_subjectBox->currentText();
    // Step one of saving sends name, subject, grade and subject id with fixed flag strings. The
    // school goes out only after this step succeeds, in sltMoreInfoMakeTwo.
    emit sigSaveMoreUserInfoMakeTwo(m_uid, m_realNameEdit->text(), subject, m_gradeBox->currentText(),
        subjectIdByName(subject), QStringLiteral("needObtainAgain"), QStringLiteral("1"), QStringLiteral("false"));
}

void KsRegisterMoreInfoPage::sltMoreInfoMakeTwo(bool ok, QString message)
{
    if (!m_profileError)
        return;
    // On failure the service's message is shown; on success the name, subject and grade are kept
    // for the final JSON.
    if (!ok) {
        m_profileError->setText(message);
        return;
    }
    m_realName = m_realNameEdit->text();
    m_subjectName = m_subjectBox->currentText();
    m_gradeName = m_gradeBox->currentText();
    const QString school = m_schoolBox->currentText();
    // A created school wins only while the box still shows exactly the accepted name, and it goes
    // out with the region it was checked in.
    if (!m_acceptedSchoolName.isEmpty() && school == m_acceptedSchoolName) {
        emit sigSaveMoreUserInfoMakeThree(m_uid, QStringLiteral("1"), m_schoolId, school, m_acceptedRegionId);
        return;
    }
    // Deepest chosen level first: for example, with an empty area id and city "12", "12" is sent.
    const QString areaId = !m_areaId.isEmpty() ? m_areaId : !m_cityId.isEmpty() ? m_cityId : m_provinceId;
    // A picked search result counts only while the box text still matches it. Any other text,
    // typed freely, is refused as an unknown school.
    if (!m_schoolId.isEmpty() && m_lastSchoolText == school)
        emit sigSaveMoreUserInfoMakeThree(m_uid, QStringLiteral("1"), m_schoolId, school, areaId);
    else
        m_profileError->setText(QObject::tr("ID_SCHOOL_UNEXIST"));
}

void KsRegisterMoreInfoPage::sltMoreInfoMakeThree(bool ok, QString message)
{
    // Step two has failed: the message is shown and the page stays open.
    if (!ok) {
        if (m_profileError)
            m_profileError->setText(message);
        return;
    }
    // The JSON carries the values kept at step one. It is emitted first, and the window is then
    // closed with false.
    QJsonObject moreInfo;
    moreInfo.insert(QStringLiteral("subject"), m_subjectName);
    moreInfo.insert(QStringLiteral("grade"), m_gradeName);
    moreInfo.insert(QStringLiteral("realname"), m_realName);
    emit sigGoToLoginSelf(true, message, moreInfo);
    emit sigCloseWindow(false);
}
