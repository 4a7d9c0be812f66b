/*
 * Declares a profile form widget that deals with the rest of the program only through Qt signals
 * and slots. Its signals ask for grades, regions, school searches, school creation and the two
 * saves (sigSaveMoreUserInfoMakeTwo and sigSaveMoreUserInfoMakeThree). Its public slots take the
 * answers and the user's edits back in. Private helpers build, reset, style and check the form,
 * while the fields keep the chosen names and ids, the three region tables and the controls of the
 * built body.
 */
#pragma once

#include "KsGradeChoice.h"
#include "KsMoreInfoStyle.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>
#include <QWidget>

// Only pointers to these types are held here, so declaring them by name is enough and the header
// can skip their includes.
class KsComboBox;
class KsLineEdit;
class QLabel;
class KsMoreInfoSchoolList;
class QListWidget;
class kscomboMulMenu;

// The profile form of one product: full name, subject, grade, province, city and area side by
// side, and a school search within the chosen area whose no-school row shows whom to contact.
// Every request leaves as a signal for the dialog.
class KsRegisterMoreInfoWidget : public QWidget
{
    Q_OBJECT
public:
    KsRegisterMoreInfoWidget(double scale, QWidget *parent = nullptr);
    ~KsRegisterMoreInfoWidget() override;

    void initWidget(QMap<QString, QVariant> settings);

    // The list pop-up's delay, the delay of an empty-text search and the wait before searching
    // is allowed again (100, 500 and 5000 ms); tests shorten or stretch them.
    void setTimerIntervals(int popupMs, int emptySearchMs, int reallowMs);

protected:
    // Per QObject's contract, returning true swallows the event for the watched object, and
    // returning false lets it reach that object.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void sigGetGrades(QString subjectId);
    void sigFindSchoolInfo(QString cityName, QString districtName, QString keyword, int limit, int currentpage);
    // All eight arguments, ids included, are QString, so a receiver that swaps two of them still
    // compiles; the order uid, realname, subject, grade, subjectid, gradeid, usertype, issign must
    // be kept by hand.
    void sigSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade, QString subjectid,
        QString gradeid, QString usertype, QString issign);
    void sigSaveMoreUserInfoMakeThree(
        QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid);
    void sigGoToLoginSelf(bool flag, QString message, QJsonObject moreInfo);
    void sigCloseWindow(bool);
    // Region ids travel here as int, while the chosen ids below are kept as QString, so callers
    // convert between the two.
    void sigGetCityInfo(int pid, int level);
    void sigCreateSchoolInfo(int selectareaid, QString createSchoolName);
    void sigQueryBrenuConnection();
    void sglStremoraAdminDetailReturn(bool, QJsonObject, QString);

public slots:
    void slotHttpNetError(bool, QString);
    void sltLineRealNameTextChanged(QString text);
    // The false default lets each of these slots take QAbstractButton::clicked(bool) and also be
    // called with no argument.
    void slotClickedNextButton(bool flag = false);
    void sltSubjectIndexChanged(QString text);
    void sltGetAllSubjects(QVariantList subjects);
    void sltGetGrades(QVariantList grades);
    void sltFindSchoolInfo(QVariantList schools);
    void sltGetCityInfo(QJsonArray regions);
    void sltContainSchoolInfo(bool exists);
    void sltMoreInfoMakeTwo(bool ok, QString message);
    void sltMoreInfoMakeThree(bool ok, QString message);
    void sltGetSubjects(QVariantMap subjects);
    void sltLineCreateSchoolNameTextChanged(QString text);
    void slotClickedCreateSchoolButton(bool flag = false);
    void slotClickedBack(bool flag = false);
    void sltCurrentProvinceIndexChanged(QString text);
    void sltCurrentCityIndexChanged(QString text);
    void sltMouseClick(QString placeholder);
    void sltCurrentAreaIndexChanged(QString text);
    void slotItemSelect(QString name, QString id);
    void sltMouseClickWithSearch(QString placeholder);
    void sltPeaItemSelect(QString areaType, QString area_name, QString area_id);
    void sltEditTextChanged(QString text);

private:
    void readSettings(const QMap<QString, QVariant> &settings);
    void buildBody();
    void resetBody();
    QWidget *buildRegionPanel(QWidget *parent);
    QWidget *buildHiddenRegion(QWidget *parent);
    QWidget *row(QWidget *parent, QWidget *control);
    KsComboBox *makeBox(QWidget *parent, const char *name, const QString &placeholder, int width,
        const KsMoreInfoStyle::ComboLook &look);
    void restyle(KsComboBox *box, bool hovered);
    QString subjectIdByName(const QString &name) const;
    void askGrades(const QString &subjectName);
    QString checkRegionInput(const QString &school) const;
    QString checkMoreInfoInput() const;
    void openContactPopup();
    void searchSchools(const QString &cityName, const QString &districtName, const QString &keyword);

    double m_scale;
    QWidget *m_parent;
    QMap<QString, QVariant> m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_realName;
    QString m_subjectName;
    QString m_gradeName;
    QString m_uid;
    QString m_schoolName;
    QString m_schoolId;
    QString m_pickedSchoolName;
    QString m_provinceId;
    QString m_cityId;
    QString m_areaId;
    // Each table maps an int key to a name; QMap keeps entries sorted by key, and inserting an
    // existing key replaces its name.
    QMap<int, QString> m_provinceTable;
    QMap<int, QString> m_cityTable;
    QMap<int, QString> m_areaTable;
    QVariantMap m_subjects;
    KsGradeChoice m_gradeChoice;
    // Starts true, so the first school search is not held back.
    bool m_searchAllowed = true;
    int m_popupMs = 100;
    int m_emptySearchMs = 500;
    int m_reallowMs = 5000;
    QString m_arrowImage;
    QString m_arrowHoverImage;
    QString m_searchImage;
    QString m_searchHoverImage;
    QString m_menuProvinceName;
    QString m_menuCityName;
    QString m_menuAreaName;
    QString m_menuAreaId;

    // Every widget pointer starts as nullptr, so code that can run before the body is built has to
    // test it first.
    QWidget *m_body = nullptr;
    KsLineEdit *m_realNameEdit = nullptr;
    KsComboBox *m_subjectBox = nullptr;
    KsComboBox *m_gradeBox = nullptr;
    KsComboBox *m_provinceBox = nullptr;
    KsComboBox *m_cityBox = nullptr;
    KsComboBox *m_areaBox = nullptr;
    KsComboBox *m_schoolBox = nullptr;
    QListWidget *m_schoolList = nullptr;
    KsMoreInfoSchoolList *m_schoolRows = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_regionHolder = nullptr;
    KsComboBox *m_regionBox = nullptr;
    kscomboMulMenu *m_menu = nullptr;
    // One look per object pointer; QHash keeps no order, and a second insert for the same object
    // replaces the first.
    QHash<QObject *, KsMoreInfoStyle::ComboLook> m_looks;
};
