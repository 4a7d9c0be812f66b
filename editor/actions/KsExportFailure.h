#pragma once

#include <QString>

#include <cstdint>

// Why an export could not write its file, told in words the user can act on.
class KsExportFailure
{
public:
    enum Reason { None, Unknown, DiskFull, NoPermission, FolderMissing, SourceUnreadable };

    KsExportFailure() = default;
    KsExportFailure(Reason reason, const QString &file);

    // The reason an errno of the output file stands for.
    static KsExportFailure fromFileErrno(int errnum, const QString &target);
    // Makes the target's folder when it is missing and checks that the target can be created
    // (it then exists, maybe empty); None when the export may start.
    static KsExportFailure checkTarget(const QString &target);

    Reason reason() const { return m_reason; }
    const QString &file() const { return m_file; }
    // The translated tip, with the file or folder it names.
    QString tip() const;

private:
    Reason m_reason = None;
    QString m_file;
};
