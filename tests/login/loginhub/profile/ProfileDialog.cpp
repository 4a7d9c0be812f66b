/*
 * Wires a profile form to this dialog and records every call the form makes. connectForm walks a
 * fixed table of string signatures in both directions: dialog to form for the answers, form to
 * dialog for the requests. An extra pair is added when the form has the contact part. Each
 * recording slot appends its own name and arguments to calls, and callsTo filters that list by
 * name in call order. Forms must be connected before anything is emitted, or nothing is recorded.
 */
#include "ProfileDialog.h"

#include <gtest/gtest.h>

namespace {

// fromForm gives the direction: true connects a form signal to a dialog slot, false a dialog
// signal to a form slot.
struct Wire
{
    bool fromForm;
    const char *signal;
    const char *slot;
};

// The dialog's connections of a profile form, form → dialog and dialog → form, by their texts.
const QList<Wire> &formWires()
{
    // Built once on first use. SIGNAL and SLOT produce the signature strings that the string-based
    // connect resolves at run time.
    static const QList<Wire> wires = {
        { false, SIGNAL(sglGetAllSubjects(QVariantList)), SLOT(sltGetAllSubjects(QVariantList)) },
        { false, SIGNAL(sglGetGrades(QVariantList)), SLOT(sltGetGrades(QVariantList)) },
        { false, SIGNAL(sglfindSchoolInfo(QVariantList)), SLOT(sltFindSchoolInfo(QVariantList)) },
        { false, SIGNAL(sglGetCityInfo(QJsonArray)), SLOT(sltGetCityInfo(QJsonArray)) },
        { false, SIGNAL(sglContainSchoolInfo(bool)), SLOT(sltContainSchoolInfo(bool)) },
        { false, SIGNAL(sglMoreInfoMakeTwo(bool, QString)), SLOT(sltMoreInfoMakeTwo(bool, QString)) },
        { false, SIGNAL(sglMoreInfoMakeThree(bool, QString)), SLOT(sltMoreInfoMakeThree(bool, QString)) },
        { false, SIGNAL(sglGetSubjects(QVariantMap)), SLOT(sltGetSubjects(QVariantMap)) },
        { false, SIGNAL(sglHttpNetError(bool, QString)), SLOT(slotHttpNetError(bool, QString)) },
        { true, SIGNAL(sigGetGrades(QString)), SLOT(sltGetGrades(QString)) },
        { true, SIGNAL(sigFindSchoolInfo(QString, QString, QString, int, int)),
            SLOT(sltFindSchoolInfo(QString, QString, QString, int, int)) },
        { true,
            SIGNAL(sigSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString)),
            SLOT(sltSaveMoreUserInfoMakeTwo(QString, QString, QString, QString, QString, QString, QString, QString)) },
        { true, SIGNAL(sigSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)),
            SLOT(sltSaveMoreUserInfoMakeThree(QString, QString, QString, QString, QString)) },
        { true, SIGNAL(sigGoToLoginSelf(bool, QString, QJsonObject)),
            SLOT(sltGoToLoginSelf(bool, QString, QJsonObject)) },
        { true, SIGNAL(sigGetCityInfo(int, int)), SLOT(sltGetCityInfo(int, int)) },
        { true, SIGNAL(sigCreateSchoolInfo(int, QString)), SLOT(sltCreateSchoolInfo(int, QString)) },
        { true, SIGNAL(sigCloseWindow(bool)), SLOT(sltCloseWindow(bool)) },
    };
    return wires;
}

} // namespace

ProfileDialog::ProfileDialog()
{
    setGeometry(100, 80, 700, 512);
}

void ProfileDialog::connectForm(QObject *form, bool withContact)
{
    for (const Wire &wire : formWires()) {
        // The string-based connect returns an invalid connection when a signature is missing on
        // either side, so every row that fails to match is reported with its names.
        const bool made = wire.fromForm ? bool(connect(form, wire.signal, this, wire.slot))
                                        : bool(connect(this, wire.signal, form, wire.slot));
        EXPECT_TRUE(made) << wire.signal << " -> " << wire.slot;
    }
    if (!withContact)
        return;
    // Connects the dialog's signal to the form's signal of the same signature, so each emission is
    // relayed to the form as its own signal.
    EXPECT_TRUE(connect(this, SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString)), form,
        SIGNAL(sglStremoraAdminDetailReturn(bool, QJsonObject, QString))));
    EXPECT_TRUE(connect(form, SIGNAL(sigQueryBrenuConnection()), this, SLOT(sltQueryBrenuConnection())));
}

QList<ProfileDialog::Call> ProfileDialog::callsTo(const QString &slot) const
{
    QList<Call> found;
    // Keeps the calls made to the named slot, in the order they happened; a slot never called
    // gives an empty list.
    for (const Call &call : calls) {
        if (call.slot == slot)
            found.append(call);
    }
    return found;
}

void ProfileDialog::record(const char *slot, const QVariantList &args)
{
    // Names are stored as QString so callsTo can compare them with the name it is given.
    calls.append({ QString::fromLatin1(slot), args });
}

void ProfileDialog::sltGetGrades(QString subjectId)
{
    // Each slot records under its own name, spelled the way callsTo looks it up.
    record("sltGetGrades", { subjectId });
}

void ProfileDialog::sltFindSchoolInfo(
    QString cityName, QString districtName, QString keyword, int limit, int currentpage)
{
    record("sltFindSchoolInfo", { cityName, districtName, keyword, limit, currentpage });
}

void ProfileDialog::sltSaveMoreUserInfoMakeTwo(QString uid, QString realname, QString subject, QString grade,
    QString subjectid, QString gradeid, QString usertype, QString issign)
{
    record("sltSaveMoreUserInfoMakeTwo", { uid, realname, subject, grade, subjectid, gradeid, usertype, issign });
}

void ProfileDialog::sltSaveMoreUserInfoMakeThree(
    QString uid, QString usertype, QString schoolid, QString schoolname, QString areaid)
{
    record("sltSaveMoreUserInfoMakeThree", { uid, usertype, schoolid, schoolname, areaid });
}

void ProfileDialog::sltGoToLoginSelf(bool flag, QString message, QJsonObject moreInfo)
{
    // The JSON object is stored as a QVariantMap so it fits in the QVariantList of arguments.
    record("sltGoToLoginSelf", { flag, message, moreInfo.toVariantMap() });
}

void ProfileDialog::sltGetCityInfo(int pid, int level)
{
    record("sltGetCityInfo", { pid, level });
}

void ProfileDialog::sltCreateSchoolInfo(int selectareaid, QString name)
{
    record("sltCreateSchoolInfo", { selectareaid, name });
}

void ProfileDialog::sltCloseWindow(bool flag)
{
    record("sltCloseWindow", { flag });
}

void ProfileDialog::sltQueryBrenuConnection()
{
    // Records with an empty argument list; callers check only that the call happened.
    record("sltQueryBrenuConnection", {});
}
