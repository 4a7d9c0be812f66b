/*
 * Declares a QWidget that collects a user's profile on two views: a profile view with a real-name
 * edit, subject, grade and school boxes plus a school list, and a create view with province, city
 * and area boxes and a school-name edit. showProfileView chooses between them, and each view has
 * its own error label. Requests leave only through the signals, and their answers come back
 * through the slots with matching names, such as sigGetGrades with sltGetGrades and
 * sigFindSchoolInfo with sltFindSchoolInfo. initWidget receives the settings map by value.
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

// The members below hold these types only by pointer, so forward declarations are enough here and
// the widget headers stay out of files that include this one.
class KsComboBox;
class KsLineEdit;
class QLabel;
class KsMoreInfoSchoolList;
class QListWidget;
class QPushButton;
class QBoxLayout;

// The profile form shown after a login whose account lacks a name, subject, grade or school:
// full name, subject, grade and a school found by search on one view; a proposed new school by
// region and name on the other. Every request leaves as a signal for the dialog.
class KsRegisterMoreInfoPage : public QWidget
{
    Q_OBJECT
public:
    KsRegisterMoreInfoPage(double scale, QWidget *parent = nullptr);
    ~KsRegisterMoreInfoPage() override;

    void initWidget(QMap<QString, QVariant> settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void sigGetGrades(QString subjectId);
    // Carries the city and district names, the search keyword and two paging integers, limit and
    // currentpage.
    void sigFindSchoolInfo(QString cityName, QString districtName, QString keyword, int limit, int currentpage);
    // Every field is passed as a QString, including the ids and the sign flag, so the receiver
    // does any conversion.
    void sigSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade, QString subjectid,
        QString gradeid, QString usertype, QString issign);
    void sigSaveMoreUserInfoMakeThree(
        QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid);
    void sigGoToLoginSelf(bool flag, QString message, QJsonObject moreInfo);
    void sigCloseWindow(bool);
    // Region lists are asked for by a parent id and a level number, both plain ints.
    void sigGetCityInfo(int pid, int level);
    void sigCreateSchoolInfo(int selectareaid, QString createSchoolName);

public slots:
    void slotHttpNetError(bool, QString);
    void sltLineRealNameTextChanged(QString text);
    // The defaulted bool lets these three slots connect to QPushButton::clicked(bool) and also be
    // called with no argument.
    void slotClickedNextButton(bool flag = false);
    void sltEditTextChanged(QString text);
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

private:
    void readSettings(const QMap<QString, QVariant> &settings);
    void buildViews();
    void resetViews();
    QWidget *buildProfileView();
    QWidget *buildCreateView();
    // Wraps a control in a holder widget; side and height shape the row, with height 40 unless
    // given.
    QWidget *row(QWidget *parent, int side, QWidget *control, int height = 40);
    QLabel *makeErrorLabel(QWidget *parent);
    KsComboBox *makeBox(QWidget *parent, const char *name, const QString &placeholder, int width,
        const KsMoreInfoStyle::ComboLook &look);
    KsLineEdit *makeEdit(QWidget *parent, const QString &placeholder, int width);
    QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, int width);
    void showProfileView(bool profile);
    QString subjectIdByName(const QString &name) const;
    void askGrades(const QString &subjectName);
    void requestProvinces();
    void recordRegion(KsComboBox *box);
    bool searchAllowed(const QString &text) const;
    void forgetPickUnless(const QString &text);
    QString checkCreateSchoolInput() const;
    QString checkMoreInfoInput() const;

    double m_scale;
    QWidget *m_parent;
    QMap<QString, QVariant> m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_uid;
    QString m_subjectName;
    QString m_gradeName;
    QString m_realName;
    QString m_lastSchoolText;
    QString m_schoolId;
    QString m_pickedSchoolName;
    QString m_acceptedSchoolName;
    QString m_acceptedRegionId;
    QString m_selectRegionId;
    QString m_provinceId;
    QString m_cityId;
    QString m_areaId;
    // One int-keyed table of strings per region level, kept next to the matching id strings
    // m_provinceId, m_cityId and m_areaId.
    QMap<int, QString> m_provinceTable;
    QMap<int, QString> m_cityTable;
    QMap<int, QString> m_areaTable;
    QVariantMap m_subjects;
    KsGradeChoice m_gradeChoice;
    // Starts false on every construction.
    bool m_suppressSearch = false;
    QString m_arrowImage;
    QString m_arrowHoverImage;
    QString m_searchImage;
    QString m_searchHoverImage;

    // Every widget pointer starts null, so code that runs before the views are built can test for
    // it.
    QWidget *m_profileView = nullptr;
    QWidget *m_createView = nullptr;
    KsLineEdit *m_realNameEdit = nullptr;
    KsComboBox *m_subjectBox = nullptr;
    KsComboBox *m_gradeBox = nullptr;
    KsComboBox *m_schoolBox = nullptr;
    QListWidget *m_schoolList = nullptr;
    KsMoreInfoSchoolList *m_schoolRows = nullptr;
    KsComboBox *m_provinceBox = nullptr;
    KsComboBox *m_cityBox = nullptr;
    KsComboBox *m_areaBox = nullptr;
    KsLineEdit *m_schoolNameEdit = nullptr;
    QLabel *m_profileError = nullptr;
    QLabel *m_createError = nullptr;
    // Keyed by QObject pointer, so eventFilter, which receives a QObject, can look up a box's look
    // without a cast.
    QHash<QObject *, KsMoreInfoStyle::ComboLook> m_looks;
};
