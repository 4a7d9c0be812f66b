/*
 * Declares the drive-to-login-key page: builders for its two step panels, slots for drive arrival
 * and removal, button clicks, cell presses, network errors and account replies, and signals sent
 * toward the surrounding dialog. Drives and table cells are kept in maps. Drive data and cells
 * each sit under a string key, and cells sit again under a Position key. A separate map holds the
 * selected cells.
 */
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class KsCloudOperator;
class KsLineEdit;
class KsLineEditToast;
class KsTableWidgetItem;
class QLabel;
class QPushButton;
class QShortcut;
class QTableWidget;

// The login dialog's page that turns USB disks into login keys: step one picks drives from a
// table, step two checks an account, then the account's key is written to every chosen drive.
class KsMakeUpanForLogin : public QWidget
{
    Q_OBJECT
public:
    KsMakeUpanForLogin(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);
    void refreshUDiskList();
    void addUDiskToTable(const QJsonObject &drive);
    void clearUDiskTable();
    void clearInputs();
    bool checkInputs();
    // Writes the key of usertoken to the volume at root; false when it could not be written.
    bool writeUpanKeyFile(const QString &root, const QString &usertoken);

signals:
    void sigGoToUpanAutoLoginPage();
    void sigShowMakePanOkWidget(QString messageOne, QString messageTwo);
    void sigRefreshUPan();
    void sglHttpNetError(bool ok, QString text);
    // Declared for the dialog's wiring; this page leaves through sigGoToUpanAutoLoginPage.
    void sigGoToLoginPage();

public slots:
    void slotHttpNetError(bool ok, QString text);
    void slotClickedPreviousButton(bool checked);
    void slotClickedNextButton(bool checked);
    void slotClickedCompleteButton(bool checked);
    void slotClickedBottomOperator(bool checked);
    void slotUDiskAdd(QJsonObject drive);
    void slotUDiskRemove(QJsonObject drive);
    // Receives the pressed cell's row and column, the same pair of ints that a Position holds.
    void slotCellPressed(int row, int column);
    void sltHttpNetError(QString mark);
    void sltHttpAuthenticateError();
    void sltHttpConnectError();
    void slthttptimeout();
    void sltCheckUserExist(bool exists, QString message);
    void sltMakeUpanLogin(bool success, QJsonObject data, QString message);
    void sltExecuteAutoUpanLogin();
    void sltLinePhoneTextChanged(QString text);
    void sltLinePwdTextChanged(QString text);
    void slotCapsLockState(bool on);
    void sltSetToastPos(QString hintText);

private:
    using Position = QPair<int, int>;

    QWidget *makeStepPanel(const char *name);
    QLabel *makeTitle(QWidget *parent);
    void buildStepOne();
    void buildStepTwo();
    QWidget *makeBottomRow(QWidget *parent, const char *labelKey, const char *linkKey);
    QWidget *makeEditRow(QWidget *parent, KsLineEdit *edit);
    QLabel *makeErrorLabel(QWidget *parent);
    QPushButton *makeButton(QWidget *parent, const char *name, const char *textKey, int width, bool withDisabled);
    void makeTable(QWidget *parent);
    void showStep(bool two);
    void showDriveArea(bool drives);
    void clearErrors();
    void sizeTable(int drives);

    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_disableColor;
    KsCloudOperator *m_operator;
    // The widget pointers default to null, so any of them can be tested before the panel holding
    // it has been built.
    QWidget *m_stepOne = nullptr;
    QWidget *m_stepTwo = nullptr;
    QWidget *m_tableHolder = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_noDriveArea = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_completeButton = nullptr;
    QLabel *m_errorOne = nullptr;
    QLabel *m_errorTwo = nullptr;
    KsLineEdit *m_phoneEdit = nullptr;
    KsLineEdit *m_passwordEdit = nullptr;
    QWidget *m_passwordRow = nullptr;
    // A QPointer becomes null on its own once the toast is deleted, so a destroyed toast reads as
    // null instead of a dangling pointer.
    QPointer<KsLineEditToast> m_capsToast;
    QShortcut *m_enter = nullptr;
    QShortcut *m_return = nullptr;
    QMap<QString, QJsonObject> m_drives;
    QMap<QString, KsTableWidgetItem *> m_cellsByName;
    // Keyed by Position, a pair of two ints, with each key naming one cell by row and column.
    QMap<Position, KsTableWidgetItem *> m_cellsByPosition;
    // Kept apart from m_cellsByPosition so the chosen cells can be walked without scanning every
    // cell of the table.
    QMap<Position, KsTableWidgetItem *> m_selection;
};
